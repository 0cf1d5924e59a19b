/*
 * Feeds files of known bytes to TCSVFileReader and compares the columns and records it gives
 * through the import's provider interface. The first record supplies the field names and so the
 * column count, and the values after it are cut into rows of that width. The tests cover quoting,
 * line ends, encodings, positions outside the records and files that cannot be opened. Two of them
 * use seeded random input to check rules that must hold for more texts than a table can list, and
 * TCommaTextParser is also called directly for its padding.
 */
#include "CSVFileReader.h"
#include "CommaTextParser.h"
#include "TestSupport.h"
#include "qxException.h"
#include "qxFileStream.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using TRecords = std::vector<QStringList>;

// Holds the temporary directory for the files and the helpers that turn a provider into plain
// lists for comparison.
class CSVReading : public ::testing::Test {
protected:
    // With the default name every call writes to the same path, so a loop replaces its file from
    // round to round. The loops keep their reader inside the body, so the old one is gone before
    // the next write.
    QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("import.csv"))
    {
        const QString file = FDir.path() + '/' + name;
        TestSupport::WriteFile(file, bytes);
        return file;
    }

    // The fields and every record, read only through the provider interface the import uses.
    static QStringList Fields(const IImportDataProvider& p)
    {
        QStringList names;
        for (int i = 0; i < p.GetFieldCount(); ++i)
            names << p.GetFieldName(i);
        return names;
    }

    static TRecords Records(IImportDataProvider& p)
    {
        TRecords records;
        // First rewinds, so the walk covers everything wherever the provider stood before.
        // Afterwards the provider is at Eof and needs another First before it is read again.
        for (p.First(); !p.Eof(); p.Next()) {
            QStringList r;
            for (int i = 0; i < p.GetFieldCount(); ++i)
                r << p.GetFieldValue(i).toString();
            records.push_back(r);
        }
        return records;
    }

    QTemporaryDir FDir;
};

// One file and what it must give. Fields are the names from the header, and Records holds rows
// already padded to the header's width.
struct TFileCase {
    const char* Name;
    QByteArray Bytes;
    QStringList Fields;
    TRecords Records;
};

TEST_F(CSVReading, FilesGiveTheirColumnsAndRecords)
{
    const QString e = QString::fromUtf8("\xC3\xA9");  // é
    // Rows are cut by count, not by line: under three columns "1,2,3,4,5" gives 1,2,3 and then 4,5
    // and an empty value. A comma at the end of the header adds no column, but one at the end of
    // the data adds a value, so "1,2," under two columns gives a second, empty record. A lone LF
    // inside quotes comes back as CR LF. Byte arrays holding NULs state their length, and the
    // literal after \xFF is split because the B would be read as part of the hex number.
    const std::vector<TFileCase> cases = {
        {"quoted comma is one value", "a,b,c\r\n\"x,y\",2,3\r\n", {"a", "b", "c"}, {{"x,y", "2", "3"}}},
        {"doubled quote", "a\r\n\"say \"\"hi\"\"\"\r\n", {"a"}, {{"say \"hi\""}}},
        {"stray quote stays until a quote before a comma", "a,b\r\n\"ab\"c,d\",e\r\n", {"a", "b"}, {{"ab\"c,d", "e"}}},
        {"quote inside an unquoted value", "a\r\nab\"c\r\n", {"a"}, {{"ab\"c"}}},
        {"line break inside quotes", "a,b\r\n\"line1\nline2\",x\r\n", {"a", "b"}, {{"line1\r\nline2", "x"}}},
        {"short row padded, long row wraps",
         "a,b,c\r\n1,2\r\n1,2,3,4,5\r\n",
         {"a", "b", "c"},
         {{"1", "2", ""}, {"1", "2", "3"}, {"4", "5", ""}}},
        {"empty last value then a quoted line",
         "a,b,c\r\n1,2,\r\n\"x\",y,z\r\n",
         {"a", "b", "c"},
         {{"1", "2", ""}, {"x", "y", "z"}}},
        {"empty line is a record of empty values",
         "a,b\r\n1,2\r\n\r\n3,4\r\n",
         {"a", "b"},
         {{"1", "2"}, {"", ""}, {"3", "4"}}},
        {"two commas in the header", "a,,b\r\n1,2,3\r\n", {"a", "", "b"}, {{"1", "2", "3"}}},
        {"header and data ending in a comma", "a,b,\r\n1,2,\r\n", {"a", "b"}, {{"1", "2"}, {"", ""}}},
        {"header only", "a,b\r\n", {"a", "b"}, {}},
        {"empty file", "", {}, {}},
        {"header of an empty quoted field only", "\"\"\r\n1\r\n", {}, {}},
        {"mixed line ends, no final break", "a,b\n1,2\r3,4\r\n5,6", {"a", "b"}, {{"1", "2"}, {"3", "4"}, {"5", "6"}}},
        {"white space kept", " a , b \r\n 1 ,\" 2 \"\r\n", {" a ", " b "}, {{" 1 ", " 2 "}}},
        {"unterminated quote runs to the end", "a,b\r\n1,\"abc\r\n2,3\r\n", {"a", "b"}, {{"1", "abc\r\n2,3\r\n"}}},
        {"UTF-8 with mark",
         "\xEF\xBB\xBFName,City\r\nJos\xC3\xA9,K\xC3\xB6ln\r\n",
         {"Name", "City"},
         {{"Jos" + e, QString::fromUtf8("K\xC3\xB6ln")}}},
        {"UTF-8 without mark", "Name\r\nJos\xC3\xA9\r\n", {"Name"}, {{"Jos" + e}}},
        {"ANSI without mark", "Name\r\nJos\xE9\r\n", {"Name"}, {{"Jos" + e}}},
        {"UTF-16 LE with mark", QByteArray("\xFF\xFEN\0a\0m\0e\0\r\0\n\0J\0o\0s\0\xE9\0", 22), {"Name"}, {{"Jos" + e}}},
        {"UTF-16 BE with mark", QByteArray("\xFE\xFF\0N\0\r\0x", 8), {"N"}, {{"x"}}},
        {"bad bytes after a UTF-8 mark",
         "\xEF\xBB\xBFN\r\nA\xFF"
         "B\r\n",
         {"N"},
         {{QString("A") + QChar(0xFFFD) + "B"}}},
        {"NUL inside a value", QByteArray("N\r\nA\0B\r\n", 8), {"N"}, {{QString("A") + QChar(0) + "B"}}},
    };
    for (const TFileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCSVFileReader reader(Write(c.Bytes));
        EXPECT_EQ(Fields(reader), c.Fields);
        EXPECT_EQ(Records(reader), c.Records);
        // The count is asked for while the reader stands at the end, so it must not depend on the
        // position.
        EXPECT_EQ(reader.GetRecordCount(), int(c.Records.size()));
        // After rewinding, a file without records is at its end at once, and one with records is
        // not.
        reader.First();
        EXPECT_EQ(reader.Eof(), c.Records.empty());
    }
}

TEST_F(CSVReading, ProviderWalksRecordsAndAnswersOutsideThem)
{
    // No First is called: a new provider already stands on its first record.
    const IImportDataProviderPtr p = TCSVFileReader::Create(Write("a,b\r\n1,2\r\n3,4\r\n"));
    EXPECT_EQ(p->GetFieldValue(1).toString(), "2");
    EXPECT_EQ(p->GetFieldValue(2).toString(), "3");  // positions run on into the next record
    p->Next();
    p->Next();
    EXPECT_TRUE(p->Eof());
    // Past the last record the answer is an empty string and not an invalid variant, so the type
    // is checked as well as the text.
    EXPECT_EQ(p->GetFieldValue(0).typeId(), QMetaType::QString);
    EXPECT_EQ(p->GetFieldValue(0).toString(), "");
    // The two records hold four values, so the position after them is 4, and an index of -5
    // counted from there falls before the first value.
    EXPECT_EQ(p->GetFieldValue(-5).toString(), "");
    p->First();
    EXPECT_EQ(p->GetFieldValue(0).toString(), "1");
    // Unlike values, names have strict bounds: with two columns, 2 is the first index past the end
    // and must throw.
    EXPECT_THROW(p->GetFieldName(2), EArgumentOutOfRangeException);
    EXPECT_THROW(p->GetFieldName(-1), EArgumentOutOfRangeException);
}

TEST_F(CSVReading, FileThatCannotBeOpenedRaisesNamingIt)
{
    // The second path is the directory itself, which exists but cannot be opened as a file.
    for (const QString& file : {FDir.path() + "/missing.csv", FDir.path()}) {
        try {
            TCSVFileReader reader(file);
            // Reached only when the constructor did not throw, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << file.toStdString();
        } catch (const EFOpenError& error) {
            EXPECT_TRUE(error.Message().contains(file)) << error.what();
        }
    }
}

TEST_F(CSVReading, HugeLineIsOneValue)
{
    const QByteArray big(8 * 1024 * 1024, 'x');
    TCSVFileReader reader(Write("a,b\r\n\"" + big + "\",end\r\n"));
    // Stops the test here if the count is wrong, before the values are read.
    ASSERT_EQ(reader.GetRecordCount(), 1);
    // The text is plain ASCII, so its length in characters equals the 8 MiB of bytes written.
    EXPECT_EQ(reader.GetFieldValue(0).toString().size(), big.size());
    EXPECT_EQ(reader.GetFieldValue(1).toString(), "end");
}

// Values holding commas, quotes and CR LF pairs, written the usual way (all quoted, quotes doubled), read back
// unchanged.
TEST_F(CSVReading, QuotedValuesRoundTrip)
{
    // The fixed seed gives the same texts on every run, so a failing round can be repeated.
    QRandomGenerator random(20240601);
    // Line breaks come in as CR LF pairs, because a lone LF inside quotes is read back as CR LF
    // and would not return unchanged.
    const QStringList pieces = {"a", ",", "\"", "\r\n", " ", "\xC3\xA9", "\"\"", ""};
    for (int round = 0; round < 200; ++round) {
        // The upper bound is excluded, giving one to four columns here and zero to five rows
        // below. No rows leaves a file with a header only.
        const int cols = random.bounded(1, 5);
        QStringList header;
        for (int c = 0; c < cols; ++c)
            header << QString("f%1").arg(c);
        TRecords rows(random.bounded(0, 6));
        QByteArray text = header.join(',').toUtf8() + "\r\n";
        for (QStringList& row : rows) {
            QStringList quoted;
            for (int c = 0; c < cols; ++c) {
                QString v;
                for (int k = random.bounded(0, 5); k > 0; --k)
                    v += pieces[random.bounded(int(pieces.size()))];
                row << v;
                // Quotes are doubled first and the outer pair added after, so a value of one quote
                // is written as four. The replacement works on a copy because it changes the
                // string in place.
                quoted << '"' + QString(v).replace("\"", "\"\"") + '"';
            }
            text += quoted.join(',').toUtf8() + "\r\n";
        }
        SCOPED_TRACE(text.toStdString());
        TCSVFileReader reader(Write(text));
        // ASSERT ends the test at the first bad round, with that round's text in the trace.
        ASSERT_EQ(Fields(reader), header);
        ASSERT_EQ(Records(reader), rows);
    }
}

// A record that ends in an empty value (a final comma, a final "") still gives all its columns.
TEST(CommaTextParser, AFinalEmptyValueEndsAWholeRecord)
{
    struct TCase {
        const char* Text;
        // The width to which the values are filled up, or -1 for no filling.
        int ColCount;
        QStringList Values;
    };
    // Filling goes to the next multiple of the width: "a,b,c,d," has four values and an empty
    // fifth, which become six at width 3. An empty text has no values, so nothing is filled. With
    // -1 the empty value after the final comma is left out.
    const TCase cases[] = {
        {"a,", 3, {"a", "", ""}},      {"a,\"\"", 3, {"a", "", ""}}, {"a,b,c,d,", 3, {"a", "b", "c", "d", "", ""}},
        {"a,b,c", 3, {"a", "b", "c"}}, {"a,\r\n", 3, {"a", "", ""}}, {"", 3, {}},
        {"a,b,", -1, {"a", "b"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TCommaTextParser::Parse(QString::fromLatin1(c.Text), c.ColCount), c.Values)
            << c.Text << " / " << c.ColCount;
}

// Any bytes at all: never a crash, and the records always fill whole rows of the header's columns.
TEST_F(CSVReading, ArbitraryBytesGiveWholeRecords)
{
    QRandomGenerator random(77);
    // The length of 15 keeps the NUL in the middle from ending the array and takes in the closing
    // NUL as well. The other bytes can form quotes, line ends, UTF-8 sequences and the marks of
    // UTF-8 and UTF-16.
    const QByteArray alphabet("a,\"\r\n\xC3\xA9\xFF\xFE\xEF\xBB\xBF\0 ", 15);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        for (int k = random.bounded(0, 80); k > 0; --k)
            bytes += alphabet[random.bounded(int(alphabet.size()))];
        // Shown as hex, since the bytes may hold NULs and line breaks that would garble the trace.
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString file = Write(bytes);
        TCSVFileReader reader(file);
        const int cols = reader.GetFieldCount();
        int walked = 0;
        for (reader.First(); !reader.Eof(); reader.Next())
            ++walked;
        EXPECT_EQ(walked, reader.GetRecordCount());
        // Without a header field there is no row width, so whatever data follows must not count as
        // records.
        if (cols == 0) {
            EXPECT_EQ(walked, 0);
        }
        // Any text that ends in a line break parses into whole rows.
        const QString text = TCSVFileReader::ReadCSVText(file) + "\r\n";
        // At width 3 a text of four values must come back as six, leaving no remainder.
        for (int k : {1, 3})
            EXPECT_EQ(TCommaTextParser::Parse(text, k).size() % k, 0);
    }
}

}  // namespace
