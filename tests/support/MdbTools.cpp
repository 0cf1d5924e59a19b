/*
 * Runs an mdbtools program and renders the test writer's rows as the text mdb-export should print
 * for them, so a test can compare the two. Export turns each value into one comma-separated field
 * through Exported, which picks the form by column type and quotes text with Escaped. The texts
 * can only agree when mdb-export runs with the options from ExportArguments, so those options and
 * the formats in Exported have to change together.
 */
#include "MdbTools.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using T = TJetFileWriter::TType;

QString Escaped(QString AText)
{
    // The backslash goes first: the replacements after it insert backslashes of their own, which
    // would otherwise be doubled. A quote is doubled instead of getting a backslash.
    AText.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    AText.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    AText.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    AText.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    AText.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + AText + QLatin1Char('"');
}

QString Exported(T AType, const QVariant& AValue)
{
    // Flags come before the null test, so a null flag prints as 0 and not as an empty field.
    if (AType == T::Bool)
        return AValue.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // NULL and an empty string both give a bare empty field, without quotes.
    if (AValue.isNull() || (AValue.metaType().id() == QMetaType::QString && AValue.toString().isEmpty()))
        return {};
    switch (AType) {
    case T::Double: return QString::asprintf("%.16g", AValue.toDouble());
    case T::DateTime: {
        // To the nearest second, from the day number; a date before 1899-12-30 as mdbtools prints it: not at all.
        const QDate epoch(1899, 12, 30);
        double day = AValue.toDouble();
        if (AValue.metaType().id() == QMetaType::QDateTime) {
            const QDateTime at = AValue.toDateTime();
            day = double(epoch.daysTo(at.date())) + at.time().msecsSinceStartOfDay() / 86400000.0;
        }
        if (day < 0)
            return QStringLiteral("\"1900-01-00 00:00:00\"");
        const auto days = qint64(day);
        // The half second rounds to the nearest: day 45123.625 leaves 0.625, which is 54000
        // seconds or 15:00:00.
        const auto seconds = qint64((day - double(days)) * 86400.0 + 0.5);
        const QDateTime at(epoch.addDays(days), QTime(0, 0).addSecs(int(seconds)));
        return QLatin1Char('"') + at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('"');
    }
    case T::Text:
    case T::Memo: return Escaped(AValue.toString());
    case T::OLE:
        return QLatin1Char('"') + QString::fromLatin1(AValue.toByteArray().toHex().toUpper()) + QLatin1Char('"');
    default: return QString::number(AValue.toLongLong());
    }
}

}  // namespace

namespace MdbTools {

QString Run(const QString& AProgram, const QStringList& AArguments)
{
    const QString program = QStandardPaths::findExecutable(AProgram);
    if (program.isEmpty()) {
        ADD_FAILURE() << AProgram.toStdString() << " is not installed (scripts/setup installs mdbtools)";
        return {};
    }
    QProcess process;
    process.start(program, AArguments);
    // ADD_FAILURE does not return, so the caller still gets whatever was printed. Standard error
    // stays a separate channel and never mixes into the compared text.
    if (!process.waitForFinished(TestSupport::EventDeadlineMs) || process.exitCode() != 0)
        ADD_FAILURE() << AProgram.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString Export(const TJetFileWriter::TTable& ATable)
{
    QString text;
    for (const std::vector<QVariant>& row : ATable.Rows) {
        QStringList fields;
        // A row may hold no more values than the table has columns, as the index into Columns is
        // not checked.
        for (size_t c = 0; c < row.size(); ++c)
            fields << Exported(ATable.Columns[c].Type, row[c]);
        text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

QStringList ExportArguments(const QString& AFile, const QString& ATable)
{
    return {QStringLiteral("-H"),
            QStringLiteral("-e"),
            QStringLiteral("-b"),
            QStringLiteral("hex"),
            QStringLiteral("-T"),
            QStringLiteral("%Y-%m-%d %H:%M:%S"),
            AFile,
            ATable};
}

}  // namespace MdbTools
