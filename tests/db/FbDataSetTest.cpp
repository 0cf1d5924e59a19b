// The data-set layer against a real database file opened by the embedded engine.

#include "FirebirdServer.h"
#include "qxFbDataSet.h"
#include "qxFieldValue.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs data sets, transactions and leased statements against a database file made anew for each
// test. SetUp creates the file, connects and creates the table T_Item; the tests then store rows
// through one transaction and read them back through another. Work becomes visible to the other
// side only by a commit, so the order of Start, Post, ApplyUpdates and Commit matters throughout.
// The checks cover values that must come back as given, values that must be refused, and changes
// that must stay local until applied.
class FbDataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion leaves SetUp at once, so no database is created without a directory
        // to hold it.
        ASSERT_TRUE(FDir.isValid());
        FPath = TestSupport::CreateEmbeddedDatabase(FDir.path());
        FDb.Connect(FPath, TestSupport::EmbeddedUser, QString(), QStringLiteral("UTF8"));
        Exec("CREATE TABLE T_Item (C_ID INTEGER NOT NULL PRIMARY KEY, C_Name VARCHAR(40), C_Code CHAR(6), "
             "C_Big BIGINT, C_Amount NUMERIC(15,4), C_Ratio DOUBLE PRECISION, C_Time TIMESTAMP, C_Day DATE, "
             "C_Flag BOOLEAN, C_Note BLOB SUB_TYPE TEXT, C_Data BLOB SUB_TYPE BINARY)");
    }

    // Runs one statement in a transaction of its own and commits it, so a table or row made here
    // is there for every transaction the test starts afterwards.
    void Exec(const char* sql)
    {
        TFbTransaction t(FDb);
        t.Start();
        t.ExecuteImmediate(QString::fromUtf8(sql));
        t.Commit();
    }

    // One INSERT run with each row's parameters in one transaction: a row marked refused fails, every other stores.
    void InsertEach(const QString& AInsert, const std::vector<std::pair<QVariantList, bool>>& ARows)
    {
        TFbTransaction t(FDb);
        t.Start();
        for (size_t i = 0; i < ARows.size(); ++i) {
            // The lease ends with each pass of the loop, which gives the statement back before the
            // same text is asked for again. A refused row is thus followed by another use of the
            // same SQL.
            const TFbStatementLease statement = FDb.TakeStatement(AInsert, t);
            statement->SetParams(ARows[i].first);
            if (ARows[i].second)
                EXPECT_THROW(statement->Execute(), EFbError) << "case " << i;
            else
                EXPECT_NO_THROW(statement->Execute()) << "case " << i;
        }
        // A statement that fails in Firebird undoes only its own work, so the transaction can
        // still commit the rows stored before and after a refused one.
        t.Commit();
    }

    std::unique_ptr<TFbDataSet> Open(const QString& sql, TFbTransaction& read, TFbTransaction& write, bool updatable)
    {
        auto ds = std::make_unique<TFbDataSet>(FDb, read, write);
        ds->SetSelectSQL(sql);
        // The table name is what a data set needs for writing its rows back; the sets opened only
        // for checking go without it. Like the SELECT text, it is set before Open.
        if (updatable)
            ds->SetUpdateTableName(QStringLiteral("T_Item"));
        ds->Open();
        return ds;
    }

    // Members are destroyed in reverse order: the database object goes first and the directory
    // last, so the file is not removed while the connection object still exists.
    QTemporaryDir FDir;
    QString FPath;
    TFbDatabase FDb;
};

struct TRoundTrip {
    const char* Field;
    QVariant Value;
};

// Several values sit just where a careless conversion would lose something. 9007199254740993 is
// 2^53 + 1, the first whole number a double cannot hold, and 0.1 + 0.2 differs from 0.3 only in
// its last digits. The note of 70000 "é" takes 140000 bytes in UTF-8, more than the 65535 that one
// blob segment can carry. "AB€D  " fills its six characters itself, so padding adds nothing.
TEST_F(FbDataSetTest, ValuesRoundTripThroughPostAndRead)
{
    // Wall-clock times that daylight saving skips or repeats must come back as written, milliseconds included.
    const std::vector<TRoundTrip> cases = {
        {"C_Name", QStringLiteral("O'Brien \\ 50%_off Ünïcödé 日本語 😀")},
        {"C_Code", QStringLiteral("AB€D  ")},
        {"C_Big", qint64(9007199254740993LL)},
        {"C_Amount", 12345.6789},
        {"C_Ratio", 0.1 + 0.2},
        {"C_Time", VarFromDateTime(EncodeDateTime(2024, 3, 31, 2, 30, 15, 123))},
        {"C_Day", QDate(1899, 12, 29)},
        {"C_Flag", true},
        {"C_Note", QString(70000, QChar(0x00E9))},
        {"C_Data", QByteArray("\x00\x01\xFF binary", 10)},
    };
    TFbTransaction read(FDb, true), write(FDb);
    write.Start();
    auto ds = Open(QStringLiteral("SELECT * FROM T_Item"), read, write, true);
    ds->Append();
    ds->FieldByName(QStringLiteral("C_ID")).SetAsInteger(1);
    for (const TRoundTrip& c : cases)
        ds->FieldByName(QLatin1String(c.Field)).SetValue(c.Value);
    ds->Post();
    // The commit has to come before the second Open, which reads through the other transaction and
    // would not see the row otherwise.
    write.Commit();

    auto back = Open(QStringLiteral("SELECT * FROM T_Item"), read, write, false);
    ASSERT_EQ(back->RecordCount(), 1);
    for (const TRoundTrip& c : cases) {
        const TqxField& f = back->FieldByName(QLatin1String(c.Field));
        // The expected value is first converted to the field's own type, because a case may be
        // written in another one: C_Amount is given as a double but read from a NUMERIC column.
        EXPECT_TRUE(SameFieldValue(f.Value(), ConvertFieldValue(f.DataType(), c.Value)))
            << c.Field << ": " << f.AsString().left(80).toStdString();
    }
    EXPECT_TRUE(back->FieldByName(QStringLiteral("C_ID")).OldValue() == 1);
}

TEST_F(FbDataSetTest, UpdateWritesOnlyModifiedColumns)
{
    Exec("INSERT INTO T_Item (C_ID, C_Name, C_Big) VALUES (1, 'first', 10)");
    TFbTransaction read(FDb, true), write(FDb);
    write.Start();
    auto ds = Open(QStringLiteral("SELECT * FROM T_Item"), read, write, true);
    // The data set now holds C_Big as 10. Ending the write transaction here lets the next one
    // start after the other attachment has committed its change.
    write.Commit();

    // Another attachment changes a column this data set does not touch.
    {
        TFbDatabase other;
        other.Connect(FPath, TestSupport::EmbeddedUser, QString(), QStringLiteral("UTF8"));
        TFbTransaction t(other);
        t.Start();
        t.ExecuteImmediate(QStringLiteral("UPDATE T_Item SET C_Big = 99 WHERE C_ID = 1"));
        t.Commit();
    }
    write.Start();
    ds->Edit();
    ds->FieldByName(QStringLiteral("C_Name")).SetAsString(QStringLiteral("renamed"));
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("C_Name")).IsModified());
    EXPECT_FALSE(ds->FieldByName(QStringLiteral("C_Big")).IsModified());
    ds->Post();
    write.Commit();

    auto back = Open(QStringLiteral("SELECT * FROM T_Item"), read, write, false);
    EXPECT_EQ(back->FieldByName(QStringLiteral("C_Name")).AsString(), QStringLiteral("renamed"));
    // Had Post written every column, the stale 10 held by this data set would have replaced the
    // 99.
    EXPECT_EQ(back->FieldByName(QStringLiteral("C_Big")).AsLargeInt(), 99);
}

TEST_F(FbDataSetTest, ReaderKeepsItsRowsWhenItsTransactionEnds)
{
    // RDB$DATABASE has exactly one row, so each SELECT yields one key and the UNION ALL three.
    Exec("INSERT INTO T_Item (C_ID) SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE "
         "UNION ALL SELECT 3 FROM RDB$DATABASE");
    TFbTransaction read(FDb, true), write(FDb);
    read.Start();
    auto ds = std::make_unique<TFbDataSet>(FDb, read, write);
    ds->SetUniDirectional(true);
    ds->SetSelectSQL(QStringLiteral("SELECT C_ID FROM T_Item ORDER BY C_ID"));
    ds->Open();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_ID")).AsInteger(), 1);
    // The test has looked only at row 1 so far. The commit ends the transaction the rows were read
    // in, and rows 2 and 3 must still come.
    read.Commit();
    QList<int> seen;
    // The loop goes on from the current row with no call to First, as a one-way set cannot be
    // relied on to go back.
    for (; !ds->Eof(); ds->Next())
        seen << ds->FieldByName(QStringLiteral("C_ID")).AsInteger();
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
    EXPECT_THROW(ds->Prior(), EDatabaseError);
    EXPECT_THROW(ds->Edit(), EDatabaseError);
}

TEST_F(FbDataSetTest, DeleteAndInsertWriteAtOnceOrWhenApplied)
{
    Exec("INSERT INTO T_Item (C_ID, C_Name) VALUES (1, 'one')");
    TFbTransaction read(FDb, true), write(FDb);
    // Reads the keys in a fresh transaction on every call, so it sees what has been committed by
    // then and nothing that is still pending in the data set or in the write transaction.
    auto storedIds = [&]() {
        TFbTransaction t(FDb, true);
        t.Start();
        TFbStatement s(FDb, t);
        s.Prepare(QStringLiteral("SELECT C_ID FROM T_Item ORDER BY C_ID"));
        s.Execute();
        QList<int> ids;
        while (s.Fetch())
            ids << s.Value(0).toInt();
        return ids;
    };
    write.Start();
    auto cached = std::make_unique<TFbDataSet>(FDb, read, write);
    cached->SetCachedUpdates(true);
    cached->SetSelectSQL(QStringLiteral("SELECT * FROM T_Item"));
    cached->SetUpdateTableName(QStringLiteral("T_Item"));
    cached->Open();
    cached->Append();
    cached->FieldByName(QStringLiteral("C_ID")).SetAsInteger(2);
    cached->Post();
    cached->First();
    // First moves from the appended row 2 back to row 1, so the deletion hits the stored row and
    // the new one remains.
    cached->Delete();
    EXPECT_EQ(storedIds(), QList<int>{1}) << "cached changes stay local";
    EXPECT_TRUE(cached->UpdatesPending());
    cached->ApplyUpdates();
    // ApplyUpdates sends the changes within the write transaction; only this commit lets storedIds
    // see them, as {2} in place of {1}.
    write.Commit();
    EXPECT_EQ(storedIds(), QList<int>{2});
    EXPECT_EQ(cached->FieldByName(QStringLiteral("C_ID")).AsInteger(), 2);
    EXPECT_FALSE(cached->UpdatesPending());
}

TEST_F(FbDataSetTest, CachedStatementIsLentToOneUserAtATime)
{
    Exec("INSERT INTO T_Item (C_ID) SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE");
    const QString sql = QStringLiteral("SELECT C_ID FROM T_Item ORDER BY C_ID");
    TFbTransaction t(FDb, true);
    t.Start();
    // Gives 0 when there is no row, which no key in the table equals, so an empty result fails the
    // comparisons with 1.
    auto firstId = [](TFbStatement& AStatement) {
        AStatement.Execute();
        return AStatement.Fetch() ? AStatement.Value(0).toInt() : 0;
    };
    // Outlives the leases it is taken from, so it serves only for comparing addresses and must not
    // be dereferenced after the block.
    TFbStatement* kept = nullptr;
    {
        TFbStatementLease outer = FDb.TakeStatement(sql, t);
        ASSERT_EQ(firstId(*outer), 1);
        // The same text while the first cursor is open: a statement of its own, the first cursor goes on.
        TFbStatementLease inner = FDb.TakeStatement(sql, t);
        EXPECT_NE(&*inner, &*outer);
        EXPECT_EQ(firstId(*inner), 1);
        // Executing the inner statement must leave the outer cursor where it was: its next row is
        // 2, not 1 again and not the end.
        ASSERT_TRUE(outer->Fetch());
        EXPECT_EQ(outer->Value(0).toInt(), 2);
        kept = &*outer;
    }
    {
        TFbStatementLease again = FDb.TakeStatement(sql, t);
        EXPECT_EQ(&*again, kept) << "the statement given back first is kept";
        // The outer cursor was never read to its end, so it was still open when its lease ended.
        // Lending the statement again must hand it out closed.
        EXPECT_FALSE(again->CursorOpen());
        EXPECT_EQ(firstId(*again), 1);
        // Cleared while on lease: given back later, it is not kept, and the text prepares again.
        FDb.ClearStatementCache();
    }
    // Comparing addresses would prove nothing here, since a newly made statement may lie where the
    // old one was. That the text runs and gives the first row is what counts.
    TFbStatementLease fresh = FDb.TakeStatement(sql, t);
    EXPECT_EQ(firstId(*fresh), 1);
}

TEST_F(FbDataSetTest, OnePreparedStatementStoresEveryValueItIsGivenInTurn)
{
    // Texts of every length up to the column's and past it, NULLs, and other types in the same parameters, through
    // one statement executed again and again; a text the column cannot hold is refused and the next one stored.
    struct TCase {
        QVariant Name, Code, Flag;
        bool Refused;
    };
    // Forty characters of three UTF-8 bytes each make 120 bytes. The column's limit of 40 counts
    // characters, so this text fits and one more letter does not.
    const QString longest(40, QChar(0x65E5));
    const std::vector<TCase> cases = {
        {QStringLiteral("a"), QStringLiteral("AB"), true, false},
        {QString(), QString(), QVariant(), false},
        {longest, QStringLiteral("ABCDEF"), false, false},
        {QStringLiteral(""), QStringLiteral("x "), QStringLiteral("true"), false},
        {longest + u'x', QStringLiteral("A"), true, true},
        {QStringLiteral("Ünïcödé 😀"), QStringLiteral("ABCDEFG"), true, true},
        {qint64(42), qint64(7), false, false},
        {QStringLiteral("after"), QStringLiteral("Z"), true, false},
    };
    std::vector<std::pair<QVariantList, bool>> rows;
    // The key is the index of the case, so a refused case leaves a gap in the keys: with cases 4
    // and 5 refused, the row after key 3 is key 6.
    for (size_t i = 0; i < cases.size(); ++i)
        rows.push_back({{int(i), cases[i].Name, cases[i].Code, cases[i].Flag}, cases[i].Refused});
    InsertEach(QStringLiteral("INSERT INTO T_Item (C_ID, C_Name, C_Code, C_Flag) VALUES (?, ?, ?, ?)"), rows);

    TFbTransaction read(FDb, true);
    auto back =
        Open(QStringLiteral("SELECT C_ID, C_Name, C_Code, C_Flag FROM T_Item ORDER BY C_ID"), read, read, false);
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        // Skips the case without moving the cursor, because a refused case has no row to step
        // over.
        if (c.Refused)
            continue;
        ASSERT_FALSE(back->Eof()) << "case " << i;
        EXPECT_EQ(back->FieldByName(QStringLiteral("C_ID")).AsInteger(), int(i));
        const TqxField& name = back->FieldByName(QStringLiteral("C_Name"));
        EXPECT_EQ(name.IsNull(), c.Name.isNull()) << "case " << i;
        EXPECT_EQ(name.AsString(), c.Name.toString()) << "case " << i;
        // A CHAR(6) column comes back filled with spaces: "AB" is expected as "AB" and four
        // spaces, and the number 7 as "7" and five.
        const QString code = c.Code.isNull() ? QString() : c.Code.toString().leftJustified(6, u' ');
        EXPECT_EQ(back->FieldByName(QStringLiteral("C_Code")).AsString(), code) << "case " << i;
        const TqxField& flag = back->FieldByName(QStringLiteral("C_Flag"));
        EXPECT_EQ(flag.IsNull(), c.Flag.isNull()) << "case " << i;
        if (!c.Flag.isNull()) {
            EXPECT_EQ(flag.AsBoolean(), c.Flag.toBool()) << "case " << i;
        }
        back->Next();
    }
    // After the last expected row nothing may follow, so a row stored in spite of its refusal
    // cannot go unnoticed.
    EXPECT_TRUE(back->Eof());
}

TEST_F(FbDataSetTest, NumbersAndTextsAreStoredInTheirColumnsTypesOrRefusedWhole)
{
    // Integers at and past the limits of small and plain integer columns, truth values and a whole number in
    // integer and scaled columns, texts in a fixed-length column and in columns of another character set than the
    // link's: a value that fits is stored as given, one that does not is refused and leaves no row, and the
    // statement goes on storing.
    Exec("CREATE TABLE T_Narrow (C_ID INTEGER NOT NULL PRIMARY KEY, C_Small SMALLINT, C_Int INTEGER, "
         "C_Price NUMERIC(9,2), C_Fixed CHAR(4), C_Latin VARCHAR(10) CHARACTER SET WIN1252, "
         "C_Raw VARCHAR(10) CHARACTER SET NONE)");
    struct TCase {
        QVariant Small, Int, Price, Fixed, Latin, Raw;
        bool Refused;
        const char* Stored;  // as the check's SELECT gives the row
    };
    // Each of these characters exists in WIN1252. In UTF-8 the text takes 1 + 2 + 1 + 2 + 1 + 3 =
    // 10 bytes, which exactly fills C_Raw, where a character of the set NONE is one byte.
    const QString accented = QStringLiteral("d\u00e9j\u00e0 \u20ac");
    const QString none;
    // The price limit comes from storage: NUMERIC(9,2) is kept as a 32-bit integer of hundredths,
    // so 21474837 would need 2147483700, past 2147483647. "abcd  " fits CHAR(4) because only
    // spaces are cut off, while "abcde" would lose a letter. "日" has no place in WIN1252 and is
    // refused there, but passes as three bytes into the column without a character set.
    const std::vector<TCase> cases = {
        {32767, qint64(2147483647), 12, QStringLiteral("ab"), accented, accented, false,
         "32767|2147483647|12.00|ab  |d\u00e9j\u00e0 \u20ac|d\u00e9j\u00e0 \u20ac"},
        {-32768, qint64(-2147483647 - 1), qint64(-7), QStringLiteral("\u00e9\u00e9\u20ac\u20ac"), QStringLiteral("a"),
         QStringLiteral("b"), false, "-32768|-2147483648|-7.00|\u00e9\u00e9\u20ac\u20ac|a|b"},
        {true, false, true, QStringLiteral(""), none, none, false, "1|0|1.00|    ||"},
        {1, 2, 3, QStringLiteral("abcd  "), none, none, false, "1|2|3.00|abcd||"},
        {1, 2, 3, QStringLiteral("\U0001F600 x"), none, none, false, "1|2|3.00|\U0001F600 x ||"},
        {32768, 1, 1, none, none, none, true, ""},
        {-32769, 1, 1, none, none, none, true, ""},
        {1, qint64(2147483648LL), 1, none, none, none, true, ""},
        {1, qint64(-2147483649LL), 1, none, none, none, true, ""},
        {1, 1, qint64(21474837), none, none, none, true, ""},
        {1, 1, 1, QStringLiteral("abcde"), none, none, true, ""},
        {1, 1, 1, QStringLiteral("\u00e9\u00e9\u00e9\u00e9\u00e9"), none, none, true, ""},
        {1, 1, 1, none, QStringLiteral("\u65e5"), none, true, ""},
        {1, 1, 1, none, QStringLiteral("elevenchars"), none, true, ""},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), false, "|||    ||"},
        {7, 8, 9, QStringLiteral("z"), QStringLiteral("\u00fc"), QStringLiteral("\u65e5"), false,
         "7|8|9.00|z   |\u00fc|\u65e5"},
    };
    std::vector<std::pair<QVariantList, bool>> rows;
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        rows.push_back({{int(i), c.Small, c.Int, c.Price, c.Fixed, c.Latin, c.Raw}, c.Refused});
    }
    InsertEach(QStringLiteral("INSERT INTO T_Narrow (C_ID, C_Small, C_Int, C_Price, C_Fixed, C_Latin, C_Raw) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
               rows);

    TFbTransaction read(FDb, true);
    // Joining with NULL gives NULL in SQL, so each column is replaced by an empty text first. For
    // C_Fixed the result still has the column's fixed length, which is why the row of NULLs shows
    // four spaces there.
    auto back = Open(QStringLiteral("SELECT C_ID, COALESCE(C_Small, '') || '|' || COALESCE(C_Int, '') || '|' || "
                                    "COALESCE(C_Price, '') || '|' || COALESCE(C_Fixed, '') || '|' || "
                                    "COALESCE(C_Latin, '') || '|' || COALESCE(C_Raw, '') AS C_Row, "
                                    "OCTET_LENGTH(C_Fixed) AS C_FixedBytes FROM T_Narrow ORDER BY C_ID"),
                     read, read, false);
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].Refused)
            continue;
        ASSERT_FALSE(back->Eof()) << "case " << i;
        EXPECT_EQ(back->FieldByName(QStringLiteral("C_ID")).AsInteger(), int(i));
        EXPECT_EQ(back->FieldByName(QStringLiteral("C_Row")).AsString(), QString::fromUtf8(cases[i].Stored))
            << "case " << i;
        // The column pads to its length in characters, not in the bytes the parameter holds.
        const TqxField& bytes = back->FieldByName(QStringLiteral("C_FixedBytes"));
        // Takes the fourth part of the joined row, with its padding. "éé€€" is four characters but
        // 2 + 2 + 3 + 3 = 10 bytes, while "ab" padded to four characters is 4 bytes.
        const QString fixed = QString::fromUtf8(cases[i].Stored).section(u'|', 3, 3);
        // The joined text shows four spaces for a NULL as well, so the case's own value decides
        // whether a length of 0 is expected.
        EXPECT_EQ(bytes.IsNull() ? 0 : bytes.AsInteger(), cases[i].Fixed.isNull() ? 0 : fixed.toUtf8().size())
            << "case " << i;
        back->Next();
    }
    EXPECT_TRUE(back->Eof());
}

TEST_F(FbDataSetTest, ClientErrorsCarryTheirCodes)
{
    TFbTransaction t(FDb);
    t.Start();
    try {
        t.ExecuteImmediate(QStringLiteral("INSERT INTO T_Item (C_ID) VALUES (NULL)"));
        // Reached only if the insert goes through. FAIL records the failure and returns from the
        // test without throwing, so the handler below does not run for it.
        FAIL() << "a NULL key was accepted";
    } catch (const EFbError& e) {
        EXPECT_NE(e.ErrorCode(), 0);
        // A broken NOT NULL rule is an error of the statement, and a caller must be able to tell
        // it from a connection that is gone.
        EXPECT_FALSE(e.IsLostConnection());
        EXPECT_FALSE(e.Message().isEmpty());
    }
    // A database object of its own takes the failed connection, so the fixture's stays connected.
    TFbDatabase missing;
    try {
        missing.Connect(FDir.filePath(QStringLiteral("none.fdb")), TestSupport::EmbeddedUser, QString(),
                        QStringLiteral("UTF8"));
        FAIL() << "a missing file opened";
    } catch (const EFbError& e) {
        EXPECT_TRUE(e.HasErrorCode(335544344L)) << e.Message().toStdString();  // I/O error
    }
}

}  // namespace
