/*
 * Turns a field list and rows of text into table rows held in memory, and puts them into a
 * template page at the end. WriteFieldNames has to run before WriteRecord, because it stores the
 * fields by which a record's values are picked. Both ask IsFieldWritten, which keeps header and
 * data cells in the same columns, so a grid setting has to be given before the first of them.
 * SaveToFile does the file work: it reads the template, fills the placeholders and writes the
 * result.
 */
#include "HtmlFileWriter.h"

#include "CSVFileWriter.h"
#include "GridViewSetting.h"
#include "qxFileStream.h"
#include "qxFileUtils.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

bool EndsWith(const QString& AText, const char* ASuffix)
{
    return AText.endsWith(QLatin1String(ASuffix), Qt::CaseInsensitive);
}

bool IsLinkField(const QString& AFieldName)
{
    return EndsWith(AFieldName, "WebPage") || EndsWith(AFieldName, "URL") ||
           AFieldName.compare(QLatin1String("C_Location"), Qt::CaseInsensitive) == 0;
}

// Only addresses a browser opens as a page or a mail, or a text without a scheme (a place such as "Room 4",
// which the page links as it stands): no script, data or file address from record data.
bool IsSafeLink(const QString& AText)
{
    const QUrl url(AText.trimmed());
    const QString scheme = url.scheme().toLower();
    // "Room 4" has no scheme and is accepted here. "//host/page" has none either, but a browser
    // would take it to another host, so it stays plain text.
    if (scheme.isEmpty())
        return url.isValid() && !AText.trimmed().startsWith(QLatin1String("//"));
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

QString CellText(const QString& AText)
{
    return AText.isEmpty() ? QStringLiteral("&nbsp;") : THtmlFileWriter::EscapeText(AText);
}

}  // namespace

THtmlFileWriter::THtmlFileWriter(const QString& AHtmlFile, const QString& AHtmlTemplateFile, const QString& ATitle,
                                 bool AIncludeComment)
    : FHtmlFile(AHtmlFile), FHtmlTemplateFile(AHtmlTemplateFile), FTitle(ATitle), FIncludeComment(AIncludeComment)
{
}

QString THtmlFileWriter::EscapeText(const QString& AText)
{
    // The escaping comes first, or the brackets of the line-break tags added below would be
    // escaped too. The pair "\r\n" is replaced before the single characters, so that "a\r\nb" gets
    // one break and not two.
    QString text = AText.toHtmlEscaped();
    text.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    text.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return text;
}

bool THtmlFileWriter::IsFieldWritten(const TExportableFieldInfo& AField) const
{
    // Asked before width and visibility, so a requested comment is written even with width 0 or a
    // hidden column.
    if (FIncludeComment && AField.FieldName.compare(QLatin1String("C_Comment"), Qt::CaseInsensitive) == 0)
        return true;
    if (AField.Width == 0)
        return false;
    if (!FGridViewSetting)
        return true;
    const TGridColumnInfo* column = FGridViewSetting->FindColumn(AField.ColumnName);
    return !column || column->Visible();
}

void THtmlFileWriter::WriteFieldNames(const TExportableFieldInfoDynArray& AFields)
{
    FFields = AFields;
    qint64 total = 0;
    for (const TExportableFieldInfo& field : FFields)
        if (IsFieldWritten(field))
            total += field.Width;
    QString cells;
    for (const TExportableFieldInfo& field : FFields) {
        if (!IsFieldWritten(field))
            continue;
        // Widths 100, 50 and 50 give 50%, 25% and 25%; three equal ones give 33% each. The sum is
        // 0 when the written fields have no width, such as a lone comment; then the attribute is
        // left out and nothing is divided by zero.
        const QString width =
            total < 1 ? QString() : QStringLiteral(" width=\"%1%\"").arg(qint64(field.Width) * 100 / total);
        cells += QStringLiteral("<th%1>%2</th>").arg(width, EscapeText(field.DisplayName));
    }
    FGridHeader = QStringLiteral("<tr>%1</tr>").arg(cells);
}

void THtmlFileWriter::WriteRecord(const QStringList& AValues)
{
    QString cells;
    for (int i = 0; i < FFields.size(); ++i) {
        const TExportableFieldInfo& field = FFields[i];
        if (!IsFieldWritten(field))
            continue;
        // AValues is indexed like the whole field list, unwritten fields included. A short record
        // gets empty cells, so its row keeps the header's column count.
        const QString text = i < AValues.size() ? AValues[i] : QString();
        QString content = CellText(text);
        if (!text.isEmpty() && IsLinkField(field.FieldName) && IsSafeLink(text))
            content = QStringLiteral("<a href=\"%1\" target=\"_blank\">%1</a>").arg(EscapeText(text.trimmed()));
        cells += QStringLiteral("<td>%1</td>").arg(content);
    }
    FGridContent << QStringLiteral("<tr>%1</tr>").arg(cells);
}

void THtmlFileWriter::SaveToFile()
{
    if (!QFileInfo(FHtmlTemplateFile).isReadable())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\".").arg(FHtmlTemplateFile));
    QString page = TFileUtils::ReadTextFile(FHtmlTemplateFile);
    QString content;
    for (const QString& row : FGridContent)
        content += row + QLatin1String("\r\n");
    // One pass over the template, so a placeholder written in the data is never filled in turn.
    static const QRegularExpression placeholder(QStringLiteral("%(title|gridheader|gridcontent)%"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString filled;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = placeholder.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        filled += QStringView(page).mid(from, match.capturedStart() - from);
        const QString name = match.captured(1).toLower();
        // Header and rows were escaped while they were built and go in as they are; the title is
        // escaped here.
        filled += name == QLatin1String("title")        ? EscapeText(FTitle)
                  : name == QLatin1String("gridheader") ? FGridHeader
                                                        : content;
        from = match.capturedEnd();
    }
    filled += QStringView(page).mid(from);
    ReplaceFileWith(FHtmlFile, QByteArray("\xEF\xBB\xBF") + filled.toUtf8());
}
