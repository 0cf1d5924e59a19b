// Jet files made by the tests' writer, read by mdbtools' own programs and by TMdbJetReader alike: every column type
// the older data files use, long values in their row, on a page of their own and on a chain of pages, a table
// definition longer than a page, rows over several pages, and the database password the header keeps.

#include "JetFileWriter.h"
#include "MdbTools.h"
#include "TestSupport.h"
#include "qxJetReader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using T = TJetFileWriter::TType;

// Builds dates by the same VarFromDateTime call that the value test applies to a raw day number,
// so written and expected dates come in one form. Milliseconds default to 0; only one row of
// T_Dates sets them.
QVariant At(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond, int AMSec = 0)
{
    return VarFromDateTime(EncodeDateTime(AYear, AMonth, ADay, AHour, AMinute, ASecond, AMSec));
}

// Appends whole pieces and cuts the surplus, so the text has exactly ALength UTF-16 units. A piece
// has 29: for 3000 the loop stops at 104 pieces, 3016 units, and left() drops the last 16. The
// Chinese characters and the umlaut keep the long texts from being plain ASCII.
QString LongText(int ALength)
{
    const QString piece = QStringLiteral("Line of a long diary, 日记 ü;\r\n");
    QString text;
    while (text.size() < ALength)
        text += piece;
    return text.left(ALength);
}

// Seven is odd, so each block of 256 bytes holds every byte value once, and i / 256 shifts each
// block by one against the block before. Index 1 gives 7, index 257 gives 1800 & 0xFF = 8. A chunk
// read twice, skipped or put in the wrong place therefore changes the result.
QByteArray LongBytes(int ALength)
{
    QByteArray bytes(ALength, '\0');
    for (int i = 0; i < ALength; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

class JetReaderTest : public ::testing::Test {
protected:
    // The file every case below reads.
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no case runs without
        // its files.
        ASSERT_TRUE(FDir.isValid());
        // Rows are filled through the returned reference before the next table is added, so the
        // reference need not outlast a growing list of tables.
        TJetFileWriter::TTable& kinds = FWriter.AddTable("T_Kinds", {{"C_ID", T::LongInteger},
                                                                     {"C_Flag", T::Bool},
                                                                     {"C_Byte", T::Byte},
                                                                     {"C_Small", T::Integer},
                                                                     {"C_Double", T::Double},
                                                                     {"C_When", T::DateTime},
                                                                     {"C_Name", T::Text, 40},
                                                                     {"C_Notes", T::Memo},
                                                                     {"C_Data", T::OLE}});
        // The rows take each type to its limits and to NULL. The smallest integer is spelled
        // -2147483647 - 1 because 2147483648 does not fit an int, and its negation would have a
        // wider type. The byte array gives its length, 3, because it starts with a zero byte, at
        // which a length taken from the literal would end.
        kinds.Rows = {
            {1, true, 255, -32768, 1.0 / 3, At(2030, 1, 5, 9, 15, 30), "Ann \"A\", Example", "short memo",
             QByteArray("\x00\x01\xFF", 3)},
            {2, false, 0, 32767, 8.5e298, At(1999, 12, 31, 23, 59, 59), QString::fromUtf8("Grüße 自定义"),
             LongText(3000), LongBytes(2000)},
            {-2147483647 - 1, false, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
             QVariant()},
            {2147483647, true, 7, -1, -0.0625, At(1900, 3, 1, 0, 0, 0), "", LongText(20000), LongBytes(30000)},
        };
        TJetFileWriter::TTable& many = FWriter.AddTable("T_Many", {{"C_ID", T::LongInteger}, {"C_Text", T::Text, 100}});
        // Each text has at least 32 characters, so even at one byte a character the 400 rows need
        // 12800 bytes, more than three of Jet 4's 4096-byte pages.
        for (int i = 1; i <= 400; ++i)
            many.Rows.push_back({i, QStringLiteral("row %1 of the many, filling pages").arg(i)});
        std::vector<TJetFileWriter::TColumn> columns;
        std::vector<QVariant> values;
        // The names are padded to three digits and so have 15 characters each. At two bytes a
        // character the 150 names alone take 4500 bytes, which no single 4096-byte page can hold.
        for (int i = 1; i <= 150; ++i) {
            columns.push_back({QStringLiteral("C_WideColumn%1").arg(i, 3, 10, QLatin1Char('0')), T::Text, 10});
            values.push_back(QString::number(i));
        }
        // Each column holds its own number, so a value taken from a neighbouring column shows.
        FWriter.AddTable("T_Wide", columns).Rows.push_back(values);
        // Dates libmdb's texts cannot give: before 1899-12-30, and with milliseconds.
        FWriter.AddTable("T_Dates", {{"C_ID", T::LongInteger}, {"C_When", T::DateTime}}).Rows = {
            {1, At(1850, 6, 1, 18, 30, 0)}, {2, At(2030, 1, 5, 9, 15, 30, 250)}, {3, -700000.0}};
        FFile = FDir.filePath("kinds.mdb");
        FWriter.Write(FFile);
        // The same with texts in the compressed form.
        FWriter.CompressTexts = true;
        // Written from the same tables as the first file, so both files are held to the same
        // expected values.
        FCompressed = FDir.filePath("compressed.mdb");
        FWriter.Write(FCompressed);
        // Put back because the password test writes with this writer again.
        FWriter.CompressTexts = false;
    }

    QTemporaryDir FDir;
    // Outlives the writing on purpose: its Tables are what the tests compare the files with.
    TJetFileWriter FWriter;
    QString FFile;
    QString FCompressed;
};

}  // namespace

// Checks the writer with programs that share no code with TMdbJetReader. The next test measures
// the reader by the same files, and a mistake that writer and reader had in common would pass
// there and show only here.
TEST_F(JetReaderTest, MdbtoolsReadTheWritersTablesColumnsAndRows)
{
    // If CompressTexts changed nothing, the loops would read the same bytes twice and prove
    // nothing about compressed texts.
    EXPECT_NE(TestSupport::ReadFile(FCompressed), TestSupport::ReadFile(FFile));
    for (const QString& file : {FFile, FCompressed}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(MdbTools::Run("mdb-ver", {file}).trimmed(), "JET4");
        EXPECT_EQ(MdbTools::Run("mdb-tables", {"-1", file}).split('\n', Qt::SkipEmptyParts),
                  QStringList({"T_Kinds", "T_Many", "T_Wide", "T_Dates"}));
        const QString schema = MdbTools::Run("mdb-schema", {"--no-relations", file});
        // Each entry is searched for as a piece of the whole schema, so the order of the lines is
        // not checked. C_WideColumn150 is the last of its table and appears only if the definition
        // was followed to its end.
        for (const char* line :
             {"[C_ID]\t\t\tLong Integer", "[C_Flag]\t\t\tBoolean NOT NULL", "[C_Byte]\t\t\tByte",
              "[C_Small]\t\t\tInteger", "[C_Double]\t\t\tDouble", "[C_When]\t\t\tDateTime", "[C_Name]\t\t\tText (40)",
              "[C_Notes]\t\t\tMemo/Hyperlink (255)", "[C_Data]\t\t\tOLE (255)", "[C_WideColumn150]\t\t\tText (10)"})
            EXPECT_TRUE(schema.contains(QString::fromUtf8(line))) << line << "\n" << schema.toStdString();

        // The whole output is compared with a text made from the rows as written, so a missing,
        // extra or misplaced row fails as surely as a wrong value.
        for (const TJetFileWriter::TTable& table : FWriter.Tables) {
            SCOPED_TRACE(table.Name.toStdString());
            EXPECT_EQ(MdbTools::Run("mdb-export", MdbTools::ExportArguments(file, table.Name)),
                      MdbTools::Export(table));
        }
    }
}

TEST_F(JetReaderTest, TheReaderGivesBackEveryValueAsWritten)
{
    for (const QString& file : {FFile, FCompressed}) {
        SCOPED_TRACE(file.toStdString());
        TMdbJetReader reader(file);
        EXPECT_EQ(reader.TableNames(), QStringList({"T_Kinds", "T_Many", "T_Wide", "T_Dates"}));
        // Collected into pairs so that one comparison covers the names, the types, their order and
        // their number. Byte and Integer both come back as ftSmallint, which has room for a Byte's
        // 255.
        std::vector<std::pair<QString, TFieldType>> kinds;
        for (const TJetColumn& column : reader.Columns("T_Kinds"))
            kinds.emplace_back(column.Name, column.Type);
        EXPECT_EQ(kinds, (std::vector<std::pair<QString, TFieldType>>{{"C_ID", ftInteger},
                                                                      {"C_Flag", ftBoolean},
                                                                      {"C_Byte", ftSmallint},
                                                                      {"C_Small", ftSmallint},
                                                                      {"C_Double", ftFloat},
                                                                      {"C_When", ftDateTime},
                                                                      {"C_Name", ftString},
                                                                      {"C_Notes", ftMemo},
                                                                      {"C_Data", ftBlob}}));
        // Column 6 is C_Name, declared with 40. The size counts characters, not the 80 bytes they
        // take in UTF-16.
        EXPECT_EQ(reader.Columns("T_Kinds")[6].Size, 40);

        for (const TJetFileWriter::TTable& table : FWriter.Tables) {
            SCOPED_TRACE(table.Name.toStdString());
            size_t r = 0;
            // A failed ASSERT leaves only this callback, not the test, and the reader may go on to
            // call it for the next row. It also skips the increment of r, so later rows are still
            // measured against the same written row.
            reader.ReadRows(table.Name, [&](std::vector<QVariant>& ARow) {
                ASSERT_LT(r, table.Rows.size());
                const std::vector<QVariant>& written = table.Rows[r];
                ASSERT_EQ(ARow.size(), written.size());
                for (size_t c = 0; c < written.size(); ++c) {
                    SCOPED_TRACE(QStringLiteral("row %1, %2").arg(r).arg(table.Columns[c].Name).toStdString());
                    const T type = table.Columns[c].Type;
                    QVariant expected = written[c];
                    // An empty text reads as NULL, a date as the data-set layer carries it.
                    if (expected.metaType().id() == QMetaType::QString && expected.toString().isEmpty())
                        expected = QVariant();
                    if (type == T::DateTime && expected.metaType().id() == QMetaType::Double)
                        expected = VarFromDateTime(expected.toDouble());
                    // Bool is settled before the NULL check because the column has no NULL: the
                    // schema above calls it NOT NULL. OLE data is compared as bytes, since
                    // decoding it as text could make different bytes look alike. Whole numbers and
                    // texts fall through to the last branch, where comparing as strings makes the
                    // integer type of the variant irrelevant.
                    if (type == T::Bool)
                        EXPECT_EQ(ARow[c].toBool(), expected.toBool());
                    else if (expected.isNull())
                        EXPECT_TRUE(ARow[c].isNull()) << ARow[c].toString().toStdString();
                    else if (type == T::OLE)
                        EXPECT_EQ(ARow[c].toByteArray(), expected.toByteArray());
                    else if (type == T::Double)
                        EXPECT_EQ(ARow[c].toDouble(), expected.toDouble());
                    else if (type == T::DateTime)
                        EXPECT_EQ(ARow[c].toDateTime(), expected.toDateTime());
                    else
                        EXPECT_EQ(ARow[c].toString(), expected.toString());
                }
                ++r;
            });
            // Every other check on the rows sits inside the callback, so a reader that delivered
            // no rows would pass without this count.
            EXPECT_EQ(r, table.Rows.size());
        }
        EXPECT_THROW(reader.Columns("T_Missing"), EJetReadError);
    }
}

TEST_F(JetReaderTest, TheHeaderKeepsTheDatabasePasswordMaskedByTheCreationDate)
{
    // The password "pw" appears under two dates, so a mask that ignored the creation date could
    // not serve both. The fourth password has 20 characters, the longest the writer takes: 21 are
    // refused below.
    const struct {
        QString Password;
        double Created;
    } cases[] = {{"", 45123.625},
                 {"pw", 45123.625},
                 {"pw", 1.5},
                 {"Tk1#0123456789ABCDEF", 80000.0},
                 {QString::fromUtf8("Grüße 自定义"), 36526.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Password.toStdString() + " " + std::to_string(c.Created));
        FWriter.Password = c.Password;
        FWriter.CreationDate = c.Created;
        // Every case goes to the same path, so the reader has to take password and date from the
        // file just written.
        const QString file = FDir.filePath("protected.mdb");
        FWriter.Write(file);
        // mdbtools read the file whatever its password: the header's masked part unmasks to no page cipher.
        EXPECT_EQ(MdbTools::Run("mdb-tables", {"-1", file}).split('\n', Qt::SkipEmptyParts).size(), 4);
        EXPECT_EQ(TMdbJetReader(file).DatabasePassword(), c.Password);
    }
    // Bytes() is called directly, so the refusal is seen without any file being written.
    FWriter.Password = QString(21, 'x');
    EXPECT_THROW(FWriter.Bytes(), std::invalid_argument);
    // As long as two Jet 4 pages, so the file is refused for its content and not for being short.
    TestSupport::WriteFile(FDir.filePath("not.mdb"), QByteArray(8192, 'x'));
    EXPECT_THROW(TMdbJetReader(FDir.filePath("not.mdb")), EJetReadError);
}
