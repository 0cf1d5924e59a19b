// SQL literals, LIKE patterns, order clauses and script splitting: the one literal builder of the system.

#include "qxDB.h"
#include "qxFIBDB.h"
#include "qxXmlSerializer.h"

#include <QLocale>
#include <cfloat>
#include <gtest/gtest.h>

namespace {

// One row of the table below. The literal is made by a callable, not stored as text, so it is
// built inside the loop, against the connection the test owns.
struct TLiteralCase {
    const char* Name;
    std::function<QString(TqxConnectionBase&)> Make;
    QString Expected;
};

TEST(SqlLiterals, AreWrittenInTheConnectionsForms)
{
    // No test here opens a database: the literals come from the connection object alone.
    TqxFIBConnection conn;
    // A double is written as a plain decimal where that reads back exactly enough, otherwise as a
    // whole number times a power of two. 0x1.8p+1000 is 1.5 * 2^1000, which is 6755399441055744 *
    // 2^948, and 1/3 becomes 6004799503160661 * 2^-54. The null id is the smallest int, spelled
    // -2147483647 - 1 because 2147483648 does not fit an int. Note that a null id or date gives
    // NULL while an empty variant gives an empty text. In LIKE patterns SQL escapes with a
    // backslash; a data set filter doubles the wildcard and leaves the backslash as it is.
    const std::vector<TLiteralCase> cases = {
        {"null id", [](TqxConnectionBase& c) { return c.IDToSQL(-2147483647 - 1); }, "NULL"},
        {"negative id", [](TqxConnectionBase& c) { return c.IDToSQL(-5); }, "-5"},
        {"quote doubled", [](TqxConnectionBase& c) { return c.StrToSQL("O'Brien"); }, "'O''Brien'"},
        {"float whole", [](TqxConnectionBase& c) { return c.FloatToSQL(7); }, "7.0"},
        {"float keeps every digit", [](TqxConnectionBase& c) { return c.FloatToSQL(3.14159); }, "3.14159"},
        {"float huge", [](TqxConnectionBase& c) { return c.FloatToSQL(0x1.8p+1000); },
         "(CAST(6755399441055744 AS DOUBLE PRECISION)*POWER(2E0,948))"},
        {"float with many digits", [](TqxConnectionBase& c) { return c.FloatToSQL(-0.1); }, "-0.1"},
        {"float beyond decimal exactness", [](TqxConnectionBase& c) { return c.FloatToSQL(1.0 / 3.0); },
         "(CAST(6004799503160661 AS DOUBLE PRECISION)*POWER(2E0,-54))"},
        {"currency four decimals", [](TqxConnectionBase& c) { return c.CurrToSQL(12.34567); }, "12.3457"},
        {"currency whole", [](TqxConnectionBase& c) { return c.CurrToSQL(2); }, "2.0"},
        {"bool", [](TqxConnectionBase& c) { return c.BoolToSQL(true) + c.BoolToSQL(false); }, "10"},
        {"date-time", [](TqxConnectionBase& c) { return c.DateTimeToSQL(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)); },
         "'2024-03-05 14:07:09'"},
        {"date-time with milliseconds",
         [](TqxConnectionBase& c) { return c.DateTimeToSQL(EncodeDateTime(2024, 3, 5, 14, 7, 9, 250)); },
         "'2024-03-05 14:07:09.250'"},
        {"null date", [](TqxConnectionBase& c) { return c.DateTimeToSQL(3000000.0); }, "NULL"},
        {"like for SQL", [](TqxConnectionBase& c) { return c.StrToLikeCondition("50%_off", cpSQLOfDB); },
         "50\\%\\_off"},
        {"like for SQL escapes the escape",
         [](TqxConnectionBase& c) { return c.StrToLikeCondition("C:\\50%", cpSQLOfDB); }, "C:\\\\50\\%"},
        {"like for a filter", [](TqxConnectionBase& c) { return c.StrToLikeCondition("50%_off\\", cpFilterOfDataSet); },
         "50%%__off\\"},
        {"variant null", [](TqxConnectionBase& c) { return c.VarToSQL(QVariant()); }, ""},
        {"variant text", [](TqxConnectionBase& c) { return c.VarToSQL(QStringLiteral("it's")); }, "'it''s'"},
        {"variant large", [](TqxConnectionBase& c) { return c.VarToSQL(qint64(1) << 40); }, "1099511627776"},
        {"variant bool", [](TqxConnectionBase& c) { return c.VarToSQL(true); }, "1"},
        {"top clause", [](TqxConnectionBase& c) { return c.GetTopClause(); }, "FIRST"},
    };
    for (const TLiteralCase& c : cases)
        EXPECT_EQ(c.Make(conn), c.Expected) << c.Name;
}

TEST(SqlLiterals, IgnoreTheUsersDecimalSeparator)
{
    // The default locale belongs to the whole process, so it is kept here and put back at the end.
    // The checks in between are EXPECTs, which do not return early, so the restoring line is
    // reached.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TqxFIBConnection conn;
    EXPECT_EQ(conn.FloatToSQL(2), QStringLiteral("2.0"));
    EXPECT_EQ(conn.FloatToSQL(0.5), QStringLiteral("0.5"));
    // This also proves that the German comma was in force during the two checks above, which would
    // otherwise pass under any locale with a decimal point.
    EXPECT_EQ(QLocale().toString(0.5), QStringLiteral("0,5")) << "the process-wide settings stay as they were";
    QLocale::setDefault(before);
}

struct TOrderCase {
    const char* Sql;
    const char* Sort;
    const char* Expected;
};

TEST(SortInfo, ReplacesOnlyTheStatementsOrderClause)
{
    // The new order may come with or without its leading ORDER BY. Cutting the old clause leaves
    // the blank before it, and the new clause brings its own, hence the two blanks in the results;
    // a statement that had no clause gets only one. In the last row the inner ORDER BY C_X stays
    // and only the outer, lower-case one is replaced.
    const std::vector<TOrderCase> cases = {
        {"SELECT * FROM T_Event ORDER BY C_ID", " ORDER BY C_Name", "SELECT * FROM T_Event  ORDER BY C_Name"},
        {"SELECT * FROM T_Event ORDER BY C_ID", "C_Name DESC", "SELECT * FROM T_Event  ORDER BY C_Name DESC"},
        {"SELECT * FROM T_Event", "", "SELECT * FROM T_Event"},
        // A column whose name holds the word, a quoted text and a sub-query are not the clause.
        {"SELECT C_Order FROM T_Task ORDER BY C_Order", "C_ID", "SELECT C_Order FROM T_Task  ORDER BY C_ID"},
        {"SELECT * FROM T_Task WHERE C_Order > 1", "C_ID", "SELECT * FROM T_Task WHERE C_Order > 1 ORDER BY C_ID"},
        {"SELECT * FROM T_Note WHERE C_Text = 'ORDER BY x'", "C_ID",
         "SELECT * FROM T_Note WHERE C_Text = 'ORDER BY x' ORDER BY C_ID"},
        {"SELECT * FROM T_A WHERE C_ID IN (SELECT FIRST 1 C_ID FROM T_B ORDER BY C_X) order by C_Y", "C_Z",
         "SELECT * FROM T_A WHERE C_ID IN (SELECT FIRST 1 C_ID FROM T_B ORDER BY C_X)  ORDER BY C_Z"},
    };
    for (const TOrderCase& c : cases)
        EXPECT_EQ(TDataSetSortInfo::ApplyToSQL(QString::fromUtf8(c.Sql), QString::fromUtf8(c.Sort)),
                  QString::fromUtf8(c.Expected))
            << c.Sql;

    TDataSetSortInfo sort;
    EXPECT_EQ(sort.AsSQL(), QString());
    sort.AddField(QStringLiteral("C_Name"), sdAscending);
    sort.AddField(QStringLiteral("C_StartTime"), sdDescending);
    // Ascending is SQL's default and is written without a keyword. The leading blank lets the
    // clause be appended directly to a statement.
    EXPECT_EQ(sort.AsSQL(), QStringLiteral(" ORDER BY C_Name,C_StartTime DESC"));
    EXPECT_EQ(TDataSetSortInfo::ExcludeOrderBy(QStringLiteral(" order by C_Subject DESC, C_StartTime")),
              QStringLiteral("C_Subject DESC, C_StartTime"));
}

TEST(SortInfo, TravelsThroughTheSettingsSerializerItemByItem)
{
    TDataSetSortInfo sort;
    sort.AddField(QStringLiteral("C_Name"), sdAscending);
    sort.AddField(QStringLiteral("C_StartTime"), sdDescending);
    QString xml;
    TXmlSerializer::Serialize(&sort, xml);
    EXPECT_TRUE(xml.contains(
        QStringLiteral("<TFieldSortInfo IsListItem=\"true\" FieldName=\"C_StartTime\" SortDirection=\"2\"/>")))
        << xml.toStdString();
    TDataSetSortInfo back;
    // The target starts with a field of its own, so the comparison below fails if reading appends
    // to the old items instead of replacing them.
    back.AddField(QStringLiteral("C_Old"), sdAscending);
    TXmlSerializer::Deserialize(&back, xml);
    EXPECT_EQ(back.AsSQL(), sort.AsSQL());
}

struct TSplitCase {
    const char* Script;
    QStringList Expected;
};

TEST(Scripts, SplitAtSeparatorsOutsideTextsAndComments)
{
    // Empty pieces are dropped, so ";;" yields no statement between its neighbours. A comment
    // stays with the statement that follows it. SET TERM is obeyed but not returned: after "SET
    // TERM ^ ;" the semicolons inside the trigger body no longer cut, "END^" closes the trigger,
    // and "SET TERM ; ^" is itself ended by the separator still in force.
    const std::vector<TSplitCase> cases = {
        {"INSERT INTO T VALUES (1);; INSERT INTO T VALUES (2);",
         {"INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (2)"}},
        {"INSERT INTO T VALUES ('a;b'); UPDATE T SET C = 'it''s; fine'",
         {"INSERT INTO T VALUES ('a;b')", "UPDATE T SET C = 'it''s; fine'"}},
        {"SELECT 1 FROM \"X;Y\"; -- a comment; still a comment\nSELECT 2 FROM R /* ; */",
         {"SELECT 1 FROM \"X;Y\"", "-- a comment; still a comment\nSELECT 2 FROM R /* ; */"}},
        {"SET TERM ^ ;\nCREATE TRIGGER X FOR T BEFORE INSERT AS BEGIN NEW.C = 1; END^\nSET TERM ; ^\nINSERT INTO T VALUES (3);",
         {"CREATE TRIGGER X FOR T BEFORE INSERT AS BEGIN NEW.C = 1; END", "INSERT INTO T VALUES (3)"}},
        {"  ;  ", {}},
        // A separator of more than one character, one at the script's very end, and a script ending inside a
        // text or a comment: what follows the last separator is a statement of its own.
        {"SET TERM !! ;\nSELECT 1 FROM R!!SELECT '!!' FROM R !!\nSET TERM ; !!\nSELECT 3 FROM R;",
         {"SELECT 1 FROM R", "SELECT '!!' FROM R", "SELECT 3 FROM R"}},
        {"SELECT 1 FROM R; SELECT 'a;b", {"SELECT 1 FROM R", "SELECT 'a;b"}},
        {"SELECT 1 FROM R; /* ; ", {"SELECT 1 FROM R", "/* ;"}},
        {"set term ^ ;SELECT 1 FROM R^set term ; ^", {"SELECT 1 FROM R"}},
    };
    for (const TSplitCase& c : cases)
        EXPECT_EQ(TqxConnectionBase::SplitStatements(QString::fromUtf8(c.Script)), c.Expected) << c.Script;
}

TEST(Scripts, KeyListsAreCutIntoChunksTheServerAccepts)
{
    QList<int> keys;
    // 3001 keys are two full chunks of 1500 and one key over, so both the cut between full chunks
    // and a last chunk of a single key are covered.
    for (int i = 1; i <= 3001; ++i)
        keys << i;
    const QStringList chunks = TqxConnectionBase::KeyListChunks(keys);
    // Fatal on purpose: the lines below index the list and would read past its end if there were
    // fewer chunks.
    ASSERT_EQ(chunks.size(), 3);
    // Keys are joined by commas, so a chunk holds one key more than it has commas.
    EXPECT_EQ(chunks[0].count(QLatin1Char(',')) + 1, TqxConnectionBase::MaxInListCount);
    EXPECT_TRUE(chunks[1].startsWith(QStringLiteral("1501,")));
    EXPECT_EQ(chunks[2], QStringLiteral("3001"));
    // No keys give no chunk at all, not one empty chunk, so a loop over the chunks runs no
    // statement with an empty IN list.
    EXPECT_TRUE(TqxConnectionBase::KeyListChunks({}).isEmpty());
}

}  // namespace
