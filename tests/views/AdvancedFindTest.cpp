// The advanced find panel over a real data file: the rows its conditions find are the rows a scan of every row in
// C++ finds (texts with quotes, wildcards and backslashes, both combinations, days), the ";" patterns of
// abbreviation columns, the prompts, a failing search, and the recent search texts across panels.
#include "AdvancedFindForm.h"

#include "FirebirdFileFixture.h"
#include "TestSupport.h"

#include "Contact.h"
#include "Event.h"
#include "KdDataGatewayBase.h"
#include "ViewsRegistration.h"
#include "qxDateEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

using TqxUtils::InvalidID;

// The columns offered: one group of texts, one of dates.
class TFieldProvider : public IFindFieldInfoProvider {
public:
    explicit TFieldProvider(QStringList ATextColumns) : FTextColumns(std::move(ATextColumns)) {}
    // Replaces the whole list. Any kind other than fdkText gets the creation time, the column the
    // fixture fills with known days.
    void GetFindFieldInfos(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields) override
    {
        AFields = AKind == fdkText ? TFindFieldInfoDynArray{{"Texts", FTextColumns}}
                                   : TFindFieldInfoDynArray{{"Created", {"C_CreationTime"}}};
    }

private:
    QStringList FTextColumns;
};

// Runs the condition against one table and keeps the keys found.
class TTableExecutor : public IFindExecutor {
public:
    explicit TTableExecutor(QString ATable) : FTable(std::move(ATable)) {}
    // Uses the finished SQL and ignores the structured condition and the builder. The number
    // returned is what the form later gives as its record count.
    int ExecuteFind(const QString& AConditionSQL, const TFindCondition&, const TFindConditionBuilder&) override
    {
        // Thrown before LastSQL and Keys are touched, so both still describe the previous search
        // after a failure.
        if (Fail)
            throw EqxDBException(QStringLiteral("the server went away"));
        LastSQL = AConditionSQL;
        Keys.clear();
        QString sql = QStringLiteral("SELECT C_ID FROM %1 WHERE C_DeletedFlag = 0").arg(FTable);
        // An empty condition stands for no restriction, and "AND ()" would be invalid SQL. The
        // parentheses are needed for conditions joined by OR: without them "deleted = 0 AND a OR
        // b" would also admit deleted rows that fulfil b.
        if (!AConditionSQL.isEmpty())
            sql += QStringLiteral(" AND (%1)").arg(AConditionSQL);
        for (IDataSetSourcePtr rows = TKdDataGateway::GetConn().ExecuteReader(sql); !rows->Eof(); rows->Next())
            Keys << rows->Fields()[0].AsInteger();
        std::sort(Keys.begin(), Keys.end());
        return int(Keys.size());
    }
    void NewSearch() override { Keys.clear(); }

    QList<int> Keys;
    QString LastSQL;
    bool Fail = false;

private:
    QString FTable;
};

// The copy in memory of what was written to the table. The predicates of the tests run over these
// rows, which gives an expectation that does not depend on the SQL being tested.
struct TRow {
    int Key;
    QString Subject;
    QString Location;
    TDateTime Created;
};

class AdvancedFindFixture : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        File().Open(CopyOfNewFile("find.tcfw"), QString());
        // The texts come in near pairs. An unescaped "a_b" would also match "axb test", an
        // unescaped "50%" also "50 percent", and "back\slash" must not be taken for "backslash".
        // The months spread the rows over January, February and March, two rows each.
        const struct {
            const char* Subject;
            const char* Location;
            int Month;
        } events[] = {{"Meet O'Brien", "", 1}, {"o'brien again", "Room 50%", 2}, {"50 percent", "", 3},
                      {"a_b test", "", 1},     {"axb test", "back\\slash", 2},   {"backslash", "", 3}};
        for (const auto& e : events) {
            TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
            event->SetName(e.Subject);
            event->SetPlace(e.Location);
            event->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
            event->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
            event->Save();
            // The 10th of the month at 15:30. The time of day is there on purpose: a comparison
            // with a bare date, which means midnight, would miss these rows on their own day.
            const TDateTime created = EncodeDateTime(2024, e.Month, 10, 15, 30, 0, 0);
            // Overwrites the creation time after Save, so that the rows have known days instead of
            // the moment the test ran.
            TKdDataGateway::GetConn().ExecuteNonQueryInTrans(
                QStringLiteral("UPDATE T_Event SET C_CreationTime = %1 WHERE C_ID = %2")
                    .arg(TKdDataGateway::GetConn().DateTimeToSQL(created))
                    .arg(event->Key()));
            Rows.append({event->Key(), e.Subject, e.Location, created});
        }
    }
    void TearDown() override
    {
        if (TKdDBFileBase::Sole(false))
            File().TempClose();
        FinalizeViews();
        FirebirdFileFixture::TearDown();
    }

    // The keys of the rows the predicate admits, as a scan of every row finds them.
    QList<int> Expected(const std::function<bool(const TRow&)>& APredicate) const
    {
        // Sorted in the same way as the executor's Keys, so the two lists can be compared
        // directly.
        QList<int> keys;
        for (const TRow& r : Rows)
            if (APredicate(r))
                keys << r.Key;
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    QList<TRow> Rows;
};

// The C++ counterpart of a "contains" condition over the two text columns: one of them has to
// match, in any letter case.
bool Contains(const TRow& ARow, const QString& AText)
{
    return ARow.Subject.contains(AText, Qt::CaseInsensitive) || ARow.Location.contains(AText, Qt::CaseInsensitive);
}

// Sets every part of the condition, including the ones a case does not use, so that nothing is
// carried over from the case before on the same form.
void SetCondition(TAdvancedFindForm& AForm, TTextConditionKind ATextKind, const QString& AText,
                  TDateConditionKind ADateKind, TDateTime ADate, TConditionCombinationKind ACombination)
{
    // Entries are looked up by the enum value stored with them, which keeps the tests independent
    // of the order and wording of the list. For a missing value findData gives -1, which would
    // clear the box.
    AForm.cbTextConditionKind->setCurrentIndex(AForm.cbTextConditionKind->findData(int(ATextKind)));
    AForm.edtTextConditionValue->setEditText(AText);
    AForm.cbDateConditionKind->setCurrentIndex(AForm.cbDateConditionKind->findData(int(ADateKind)));
    // No date is a state of its own in the editor and goes through SetDateIsNull instead of
    // SetDate.
    if (TDBUtils::IsNullDate(ADate))
        AForm.edtDateConditionValue->SetDateIsNull(true);
    else
        AForm.edtDateConditionValue->SetDate(ADate);
    (ACombination == cckOr ? AForm.rbOrCondition : AForm.rbAndCondition)->setChecked(true);
}

TEST_F(AdvancedFindFixture, FindsTheRowsAScanOfEveryRowFinds)
{
    // A date without a time is midnight, and adding 1 moves it on by a day. "Later than" 1
    // February therefore has to begin at 2 February, 00:00, which is why its predicate compares
    // with feb1 + 1.
    const TDateTime feb1 = EncodeDate(2024, 2, 1);
    // "Equals" this day covers 10 January 00:00 up to but not including 11 January. It finds "Meet
    // O'Brien" and "a_b test", both created at 15:30.
    const TDateTime jan10 = EncodeDate(2024, 1, 10);
    struct TCase {
        const char* Name;
        TTextConditionKind TextKind;
        QString Text;
        TDateConditionKind DateKind;
        TDateTime Date;
        // With "test" and 1 February, cckAnd and "not earlier" leave "axb test" alone, while cckOr
        // and "earlier" give three rows: both tests and "Meet O'Brien". An empty text under cckOr
        // must drop out; if it counted as true, every row would be found.
        TConditionCombinationKind Combination;
        std::function<bool(const TRow&)> Predicate;
    };
    // The case without any condition has to stay last, because the check after the loop reads the
    // SQL of the last search.
    const std::vector<TCase> cases = {
        {"a quote, any letter case", txtckContains, "O'Brien", dtckAny, TDateUtils::NullDateTime, cckAnd,
         [](const TRow& r) { return Contains(r, "O'Brien"); }},
        {"a percent sign is no wildcard", txtckContains, "50%", dtckAny, TDateUtils::NullDateTime, cckAnd,
         [](const TRow& r) { return Contains(r, "50%"); }},
        {"an underscore is no wildcard", txtckContains, "a_b", dtckAny, TDateUtils::NullDateTime, cckAnd,
         [](const TRow& r) { return Contains(r, "a_b"); }},
        {"a backslash is itself", txtckContains, "back\\slash", dtckAny, TDateUtils::NullDateTime, cckAnd,
         [](const TRow& r) { return Contains(r, "back\\slash"); }},
        {"blanks around the text are ignored", txtckStartsWith, "  50 ", dtckAny, TDateUtils::NullDateTime, cckAnd,
         [](const TRow& r) {
             // After trimming, "50" finds "50 percent" by its subject. "Room 50%" contains the
             // digits but does not begin with them.
             return r.Subject.startsWith("50", Qt::CaseInsensitive) || r.Location.startsWith("50", Qt::CaseInsensitive);
         }},
        {"equals a whole value", txtckEquals, "BACKSLASH", dtckAny, TDateUtils::NullDateTime, cckAnd,
         [](const TRow& r) { return r.Subject.compare("backslash", Qt::CaseInsensitive) == 0; }},
        {"text and a day", txtckContains, "test", dtckLaterThanOrEquals, feb1, cckAnd,
         [&](const TRow& r) { return Contains(r, "test") && r.Created >= feb1; }},
        {"text or a day", txtckContains, "test", dtckEarlierThan, feb1, cckOr,
         [&](const TRow& r) { return Contains(r, "test") || r.Created < feb1; }},
        {"on a day, whatever its time", txtckAny, "", dtckEquals, jan10, cckAnd,
         [&](const TRow& r) { return r.Created >= jan10 && r.Created < jan10 + 1; }},
        {"either with no text is the day alone", txtckContains, "", dtckLaterThan, feb1, cckOr,
         [&](const TRow& r) { return r.Created >= feb1 + 1; }},
        {"no condition finds every row", txtckContains, "", dtckAny, TDateUtils::NullDateTime, cckAnd,
         [](const TRow&) { return true; }},
    };
    // The form is given the addresses of the provider and the executor. Both are declared before
    // it and so are destroyed after it.
    TFieldProvider fields({"C_Subject", "C_Location"});
    TTableExecutor executor("V_Event");
    TAdvancedFindForm form(nullptr);
    form.Initialize(AsInfoClass(TEvent::ClassType()), &fields, QString(), &executor);
    for (const TCase& c : cases) {
        SetCondition(form, c.TextKind, c.Text, c.DateKind, c.Date, c.Combination);
        form.FindNow();
        EXPECT_EQ(executor.Keys, Expected(c.Predicate)) << c.Name << ": " << executor.LastSQL.toStdString();
        EXPECT_EQ(form.FindResultRecordCount(), executor.Keys.size()) << c.Name;
        EXPECT_EQ(form.FindState(), fsSearchCompleted) << c.Name;
    }
    // The last case has no condition, and the form passes that on as an empty string, not as an
    // expression that is true for every row.
    EXPECT_TRUE(executor.LastSQL.isEmpty());
}

TEST_F(AdvancedFindFixture, MatchesAbbreviationValuesByTheirSemicolons)
{
    struct TContactRow {
        const char* FullName;
        const char* Abbr;
    };
    // An abbreviation column holds several values, each between semicolons. "cs" is the second
    // value of ";zs;cs;" and must be found as a beginning all the same. As a whole value, "zs" is
    // in ";zs;cs;" but not in ";zsh;".
    const TContactRow contacts[] = {{"Zhang San", ";zs;cs;"}, {"Zhao Sheng", ";zsh;"}, {"Li Si", ";ls;"}};
    QMap<QString, int> keys;
    for (const TContactRow& c : contacts) {
        TDomainPtr<TContact> contact = TDomainObject::Create<TContact>();
        contact->SetFullName(c.FullName);
        contact->Save();
        // Written after Save, so that the column holds exactly these values, whatever saving put
        // there.
        TKdDataGateway::GetConn().ExecuteNonQueryInTrans(
            QStringLiteral("UPDATE T_Contact SET C_FullNameAbbr = %1 WHERE C_ID = %2")
                .arg(TKdDataGateway::GetConn().StrToSQL(c.Abbr))
                .arg(contact->Key()));
        keys[c.FullName] = contact->Key();
    }
    const struct {
        TTextConditionKind Kind;
        const char* Text;
        QStringList Found;
    } cases[] = {
        {txtckStartsWith, "ZS", {"Zhang San", "Zhao Sheng"}},
        {txtckStartsWith, "cs", {"Zhang San"}},
        {txtckEquals, "zs", {"Zhang San"}},
        {txtckEquals, "zsh", {"Zhao Sheng"}},
        // A wildcard of the user's matches itself in the pattern too.
        {txtckStartsWith, "z_", {}},
    };
    // Both columns are searched, but none of the full names begins with or equals "zs", "cs" or
    // "zsh", so those hits come from the abbreviations. As a wildcard, "z_" would match "Zh" in
    // the name as well as "zs" in the abbreviation.
    TFieldProvider fields({"C_FullName", "C_FullNameAbbr"});
    TTableExecutor executor("V_Contact");
    TAdvancedFindForm form(nullptr);
    form.Initialize(AsInfoClass(TContact::ClassType()), &fields, QString(), &executor);
    for (const auto& c : cases) {
        SetCondition(form, c.Kind, c.Text, dtckAny, TDateUtils::NullDateTime, cckAnd);
        form.FindNow();
        QList<int> expected;
        for (const QString& name : c.Found)
            expected << keys[name];
        std::sort(expected.begin(), expected.end());
        // As vectors: comparing two empty QList<int> hands memcmp a null pointer (Qt 6.4).
        EXPECT_EQ(std::vector<int>(executor.Keys.begin(), executor.Keys.end()),
                  std::vector<int>(expected.begin(), expected.end()))
            << c.Text << ": " << executor.LastSQL.toStdString();
    }
}

TEST_F(AdvancedFindFixture, PromptsFollowTheSearchAndAFailureEndsIt)
{
    TFieldProvider fields({"C_Subject"});
    TTableExecutor executor("V_Event");
    TAdvancedFindForm form(nullptr);
    // Before Initialize the panel has no record type, fields or executor, and shows no prompt.
    EXPECT_EQ(form.FindState(), fsNoInit);
    EXPECT_TRUE(form.pnlPrompt->text().isEmpty());
    // The third argument is put into the text box as a first search text but is not searched for:
    // the state stays fsNewSearch until FindNow is called.
    form.Initialize(AsInfoClass(TEvent::ClassType()), &fields, "brien", &executor);
    EXPECT_EQ(form.FindState(), fsNewSearch);
    EXPECT_EQ(form.edtTextConditionValue->currentText(), "brien");
    EXPECT_EQ(form.pnlPrompt->text(), " Specify search criteria and click 'Find Now' to start search.");
    // "brien" is in "Meet O'Brien" and "o'brien again". The searches that follow find one row and
    // none, which covers the singular, plural and empty wording of the prompt.
    form.FindNow();
    EXPECT_EQ(form.pnlPrompt->text(), " Search is complete. 2 records were found.");
    form.edtTextConditionValue->setEditText("again");
    form.FindNow();
    EXPECT_EQ(form.pnlPrompt->text(), " Search is complete. 1 record was found.");
    form.edtTextConditionValue->setEditText("nothing like it");
    form.FindNow();
    EXPECT_EQ(form.pnlPrompt->text(), " Search is complete. No records were found matching your query.");

    executor.Fail = true;
    // The exception passes through FindNow to the caller, yet the state must not stay at
    // searching; it ends as completed, like a search that succeeded.
    EXPECT_THROW(form.FindNow(), EqxDBException);
    EXPECT_EQ(form.FindState(), fsSearchCompleted);
    executor.Fail = false;

    form.NewSearch();
    EXPECT_EQ(form.FindState(), fsNewSearch);
    EXPECT_EQ(form.FindResultRecordCount(), 0);
    form.ClearCondition();
    // Read back from the controls: clearing returns to "contains" with an empty text and to any
    // date, not to a state without a text kind.
    const TFindCondition cleared = form.GetFindCondition();
    EXPECT_EQ(cleared.TextConditionKind, txtckContains);
    EXPECT_TRUE(cleared.TextConditionValue.isEmpty());
    EXPECT_EQ(cleared.DateConditionKind, dtckAny);
    EXPECT_TRUE(TDBUtils::IsNullDate(cleared.DateConditionValue));
    // The value editors show only for a kind that takes a value.
    EXPECT_TRUE(form.edtTextConditionValue->isVisibleTo(&form));
    EXPECT_FALSE(form.edtDateConditionValue->isVisibleTo(&form));
}

TEST_F(AdvancedFindFixture, RecentSearchTextsOutliveThePanel)
{
    TFieldProvider fields({"C_Subject"});
    TTableExecutor executor("V_Event");
    {
        // The inner block destroys this form before the next one is made, so the texts cannot come
        // from a panel that is still alive.
        TAdvancedFindForm form(nullptr);
        form.Initialize(AsInfoClass(TEvent::ClassType()), &fields, QString(), &executor);
        // The third text is trimmed and equals the first apart from letter case. It takes the
        // place of "O'Brien" and moves to the front, so three searches leave two entries, the
        // latest first.
        for (const char* text : {"O'Brien", "test", " o'brien "}) {
            form.edtTextConditionValue->setEditText(text);
            form.FindNow();
        }
        EXPECT_EQ(form.RecentFindTexts(), QStringList({"o'brien", "test"}));
    }
    TAdvancedFindForm again(nullptr);
    // This form is not initialized and still has the texts. The exact comparison also requires
    // that the searches of other tests leave nothing in the list.
    EXPECT_EQ(again.RecentFindTexts(), QStringList({"o'brien", "test"}));
}

}  // namespace
