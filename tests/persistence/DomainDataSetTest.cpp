// The domain data set over a real embedded database file: two-level filter, locate and find, the saved states,
// and the in-memory variant that appends records and orders them.
#include "EmbeddedRecordsFixture.h"
#include "qxDomainDataSetEx.h"

namespace {

class TItem : public TDomainObject {
    QX_DOMAIN_OBJECT
};
QX_DEFINE_DOMAIN_CLASS(TItem, TDomainObject)

// Counts what the data set's controls hear.
class TEventCounter : public TqxDataLink {
public:
    // Each comparison yields 0 or 1, so an event raises at most one of the two counters and other
    // events leave both alone.
    void DataEvent(TDataEvent event, TqxField*) override
    {
        Scrolls += event == deDataSetScroll;
        Changes += event == deDataSetChange;
    }
    int Scrolls = 0;
    int Changes = 0;
};

// A data set that tells which filter hooks ran.
class TLoggingDataSet : public TDomainDataSet {
public:
    using TDomainDataSet::TDomainDataSet;
    QStringList Log;

protected:
    void BeforeFilterChange() override { Log << QStringLiteral("before ") + DataSet().Filter(); }
    void AfterFilterChange() override { Log << QStringLiteral("after ") + DataSet().Filter(); }
};

// Gives each test a table of five named rows with keys 1 to 5, and a way to read which keys a data
// set shows.
class DomainDataSetTest : public TEmbeddedRecordsTest {
protected:
    void SetUp() override
    {
        TEmbeddedRecordsTest::SetUp();
        FConn.ExecuteNonQueryInTrans("CREATE TABLE T_Item (C_ID INTEGER NOT NULL PRIMARY KEY, C_Name VARCHAR(50), "
                                     "C_Kind INTEGER)");
        FConn.SchemaChanged();
        int key = 0;
        for (const char* name : {"alpha", "beta", "gamma", "delta", "epsilon"}) {
            ++key;
            // Odd keys get kind 1 and even keys kind 2, so C_Kind = 1 leaves 1, 3, 5 and C_Kind =
            // 2 leaves 2, 4. The expected key lists below rest on this split.
            FConn.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO T_Item VALUES (%1, %2, %3)")
                                             .arg(key)
                                             .arg(FConn.StrToSQL(name))
                                             .arg(key % 2 ? 1 : 2));
        }
    }
    // The rows are ordered by key, so stepping through them and the expected key lists run in the
    // same order, and Last() lands on key 5.
    IDataSetSourcePtr AllItems() { return FConn.ExecuteOffline("SELECT * FROM T_Item ORDER BY C_ID"); }

    // Reads the keys by walking from the first row to the end, which moves the cursor. The
    // bookmark pair puts it back, so a check of the current row after this call still sees the row
    // from before it.
    static QList<int> VisibleKeys(TDomainDataSet& ds)
    {
        QList<int> keys;
        ds.BackupBookmark();
        for (ds.First(); !ds.Eof(); ds.Next())
            keys << ds.DomainObject().Key();
        ds.RestoreBookmark();
        return keys;
    }
};

TEST_F(DomainDataSetTest, BaseAndUserFilterCombineAndTheCursorStays)
{
    struct TStep {
        const char* Name;
        bool SetsBase;
        QString Value;
        int CurrentBefore;
        QString DataSetFilter;
        bool Filtered;
        QList<int> Keys;
        int CurrentAfter;
    };
    // The steps share one data set and build on each other: the filters left by one are the start
    // of the next, so they cannot be reordered freely. "row filtered out", for instance, still has
    // C_Kind = 1 from the first step as its base. Its cursor starts on key 1, which C_ID >= 3
    // hides, so it ends on 3, the first row left.
    const std::vector<TStep> steps = {
        {"base alone", true, " C_Kind = 1\t", 3, "C_Kind = 1", true, {1, 3, 5}, 3},
        {"both", false, "C_ID > 1", 5, "(C_Kind = 1) AND (C_ID > 1)", true, {3, 5}, 5},
        {"blank user filter", false, " \t\r\n", 3, "C_Kind = 1", true, {1, 3, 5}, 3},
        {"row filtered out", false, "C_ID >= 3", 1, "(C_Kind = 1) AND (C_ID >= 3)", true, {3, 5}, 3},
        {"base clears the user filter", true, "C_ID >= 2", 3, "C_ID >= 2", true, {2, 3, 4, 5}, 3},
        {"neither", true, "", 4, "", false, {1, 2, 3, 4, 5}, 4},
    };
    TLoggingDataSet ds(AllItems(), TItem::ClassType(), true);
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Name);
        // CurrentBefore has to be a row the previous step's filter still shows, or the locate
        // fails and the test stops here.
        ASSERT_TRUE(ds.LocateKey(s.CurrentBefore));
        ds.Log.clear();
        if (s.SetsBase)
            ds.SetBaseFilter(s.Value);
        else
            ds.SetFilter(s.Value);
        EXPECT_EQ(ds.DataSet().Filter(), s.DataSetFilter);
        EXPECT_EQ(ds.Filtered(), s.Filtered);
        EXPECT_EQ(VisibleKeys(ds), s.Keys);
        EXPECT_EQ(ds.DomainObject().Key(), s.CurrentAfter);
        // One entry from each hook: a filter change runs the before and after hooks once, also
        // when the new text is blank.
        EXPECT_EQ(ds.Log.size(), 2);
    }
    EXPECT_TRUE(ds.Filter().isEmpty());

    // A filter that does not parse changes nothing.
    ds.SetBaseFilter("C_Kind = 2");
    // The column does not exist, so the combined filter cannot be built. The base filter set just
    // before stays in force and still shows keys 2 and 4.
    EXPECT_THROW(ds.SetFilter("C_Missing = 1"), EDatabaseError);
    EXPECT_TRUE(ds.Filter().isEmpty());
    EXPECT_EQ(ds.DataSet().Filter(), QStringLiteral("C_Kind = 2"));
    EXPECT_EQ(VisibleKeys(ds), (QList<int>{2, 4}));
}

TEST_F(DomainDataSetTest, LocateAndFindByKey)
{
    TDomainDataSet ds(AllItems(), TItem::ClassType(), true);
    TEventCounter counter;
    ds.DataSet().AddDataLink(&counter);
    ds.Next();
    ds.Next();
    ASSERT_EQ(ds.DomainObject().Key(), 3);
    ASSERT_TRUE(ds.IsCurrRecordKey(3));

    // The two steps to key 3 may have been counted as scrolls, so the count starts afresh.
    // Locating the row that is already current has to succeed without a scroll.
    counter.Scrolls = 0;
    EXPECT_TRUE(ds.LocateKey(3));
    EXPECT_EQ(counter.Scrolls, 0);
    // A failed locate leaves the cursor on the row it was on, here key 3.
    EXPECT_FALSE(ds.LocateKey(99));
    EXPECT_EQ(ds.DomainObject().Key(), 3);

    // FindKey only answers whether the key is there. Unlike LocateKey it does not move the cursor,
    // so after finding 5 the current row is still 3.
    EXPECT_TRUE(ds.FindKey(5));
    EXPECT_FALSE(ds.FindKey(99));
    EXPECT_EQ(ds.DomainObject().Key(), 3);
    EXPECT_EQ(ds.DomainObject().Name(), QStringLiteral("gamma"));

    // The current-row object follows the cursor.
    EXPECT_TRUE(ds.LocateKey(4));
    EXPECT_EQ(ds.DomainObject().Name(), QStringLiteral("delta"));
    ds.SetBaseFilter("C_Kind = 1");
    // Row 4 is of kind 2 and hidden by the base filter just set, so it cannot be located although
    // it was the current row a moment ago.
    EXPECT_FALSE(ds.LocateKey(4));
    // The counter is declared after the data set and so is destroyed before it; the link is taken
    // off while both still exist.
    ds.DataSet().RemoveDataLink(&counter);
}

TEST_F(DomainDataSetTest, FindOperationsFollowTheFilterTextAndNeverRaise)
{
    TDomainDataSet ds(AllItems(), TItem::ClassType(), true);
    ds.SetFilter("C_Kind = 2");
    // Turns the filter off but keeps its text. All five rows show, while the find calls below
    // still stop only at rows 2 and 4 that match the text.
    ds.SetFiltered(false);
    ASSERT_EQ(VisibleKeys(ds).size(), 5);
    // Starting from the last row shows that FindFirst searches from the top and not onward from
    // the cursor.
    ds.Last();
    EXPECT_TRUE(ds.FindFirst());
    EXPECT_EQ(ds.DomainObject().Key(), 2);
    EXPECT_TRUE(ds.FindNext());
    EXPECT_EQ(ds.DomainObject().Key(), 4);
    // Row 5 is of kind 1, so nothing matches after 4. The answer is false and the cursor stays on
    // 4.
    EXPECT_FALSE(ds.FindNext());
    EXPECT_EQ(ds.DomainObject().Key(), 4);
    EXPECT_TRUE(ds.FindPrior());
    EXPECT_EQ(ds.DomainObject().Key(), 2);
    EXPECT_TRUE(ds.FindLast());
    EXPECT_EQ(ds.DomainObject().Key(), 4);

    // A forward-only data set cannot find backwards: an answer, not an error.
    TDomainDataSet reader(FConn.ExecuteReader("SELECT * FROM T_Item ORDER BY C_ID"), TItem::ClassType(), true);
    reader.DataSet().SetFilter("C_Kind = 2");
    EXPECT_FALSE(reader.FindLast());
    EXPECT_FALSE(reader.FindPrior());
}

TEST_F(DomainDataSetTest, SavedStatesBringBackFiltersOptionsAndRow)
{
    TDomainDataSet ds(AllItems(), TItem::ClassType(), true);
    ds.SetBaseFilter("C_Kind = 1");
    ds.SetFilter("C_Name LIKE 'G%'");
    // The stored name is "gamma" in small letters, so 'G%' matches it only once this option is
    // set. The check that follows therefore also proves that the options act on a filter set
    // before them.
    ds.SetFilterOptions(foCaseInsensitive);
    ASSERT_EQ(VisibleKeys(ds), (QList<int>{3}));
    ds.BackupState();

    ds.SetBaseFilter("C_Kind = 2");
    ds.SetFilter("C_ID < 4");
    ds.SetFilterOptions(0);
    ds.SetFiltered(false);
    ds.Last();
    // Saves a second state on top of the first, with the filter switched off and the cursor on row
    // 5, which C_Kind = 2 would hide.
    ds.BackupState();
    ds.SetBaseFilter("");
    ds.First();

    // The state saved last comes back first. Row 5 can be current again only because the
    // switched-off filter is restored along with its text.
    ds.RestoreState();
    EXPECT_EQ(ds.BaseFilter(), QStringLiteral("C_Kind = 2"));
    EXPECT_FALSE(ds.Filtered());
    EXPECT_EQ(ds.DomainObject().Key(), 5);

    ds.RestoreState();
    EXPECT_EQ(ds.BaseFilter(), QStringLiteral("C_Kind = 1"));
    EXPECT_EQ(ds.Filter(), QStringLiteral("C_Name LIKE 'G%'"));
    EXPECT_EQ(ds.DataSet().Filter(), QStringLiteral("(C_Kind = 1) AND (C_Name LIKE 'G%')"));
    EXPECT_EQ(ds.FilterOptions(), TFilterOptions(foCaseInsensitive));
    EXPECT_TRUE(ds.Filtered());
    EXPECT_EQ(VisibleKeys(ds), (QList<int>{3}));
    EXPECT_EQ(ds.DomainObject().Key(), 3);

    // Both saved states are used up, and VisibleKeys takes back each bookmark it makes, so neither
    // call has anything left to restore and both raise.
    EXPECT_THROW(ds.RestoreState(), EListError);
    EXPECT_THROW(ds.RestoreBookmark(), EListError);
}

TEST_F(DomainDataSetTest, ABookmarkWhoseRowHasGoneIsSkipped)
{
    TDomainDataSet ds(AllItems(), TItem::ClassType(), false);
    ASSERT_TRUE(ds.LocateKey(2));
    ds.BackupBookmark();
    ds.Delete();
    // Which row becomes current after the delete is not laid down here, so its key is read and
    // compared after the restore.
    const int current = ds.DomainObject().Key();
    // The bookmark points at the deleted row 2. Restoring it has to use it up quietly and leave
    // the cursor where the delete put it.
    EXPECT_NO_THROW(ds.RestoreBookmark());
    EXPECT_EQ(ds.DomainObject().Key(), current);
    EXPECT_EQ(VisibleKeys(ds), (QList<int>{1, 3, 4, 5}));
}

TEST_F(DomainDataSetTest, InMemoryVariantAppendsOverwritesAndSortsWithoutWriting)
{
    IDataSetSourcePtr all = AllItems();
    // The object reads whatever row its holder stands on. Moving the cursor of "all" thus changes
    // the record that "source" presents, and one object serves for every Add below.
    TDomainObjectPtr source = TItem::ClassType()->CreateOver(all, false, false, true, true);
    // The condition is false for every row, so the query brings the columns of the table but no
    // records.
    TDomainDataSetEx picked(FConn.ExecuteOffline("SELECT * FROM T_Item WHERE 1 = 0"), TItem::ClassType(), FConn);
    TEventCounter counter;
    picked.DataSet().AddDataLink(&counter);

    for (int key : {4, 1, 5}) {
        ASSERT_TRUE(all->DataSet().Locate("C_ID", key));
        picked.Add(*source);
        // Puts the cursor on the first row, so that the later additions show whether Add appends
        // at the end or at the cursor.
        if (key == 4)
            picked.First();
    }
    EXPECT_EQ(VisibleKeys(picked), (QList<int>{4, 1, 5}));
    // Keys 1 and 5 were added behind 4 without moving the cursor away from it.
    EXPECT_EQ(picked.DomainObject().Key(), 4);

    picked.SetSort(" ORDER BY C_Name");
    // By name the rows run alpha, delta, epsilon, which are keys 1, 4, 5.
    EXPECT_EQ(VisibleKeys(picked), (QList<int>{1, 4, 5}));
    counter.Changes = 0;
    // The clause differs from the current one only in letter case, so it counts as the same order
    // and the controls hear of no change.
    picked.SetSort(" order by c_name");
    EXPECT_EQ(counter.Changes, 0);

    ASSERT_TRUE(all->DataSet().Locate("C_ID", 3));
    ASSERT_TRUE(picked.LocateKey(5));
    // Overwrites the current row, key 5, with the values of row 3, the key included. The row count
    // of the table is read afterwards to show that none of this reached the database.
    picked.UpdateCurrRecord(*source);
    EXPECT_EQ(picked.DomainObject().Key(), 3);
    EXPECT_EQ(picked.DomainObject().Name(), QStringLiteral("gamma"));

    EXPECT_EQ(FConn.ExecuteReader("SELECT COUNT(*) FROM T_Item")->Fields()[0].AsInteger(), 5);
    picked.DataSet().RemoveDataLink(&counter);
}

}  // namespace
