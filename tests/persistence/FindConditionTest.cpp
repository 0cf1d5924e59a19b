// Search conditions: their SQL and filter forms, the rows they find in a real embedded database file (texts with
// quotes, wildcards, backslashes and other scripts; calendar days of time stamps), and the searchable groups.
#include "EmbeddedRecordsFixture.h"
#include "InfoObjectBase.h"
#include "KdDataMapperBase.h"
#include "KdFind.h"
#include "qxDomainBase.h"
#include "qxFind.h"
#include "qxStrings.h"

namespace {

TDateTime Day(int y, int m, int d) { return EncodeDate(y, m, d); }

// Runs each case through both renderings of one condition, as the database and the data-set filter
// have different escaping rules.
TEST(FindConditionText, IsWrittenForTheDatabaseAndForADataSetFilter)
{
    struct TCase {
        const char* Name;
        QStringList Fields;
        TTextConditionKind Kind;
        QString Text;
        QString Sql;
        QString Filter;
    };
    // SQL marks literal wildcards with a backslash and names it in ESCAPE, so "50%" becomes
    // '%50\%%'. The filter doubles them instead: '%50%%%' is a leading wildcard, "50", a literal
    // percent and a closing wildcard. A backslash in the text is therefore doubled for SQL but
    // left single in the filter. "Equals" uses = and has no wildcards, so its percent stays as it
    // is and only the quote is doubled. The Any kind gives empty text in both forms.
    const std::vector<TCase> cases = {
        // In SQL the database upper-cases both sides; in a filter the filter does.
        {"contains over two columns",
         {"C_Title", "C_Content"},
         txtckContains,
         "50%",
         R"(UPPER(C_Title) LIKE UPPER('%50\%%') ESCAPE '\' OR UPPER(C_Content) LIKE UPPER('%50\%%') ESCAPE '\')",
         "UPPER(C_Title) LIKE '%50%%%' OR UPPER(C_Content) LIKE '%50%%%'"},
        {"starts with",
         {"C_Title"},
         txtckStartsWith,
         "a_b",
         R"(UPPER(C_Title) LIKE UPPER('a\_b%') ESCAPE '\')",
         "UPPER(C_Title) LIKE 'A__B%'"},
        {"equals",
         {"C_Title"},
         txtckEquals,
         "o'brien%",
         "UPPER(C_Title) = UPPER('o''brien%')",
         "UPPER(C_Title) = 'O''BRIEN%'"},
        {"backslash",
         {"C_Title"},
         txtckContains,
         "c:\\",
         R"(UPPER(C_Title) LIKE UPPER('%c:\\%') ESCAPE '\')",
         R"(UPPER(C_Title) LIKE '%C:\%')"},
        {"any", {"C_Title", "C_Content"}, txtckAny, "x", "", ""},
    };
    // The connection is not opened: turning a condition into text needs the object but no
    // database.
    TqxFIBConnection conn;
    for (const TCase& c : cases) {
        const TFindTextCondition condition(conn, c.Fields, c.Kind, c.Text);
        EXPECT_EQ(condition.AsSQL(), c.Sql) << c.Name;
        EXPECT_EQ(condition.AsFilter(), c.Filter) << c.Name;
    }
    // Field names go into the SQL unquoted, so one that is not a plain column name must raise an
    // exception instead of becoming part of the statement.
    EXPECT_THROW(TFindTextCondition(conn, {"C_Title) OR (1=1"}, txtckContains, "x").AsSQL(), EqxDBException);
}

// A time stamp carries a time of day, so day conditions are written as bounds at midnight, and a
// time anywhere within the day counts as that day.
TEST(FindConditionDate, ComparesByCalendarDay)
{
    struct TCase {
        TDateConditionKind Kind;
        TDateTime Date;
        QString Sql;
    };
    // "Earlier than or equal" to 5 March turns into "before 6 March", which keeps 14:30 on the
    // 5th. "Later than" 29 February 2024 starts at 1 March, and "equals" 31 December runs up to 1
    // January of the next year, so the next day is found across month and year ends. For 3000000.0
    // the bound is written as NULL, and a comparison with NULL is true for no row.
    const std::vector<TCase> cases = {
        {dtckEarlierThan, Day(2024, 3, 5), "C_Start < '2024-03-05 00:00:00'"},
        {dtckEarlierThanOrEquals, Day(2024, 3, 5), "C_Start < '2024-03-06 00:00:00'"},
        {dtckLaterThan, Day(2024, 2, 29), "C_Start >= '2024-03-01 00:00:00'"},
        {dtckLaterThanOrEquals, Day(2024, 3, 5), "C_Start >= '2024-03-05 00:00:00'"},
        {dtckEquals, Day(2024, 12, 31), "(C_Start >= '2024-12-31 00:00:00') AND (C_Start < '2025-01-01 00:00:00')"},
        {dtckAny, Day(2024, 3, 5), ""},
        {dtckLaterThan, 3000000.0, "C_Start >= NULL"},
    };
    TqxFIBConnection conn;
    for (const TCase& c : cases)
        EXPECT_EQ(TFindDateCondition(conn, {"C_Start"}, c.Kind, c.Date).AsSQL(), c.Sql) << int(c.Kind);
    // With several columns the condition is repeated for each and joined by OR, so one matching
    // column is enough.
    EXPECT_EQ(TFindDateCondition(conn, {"C_Start", "C_End"}, dtckEarlierThan, Day(2024, 3, 5)).AsSQL(),
              "C_Start < '2024-03-05 00:00:00' OR C_End < '2024-03-05 00:00:00'");
}

// No parts give empty text, one part stands bare, and several are each put in brackets. The
// brackets matter because a part can contain OR itself, and AND binds more tightly than OR in SQL.
TEST(FindConditionComposite, WrapsEachPartOnlyWhenThereAreSeveral)
{
    TqxFIBConnection conn;
    TFindConditionComposite composite(conn, cckOr);
    EXPECT_EQ(composite.AsSQL(), "");
    composite.AddSimpleCondition("A = 1");
    EXPECT_EQ(composite.AsSQL(), "A = 1");
    composite.AddTextCondition({"C_Title"}, txtckEquals, "b");
    // The composite takes ownership of a ready-made condition, and it is numbered with those made
    // by the Add helpers.
    composite.AddCondition(std::make_unique<TSimpleFindCondition>("C = 3"));
    EXPECT_EQ(composite.AsSQL(), "(A = 1) OR (UPPER(C_Title) = UPPER('b')) OR (C = 3)");
    composite.Clear();
    EXPECT_EQ(composite.Count(), 0);
    EXPECT_EQ(TFindUtils::CombineCondition(cckAnd, "A", "B"), "(A) AND (B)");
}

TEST(FindUtils, PickListsCarryTheirKindsAndGroupIndexes)
{
    TStringList list;
    TFindUtils::FillConditionKindList(fdkDateTime, list);
    EXPECT_EQ(list.ToStringList(), (QStringList{"[Any]", "Earlier than", "Earlier than or equal to", "Later than",
                                                "Later than or equal to", "Equal to"}));
    // Goes from kind to list position and back, as a dialog does when it preselects an entry and
    // later reads the choice.
    EXPECT_EQ(TFindUtils::GetDateConditionKind(list, TFindUtils::IndexOfDateConditionKind(list, dtckLaterThan)),
              dtckLaterThan);
    TFindUtils::FillTextConditionKindList(list);
    // The list held six date entries before, so a count of 4 also shows that filling replaces the
    // old entries.
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Get(TFindUtils::IndexOfTextConditionKind(list, txtckStartsWith)), "Starts with");
    // A value outside the named kinds gives an empty name instead of failing.
    EXPECT_EQ(TFindUtils::GetTextConditionKindName(TTextConditionKind(17)), "");

    TFindFieldInfoDynArray groups;
    TFindUtils::AddFindFieldInfoToArray(groups, "Title", "C_Title");
    TFindUtils::AddFindFieldInfoToArray(groups, "Body", "C_Content");
    TFindUtils::FillFindFieldList(groups, list);
    EXPECT_EQ(list.ToStringList(), (QStringList{"Title", "Body"}));
    // Row 1 of the list is mapped back to its entry in groups, and through that to the columns to
    // search.
    EXPECT_EQ(groups[TFindUtils::GetFindFieldInfoIndex(list, 1)].FieldNames, QStringList{"C_Content"});
}

TEST(KdFindUtils, LeaveOutColumnsThatAreNeverSearched)
{
    // The lower-case "c_guid" is left out too, so the excluded names are matched ignoring case.
    EXPECT_EQ(TKdFindUtils::GetFindableTextFieldNames({"C_Title", "c_guid", "C_Settings"}), QStringList{"C_Title"});
    // The same column is kept when it is the only one given.
    EXPECT_EQ(TKdFindUtils::GetFindableTextFieldNames({"C_GUID"}), QStringList{"C_GUID"});
    EXPECT_EQ(TKdFindUtils::GetFindableDateFieldNames({"C_FormBounds"}), QStringList{});
}

// Empty domain classes; the tests need just their class types, through which the columns of T_Note
// and T_Contact are looked up.
class TNote : public TDomainObject {
    QX_DOMAIN_OBJECT
};
QX_DEFINE_DOMAIN_CLASS(TNote, TDomainObject)

class TContact : public TDomainObject {
    QX_DOMAIN_OBJECT
};
QX_DEFINE_DOMAIN_CLASS(TContact, TDomainObject)

TqxConnectionBase* GConnection = nullptr;

// Adds to the embedded database a connection getter for code that asks for the current connection,
// and helpers that run one condition as a query and as a filter, both returning the C_ID keys so
// the results can be compared directly.
class FindConditionDatabaseTest : public TEmbeddedRecordsTest {
protected:
    void SetUp() override
    {
        TEmbeddedRecordsTest::SetUp();
        GConnection = &FConn;
        // The lambda captures nothing and reads the global at call time, so GConnection must be
        // set while the getter is in use.
        SetKdConnectionGetter([] { return GConnection; });
    }
    void TearDown() override
    {
        // The hook is shared by the whole process; without the reset, a contact class set by one
        // test would change the groups seen by the next.
        TInfoObject::Hooks().ContactClass = nullptr;
        // The getter and the pointer are withdrawn before the base teardown, so that FConn cannot
        // be reached through them afterwards.
        SetKdConnectionGetter({});
        GConnection = nullptr;
        TEmbeddedRecordsTest::TearDown();
    }

    // Values must follow the table's column order, because the statement names no columns. Null
    // variants are written as NULL here and the others become literals through VarToSQL.
    void Insert(const QString& table, const QVariantList& values)
    {
        QStringList literals;
        for (const QVariant& v : values)
            literals << (v.isNull() ? QStringLiteral("NULL") : FConn.VarToSQL(v));
        // Both parts go in through a single arg call, so percent signs in a literal such as
        // '100%_sure' are not taken for placeholders.
        FConn.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, literals.join(", ")));
    }

    // The condition must not be empty, since WHERE would then be followed directly by ORDER BY;
    // the Any kinds, which render as empty text, cannot be passed. The ordering lets the keys be
    // compared as a list.
    QList<int> KeysWhere(const QString& condition)
    {
        QList<int> keys;
        IDataSetSourcePtr rows = FConn.ExecuteReader("SELECT C_ID FROM T_Note WHERE " + condition + " ORDER BY C_ID");
        for (; !rows->Eof(); rows->Next())
            keys << rows->Fields()[0].AsInteger();
        return keys;
    }

    // Replaces the filter of the previous call and leaves the new one switched on, so one data set
    // can serve a whole series of cases. Keys come in the data set's own order, which the callers'
    // queries sort by C_ID.
    static QList<int> KeysFiltered(TqxDataSet& ds, const QString& filter)
    {
        ds.SetFilter(filter);
        ds.SetFiltered(true);
        QList<int> keys;
        for (ds.First(); !ds.Eof(); ds.Next())
            keys << ds.FieldByName("C_ID").AsInteger();
        return keys;
    }
};

TEST_F(FindConditionDatabaseTest, TextConditionsFindTheRowsThatHoldTheText)
{
    FConn.ExecuteNonQueryInTrans("CREATE TABLE T_Note (C_ID INTEGER NOT NULL PRIMARY KEY, C_Title VARCHAR(100), "
                                 "C_Content VARCHAR(200))");
    const QStringList titles = {"It's 50% off", "50 percent",   "a_b test", "axb test",       "C:\\Temp\\x",
                                "C:Tempx",      "Привет мир",   "ПРИВЕТ",   "日本語テキスト", "100%_sure",
                                "plain",        "x' OR '1'='1", "Straße",   "İstanbul",       "ᾳ δῳ"};
    // Keys start at 1, so titles[0] is row 1. Row 11, "plain", is the one row with content and can
    // match "50%" only through the second column. Elsewhere C_Content is NULL, and the OR between
    // the columns must still find the row by its title.
    for (int i = 0; i < titles.size(); ++i)
        Insert("T_Note", {i + 1, titles[i], i == 10 ? QVariant("all 50% of it") : QVariant()});

    struct TCase {
        const char* Name;
        TTextConditionKind Kind;
        QString Text;
        QList<int> Keys;
    };
    // The rows come in near-pairs that tell literal characters from wildcards: "50%" must not find
    // row 2, "50 percent"; "a_b" must not find row 4, "axb test"; "\temp" must not find row 6,
    // "C:Tempx". A lone "%" finds the three rows that contain one, not the whole table.
    const std::vector<TCase> cases = {
        {"percent is literal", txtckContains, "50%", {1, 11}},
        {"a quote", txtckContains, "'s 5", {1}},
        {"underscore is literal", txtckContains, "a_b", {3}},
        {"starts with underscore text", txtckStartsWith, "A_B", {3}},
        {"lone percent", txtckContains, "%", {1, 10, 11}},
        {"backslash", txtckContains, "\\temp", {5}},
        {"backslash at the end", txtckStartsWith, "c:\\", {5}},
        {"cyrillic ignoring case", txtckContains, "привет", {7, 8}},
        {"equals ignoring case", txtckEquals, "привет МИР", {7}},
        {"japanese", txtckContains, "語テ", {9}},
        {"quoted SQL stays text", txtckContains, "' OR '1'='1", {12}},
        {"starts with", txtckStartsWith, "50", {2}},
        // Letter by letter, as the database's UPPER: "ß" stays "ß" and "İ" is a letter of its own, not "I".
        {"sharp s ignoring case", txtckContains, "STRAßE", {13}},
        {"sharp s is not ss", txtckContains, "strasse", {}},
        {"dotted capital i", txtckStartsWith, "İst", {14}},
        {"dotless i is not dotted", txtckContains, "istanbul", {}},
        // Letters whose full upper case is two letters: the database maps them to one of their own.
        {"iota subscript", txtckContains, "ᾳ", {15}},
        {"starts with iota subscript", txtckStartsWith, "ᾳ Δ", {15}},
        {"equals with iota subscript", txtckEquals, "ᾳ δῳ", {15}},
    };
    // Fetched once and filtered again for each case, while the SQL form is run by the database;
    // both have to give the same keys.
    IDataSetSourcePtr all = FConn.ExecuteOffline("SELECT * FROM T_Note ORDER BY C_ID");
    for (const TCase& c : cases) {
        const TFindTextCondition condition(FConn, {"C_Title", "C_Content"}, c.Kind, c.Text);
        EXPECT_EQ(KeysWhere(condition.AsSQL()), c.Keys) << c.Name << ": " << condition.AsSQL().toStdString();
        EXPECT_EQ(KeysFiltered(all->DataSet(), condition.AsFilter()), c.Keys)
            << c.Name << ": " << condition.AsFilter().toStdString();
    }
}

// Letters whose full upper case differs from the simple one the database uses ("ß" to "SS", "ﬁ" to "FI"...): the
// query, the data-set filter and the database's own UPPER(...) LIKE UPPER(...) find the same rows for each text.
TEST_F(FindConditionDatabaseTest, QueryAndFilterFindWhatTheDatabasesUpperFinds)
{
    FConn.ExecuteNonQueryInTrans("CREATE TABLE T_Note (C_ID INTEGER NOT NULL PRIMARY KEY, "
                                 "C_Title VARCHAR(100) CHARACTER SET UTF8)");
    // Each text serves both as a row and as a search, so every text is tried against all the
    // others. The last two lie outside the Basic Multilingual Plane and take two QChars each,
    // which a case mapping working on single QChars would miss.
    const QStringList texts = {"straße", "STRASSE", "ﬁx", "FIX", "ǰ", "J̌", "ŉ", "ʼN", "ΐ", "Ϊ́", "ǅ", "ǆ",
                               "ſ",      "S",       "ı",  "İ",   "i", "µ", "Μ", "ς",  "Σ", "𐐨", "𐐀"};
    for (int i = 0; i < texts.size(); ++i)
        Insert("T_Note", {i + 1, texts[i]});
    IDataSetSourcePtr all = FConn.ExecuteOffline("SELECT * FROM T_Note ORDER BY C_ID");
    for (const QString& text : texts) {
        // The database's own answer is the yardstick here, not a hand-written list. The text goes
        // into LIKE without escaping, which works because none of the texts holds a percent sign
        // or an underscore.
        const QList<int> expected =
            KeysWhere(QStringLiteral("UPPER(C_Title) LIKE '%' || UPPER(%1) || '%'").arg(FConn.StrToSQL(text)));
        // Every text is also a row and must at least find itself; an empty list would let the
        // comparisons below agree on nothing.
        ASSERT_FALSE(expected.isEmpty()) << text.toStdString();
        for (TTextConditionKind kind : {txtckContains, txtckEquals}) {
            const TFindTextCondition condition(FConn, {"C_Title"}, kind, text);
            // "Equals" needs a yardstick of its own because "contains" finds more: "S" is
            // contained in "STRASSE" but not equal to it.
            const QList<int> wanted =
                kind == txtckContains
                    ? expected
                    : KeysWhere(QStringLiteral("UPPER(C_Title) = UPPER(%1)").arg(FConn.StrToSQL(text)));
            EXPECT_EQ(KeysWhere(condition.AsSQL()), wanted) << text.toStdString() << " " << int(kind);
            EXPECT_EQ(KeysFiltered(all->DataSet(), condition.AsFilter()), wanted)
                << text.toStdString() << " " << int(kind);
        }
    }
}

TEST_F(FindConditionDatabaseTest, DateConditionsFindTheRowsOfTheirDays)
{
    FConn.ExecuteNonQueryInTrans("CREATE TABLE T_Note (C_ID INTEGER NOT NULL PRIMARY KEY, C_Title VARCHAR(100), "
                                 "C_Start TIMESTAMP)");
    // Rows 2 and 3 fall on 5 March, one of them exactly at midnight. Row 1 is a millisecond before
    // that day and row 4 is the first moment after it, so a bound that is off by one step changes
    // the keys.
    const std::vector<TDateTime> starts = {
        EncodeDateTime(2024, 3, 4, 23, 59, 59, 999), EncodeDateTime(2024, 3, 5, 0, 0, 0, 0),
        EncodeDateTime(2024, 3, 5, 14, 30, 0, 0), EncodeDateTime(2024, 3, 6, 0, 0, 0, 0)};
    for (int i = 0; i < int(starts.size()); ++i)
        Insert("T_Note", {i + 1, i % 2 ? "odd" : "even", VarFromDateTime(starts[size_t(i)])});
    // Comparing NULL gives no match, so row 5 must be missing from every result.
    Insert("T_Note", {5, "no date", QVariant()});

    struct TCase {
        TDateConditionKind Kind;
        QList<int> Keys;
    };
    const std::vector<TCase> cases = {
        {dtckEarlierThan, {1}}, {dtckEarlierThanOrEquals, {1, 2, 3}},
        {dtckLaterThan, {4}},   {dtckLaterThanOrEquals, {2, 3, 4}},
        {dtckEquals, {2, 3}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(KeysWhere(TFindDateCondition(FConn, {"C_Start"}, c.Kind, Day(2024, 3, 5)).AsSQL()), c.Keys)
            << int(c.Kind);

    // Rows 2 and 4 are "odd" and rows 2 and 3 lie on 5 March, which leaves row 2 when both
    // conditions must hold.
    TFindConditionComposite both(FConn, cckAnd);
    both.AddTextCondition({"C_Title"}, txtckEquals, "ODD");
    both.AddDateCondition({"C_Start"}, dtckEquals, Day(2024, 3, 5));
    EXPECT_EQ(KeysWhere(both.AsSQL()), QList<int>{2});
}

TEST_F(FindConditionDatabaseTest, GroupsOfferTheTablesTextColumnsAndTheContactGroups)
{
    // C_Folders and C_Attachments are to be left out while C_SubFolders is offered, so a column is
    // excluded by its whole name and not by a part of it.
    FConn.ExecuteNonQueryInTrans("CREATE TABLE T_Note (C_ID INTEGER NOT NULL PRIMARY KEY, C_Title VARCHAR(100), "
                                 "C_Folders VARCHAR(256), C_SubFolders VARCHAR(20), C_Attachments BLOB SUB_TYPE TEXT, "
                                 "C_Content BLOB SUB_TYPE TEXT, C_Start TIMESTAMP)");
    FConn.ExecuteNonQueryInTrans("CREATE TABLE T_Contact (C_ID INTEGER NOT NULL PRIMARY KEY, "
                                 "C_FullName VARCHAR(100), C_Photos VARCHAR(100))");
    // Comes after both tables are made and before the first lookup, because the groups are built
    // from the tables' columns.
    FConn.SchemaChanged();

    const TFindFieldInfoDynArray noteGroups = TFindFieldGroupInfo::GetFindFieldGroups(TNote::ClassType(), fdkText);
    ASSERT_EQ(noteGroups.size(), 1);
    EXPECT_EQ(noteGroups[0].DisplayName, "[Any]");
    // Firebird stores unquoted identifiers in upper case, hence these spellings for names read
    // from the table.
    EXPECT_EQ(noteGroups[0].FieldNames.join(','), "C_TITLE,C_SUBFOLDERS,C_CONTENT");
    // No date group is offered, even though T_Note has the timestamp column C_Start.
    EXPECT_TRUE(TFindFieldGroupInfo::GetFindFieldGroups(TNote::ClassType(), fdkDateTime).isEmpty());

    // Until the hook names TContact as the contact class, it is treated like any other class and
    // gets the single "[Any]" group.
    EXPECT_EQ(TFindFieldGroupInfo::GetFindFieldGroups(TContact::ClassType(), fdkText).size(), 1);
    TInfoObject::Hooks().ContactClass = TContact::ClassType();
    const TFindFieldInfoDynArray contactGroups =
        TFindFieldGroupInfo::GetFindFieldGroups(TContact::ClassType(), fdkText);
    QStringList names;
    for (const TFindFieldInfo& g : contactGroups)
        names << g.DisplayName;
    EXPECT_EQ(names, (QStringList{"[Any]", "Name Fields", "Company Fields", "Address Fields", "Phone Fields",
                                  "E-mail Fields", "Web Page Fields", "IM Address Fields"}));
    EXPECT_EQ(contactGroups[0].FieldNames, QStringList{"C_FULLNAME"});
    // These names are in mixed case and T_Contact has no such columns, so the special contact
    // groups are fixed lists, unlike "[Any]", which is read from the table.
    EXPECT_EQ(contactGroups[5].FieldNames, (QStringList{"C_Email", "C_Email2", "C_Email3", "C_Email4"}));
    EXPECT_TRUE(TContactFieldGroupInfo::GetFindFieldGroups(fdkDateTime).isEmpty());
}

}  // namespace
