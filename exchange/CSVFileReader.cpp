/*
 * Loads a CSV file in one go and then serves it as a cursor over a flat list of values.
 * ReadCSVText turns the bytes into text, LoadFromText takes the column names from the first line
 * and cuts the rest into values. First, Next, Eof and GetFieldValue share FCurrValueIndex, the
 * list index of the current record's first value. All loading happens in the constructor, so the
 * counts stay fixed afterwards.
 */
#include "CSVFileReader.h"

#include "CommaTextParser.h"
#include "qxAnsi.h"
#include "qxException.h"
#include "qxFileStream.h"
#include "qxIniFile.h"
#include "qxStrings.h"

#include <QStringDecoder>
#include <new>

namespace {

bool HasByteOrderMark(const QByteArray& ABytes)
{
    return ABytes.startsWith("\xEF\xBB\xBF") || ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF");
}

}  // namespace

TCSVFileReader::TCSVFileReader(const QString& ACSVFile)
{
    try {
        LoadFromText(ReadCSVText(ACSVFile));
    } catch (const std::bad_alloc&) {
        throw EInOutError(QStringLiteral("The file \"%1\" is too large to be read.").arg(ACSVFile));
    }
}

IImportDataProviderPtr TCSVFileReader::Create(const QString& ACSVFile)
{
    return std::make_shared<TCSVFileReader>(ACSVFile);
}

QString TCSVFileReader::ReadCSVText(const QString& ACSVFile)
{
    QByteArray bytes;
    {
        TFileStream stream(ACSVFile, fmOpenRead | fmShareDenyWrite);
        bytes = stream.readAll();
        // readAll gives back whatever it got before an error, so without this test a file read
        // halfway would pass for a shorter one.
        if (stream.error() != QFileDevice::NoError)
            throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(ACSVFile, stream.errorString()));
    }
    if (HasByteOrderMark(bytes))
        return DecodeTextFile(bytes, TIniEncoding::tieAnsi);
    // Text files on this system are UTF-8; a file that is not well-formed UTF-8 comes from a code-page world.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString runs the decoder, so hasError is asked only afterwards. Stateless
    // makes a sequence cut off at the end an error too.
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return TAnsiCodePage::ToUnicode(bytes);
}

void TCSVFileReader::LoadFromText(const QString& AText)
{
    TStringList lines;
    lines.SetText(AText);
    if (lines.Count() > 0)
        FFields = TCommaTextParser::Parse(lines.Get(0), -1);
    if (!FFields.isEmpty()) {
        // Joined again with their breaks, so a quoted value may run over several data lines; the header line,
        // split off first, cannot.
        lines.Delete(0);
        const QString data = lines.Text();
        lines.Clear();
        // The header sets the width: under three names a line "1,2" gives "1", "2" and an empty
        // value, which keeps record starts at multiples of three.
        FValues = TCommaTextParser::Parse(data, int(FFields.size()));
    }
    FCurrValueIndex = 0;
}

int TCSVFileReader::GetFieldCount() const { return int(FFields.size()); }

QString TCSVFileReader::GetFieldName(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FFields.size())
        throw EArgumentOutOfRangeException();
    return FFields[AIndex];
}

int TCSVFileReader::GetRecordCount() const
{
    const qsizetype cols = FFields.size();
    if (cols == 0 || FValues.isEmpty() || FValues.size() % cols != 0)
        return 0;
    return int(FValues.size() / cols);
}

void TCSVFileReader::First() { FCurrValueIndex = 0; }

// With three columns and six values the index goes 0, 3, 6, and 6 is past the last value.
bool TCSVFileReader::Eof() const { return FValues.isEmpty() || FCurrValueIndex > FValues.size() - 1; }

void TCSVFileReader::Next() { FCurrValueIndex += GetFieldCount(); }

QVariant TCSVFileReader::GetFieldValue(int AIndex) const
{
    const qsizetype pos = FCurrValueIndex + AIndex;
    if (AIndex < 0 || pos >= FValues.size())
        return QVariant(QString());
    return QVariant(FValues[pos]);
}
