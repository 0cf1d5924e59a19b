/*
 * Builds the export's lines in memory and writes them in one step. Each WriteFieldNames or
 * WriteRecord call appends one line to FFileLines, so the field names must be written first to
 * head the file. SaveToFile encodes the lines and hands them to ReplaceFileWith.
 */
#include "CSVFileWriter.h"

#include "qxFileStream.h"

#include <QSaveFile>

namespace {

bool NeedsQuotes(const QString& AItem)
{
    for (const QChar c : AItem)
        if (c == QLatin1Char('"') || c == QLatin1Char(',') || (c.unicode() >= 1 && c.unicode() <= 32))
            return true;
    return false;
}

}  // namespace

void ReplaceFileWith(const QString& AFileName, const QByteArray& ABytes)
{
    // Unbuffered, so a short write is seen here and not lost in a flush at commit.
    QSaveFile file(AFileName);
    // The tests run left to right, so commit, which does the rename, is reached only when every
    // byte was taken.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(ABytes) != ABytes.size() ||
        !file.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, file.errorString()));
}

TCSVFileWriter::TCSVFileWriter(const QString& ACSVFile) : FCSVFile(ACSVFile) {}

QString TCSVFileWriter::CommaText(const QStringList& AItems)
{
    if (AItems.size() == 1 && AItems.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList items;
    items.reserve(AItems.size());
    // The items a b, x"y and 7 become "a b","x""y",7 on the line. The copy is needed because
    // replace changes the string it is called on.
    for (const QString& item : AItems)
        items << (NeedsQuotes(item)
                      ? QLatin1Char('"') + QString(item).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                            QLatin1Char('"')
                      : item);
    return items.join(QLatin1Char(','));
}

void TCSVFileWriter::WriteFieldNames(const TExportableFieldInfoDynArray& AFields)
{
    QStringList names;
    for (const TExportableFieldInfo& field : AFields)
        names << field.DisplayName;
    FFileLines << CommaText(names);
}

void TCSVFileWriter::WriteRecord(const QStringList& AValues) { FFileLines << CommaText(AValues); }

void TCSVFileWriter::SaveToFile()
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : FFileLines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    ReplaceFileWith(FCSVFile, bytes);
}
