// The rows a record list shows, in a real data file: each kind of view with its rows, a live list and a view
// following changes made through other record objects, type-ahead, the navigator over a re-sorted list, and, on
// the test server, a row another user deleted.
#include "FirebirdFileFixture.h"
#include "ListTaskStandIn.h"

#include "Folder.h"
#include "InfoObjectGatewayBase.h"
#include "InfoObjectMapperBase.h"
#include "InfoTypeRegistry.h"
#include "InfoViewDataSet.h"
#include "TestNames.h"
#include "qxDataSchema.h"
#include "qxDomainNotificationMgr.h"
#include "qxLiveDomainDataSet.h"

#include <QDialog>
#include <QScopeGuard>
#include <QLabel>

namespace {

using namespace FirebirdFileTest;
using TqxUtils::InvalidID;

// Type 3 here too: the folders below and the navigator's answer depend on it.
TInfoClass TaskClass() { return TListTask::InfoClass(); }

// Folders 20 "Work" and its sub-folder 21 "Plans"; 3 is the tasks' default folder.
const QStringList Folders = {
    "INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_ParentID, C_InfoTypeID, C_Order, "
    "C_Name, C_IsDefault) VALUES (20, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, '{00000000-0000-0000-0000-000000000020}', "
    "NULL, 3, 30, 'Work', 0)",
    "INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_ParentID, C_InfoTypeID, C_Order, "
    "C_Name, C_IsDefault) VALUES (21, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, '{00000000-0000-0000-0000-000000000021}', "
    "20, 3, 31, 'Plans', 0)"};

// Registers the task class and its mapper for each test and empties the type registry afterwards,
// because that registry is shared by the whole test program. Tests call Open before creating
// records.
class InfoViewDataSetTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        TInfoTypeRegistry::RegisterInfoType(TaskClass());
        TMapperRegistry::RegisterMapperClass(TListTask::ClassType(), TMapperRegistry::MapperClass<TInfoObjectMapper>());
    }
    void TearDown() override
    {
        FirebirdFileFixture::TearDown();
        TInfoTypeRegistry::Clear();
    }
    // The order matters: copy, add the folders, then open, so that the folder rows are already
    // there when the file is read.
    void Open()
    {
        const QString path = CopyOfNewFile(QStringLiteral("view.tcfw"));
        Alter(path, Folders);
        File().Open(path, QString());
    }
    // Files the task in all the given folders. A task listed under 21 alone is not in folder 20,
    // which is what the sub-folder views are tested with.
    static int NewTask(const QString& ASubject, const QList<int>& AFolders)
    {
        auto task = TDomainObject::Create<TListTask>();
        task->SetName(ASubject);
        task->Folders().Add(AFolders);
        task->Save();
        return task->Key();
    }
    // Walks the view's own cursor through all rows that are visible, so a filter or sort in force
    // shows in the result. The cursor is then put back, provided its bookmark is still valid. As
    // it moves the cursor, a pending edit should be finished before it is called.
    static QStringList Names(TDomainDataSet& AView)
    {
        QStringList names;
        TqxDataSet& ds = AView.DataSet();
        const TBookmark at = ds.GetBookmark();
        for (ds.First(); !ds.Eof(); ds.Next())
            names << ds.FieldByName("C_Subject").AsString();
        if (ds.BookmarkValid(at))
            ds.GotoBookmark(at);
        return names;
    }
    // The two flags after the folder id choose all records and the recycle bin. No folder is
    // needed when one of them is set.
    static std::unique_ptr<TInfoViewDataSet> AllView(const QString& ASort = {})
    {
        return TInfoViewDataSet::Create(TaskClass(), InvalidID, true, false, ASort, false, {});
    }
};

// Make is a function so that the view is created inside the loop, under the trace of its own case.
// ReadOnly is what the subject field of that view should report.
struct TModeCase {
    const char* Name;
    std::function<std::unique_ptr<TInfoViewDataSet>()> Make;
    QStringList Rows;
    bool ReadOnly;
};

}  // namespace

TEST_F(InfoViewDataSetTest, EachKindOfViewHoldsItsRows)
{
    Open();
    NewTask("alpha in work", {20});
    NewTask("beta in plans", {21});
    NewTask("gamma in the default folder", {3});
    // The deleted task lies in folder 20 too. Its absence from the folder views therefore comes
    // from the deleted flag, not from its folder.
    auto gone = TDomainObject::Create<TListTask>(NewTask("delta thrown away", {20}));
    gone->Delete();
    const TInfoClass task = TaskClass();
    const std::vector<TModeCase> cases = {
        {"folder",
         [&] { return TInfoViewDataSet::Create(task, 20, false, false, {}, false, {}); },
         {"alpha in work"},
         false},
        {"folder with sub-folders",
         [&] { return TInfoViewDataSet::Create(task, 20, false, false, {}, true, {21}); },
         {"alpha in work", "beta in plans"},
         false},
        {"default folder with sub-folders: every record",
         [&] {
             // The default folder is treated specially: with sub-folders it stands for all records
             // that are not deleted, wherever they are filed.
             return TInfoViewDataSet::Create(task, 3, false, false, {}, true, {20, 21});
         },
         {"alpha in work", "beta in plans", "gamma in the default folder"},
         false},
        {"all", [&] { return AllView(); }, {"alpha in work", "beta in plans", "gamma in the default folder"}, false},
        {"recycle bin",
         [&] { return TInfoViewDataSet::Create(task, InvalidID, false, true, {}, false, {}); },
         {"delta thrown away"},
         true},
        {"find condition",
         [&] { return TInfoViewDataSet::Create("C_Subject LIKE '%in%'", task, "C_Subject DESC"); },
         {"gamma in the default folder", "beta in plans", "alpha in work"},
         false},
        {"no condition: the whole table",
         [&] { return TInfoViewDataSet::Create(QString(), task, "C_Subject"); },
         {"alpha in work", "beta in plans", "delta thrown away", "gamma in the default folder"},
         false},
    };
    for (const TModeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TInfoViewDataSet> view = c.Make();
        EXPECT_EQ(Names(*view), c.Rows);
        // The recycle bin alone is read-only. The view made without a condition also contains the
        // deleted row, as nothing filters on the flag there, yet its fields stay editable.
        EXPECT_EQ(view->DataSet().FieldByName("C_Subject").ReadOnly(), c.ReadOnly);
    }
    // No folder, not all records and not the recycle bin: there is nothing to show, so the call
    // throws instead of giving an empty view.
    EXPECT_THROW(TInfoViewDataSet::Create(task, InvalidID, false, false, {}, false, {}), Exception);
}

TEST_F(InfoViewDataSetTest, ViewsFollowChangesMadeThroughOtherRecordObjectsAndTheirOwnSavesOnce)
{
    Open();
    const int first = NewTask("first", {20});
    const int second = NewTask("second", {21});
    // Unlike the views below it, this set knows just its query and the class it listens to, so it
    // is the plain case the views are compared with.
    TLiveDomainDataSet live(TInfoObjectGateway::FindAllExcludeDeleted("V_Task", dstOffline, " ORDER BY C_Order"),
                            TListTask::ClassType(), nullptr, false);
    std::unique_ptr<TInfoViewDataSet> all = AllView();
    std::unique_ptr<TInfoViewDataSet> folder = TInfoViewDataSet::Create(TaskClass(), 20, false, false, {}, true, {21});
    std::unique_ptr<TInfoViewDataSet> bin =
        TInfoViewDataSet::Create(TaskClass(), InvalidID, false, true, {}, false, {});
    std::unique_ptr<TInfoViewDataSet> search = TInfoViewDataSet::Create("C_Subject = 'first'", TaskClass(), {});
    int told = 0;
    // The listener receives the navigator that changed, which must be this very view. The count is
    // checked with a lower bound later, as the number of calls per change is not fixed here.
    all->AddInfoRecordChangedListener(TInfoRecordChangedEvent(this, [&](IInfoRecordNavigator* ANav) {
        EXPECT_EQ(ANav, all.get());
        ++told;
    }));

    // A new sub-folder, then a record filed only there: the folder view follows the sub-folder list.
    auto sub = TDomainObject::Create<TFolder>();
    sub->SetName("2027");
    sub->SetInfoTypeID(3);
    // The new folder lies under 21, two levels below the view's folder 20. The view was created
    // with {21} as its sub-folders and must add the new id itself, or "third" would be missing
    // from it.
    sub->SetParentID(21);
    sub->Save();
    const int third = NewTask("third", {sub->Key()});
    EXPECT_TRUE(folder->SubFolderIDs().contains(sub->Key()));

    // A pending edit of another row of the view is kept while an update arrives.
    ASSERT_TRUE(all->LocateKey(second));
    all->DataSet().Edit();
    all->DataSet().FieldByName("C_Categories").SetAsString("typed here");
    const auto pendingKept = [&] {
        EXPECT_EQ(all->DataSet().State(), dsEdit);
        EXPECT_EQ(all->DataSet().FieldByName("C_Categories").AsString(), "typed here");
    };
    auto renamed = TDomainObject::Create<TListTask>(first);
    renamed->SetName("first renamed");
    renamed->Save();
    pendingKept();
    EXPECT_GE(told, 2) << "an added and an updated row";
    // Ends the edit before the checks below walk the cursor through the view.
    all->DataSet().Cancel();

    struct TState {
        const char* What;
        QStringList Live, All, Folder, Bin, Search;
    };
    // Compares all five lists after each step, so a change that reaches one list but wrongly
    // touches another is noticed.
    const auto expect = [&](const TState& AState) {
        SCOPED_TRACE(AState.What);
        EXPECT_EQ(Names(live), AState.Live);
        EXPECT_EQ(Names(*all), AState.All);
        EXPECT_EQ(Names(*folder), AState.Folder);
        EXPECT_EQ(Names(*bin), AState.Bin);
        EXPECT_EQ(Names(*search), AState.Search);
    };
    // The search view asked for the subject "first" and keeps its row after the rename: an update
    // refreshes a row and does not test the condition again. "third" does not enter it.
    expect({"a save and an update",
            {"first renamed", "second", "third"},
            {"first renamed", "second", "third"},
            {"first renamed", "second", "third"},
            {},
            {"first renamed"}});

    auto thrown = TDomainObject::Create<TListTask>(first);
    thrown->Delete();
    // The recycle bin view opened earlier stays empty: it does not take in records deleted later.
    // That is why a new one, binNow, is created further down. The search view loses its row here
    // and does not get it back with the restore.
    expect({"a soft delete", {"second", "third"}, {"second", "third"}, {"second", "third"}, {}, {}});
    TInfoObjectMapper::ExecuteUnDelete(*thrown);
    // The views sorted in memory (by the user order) take the restored row back to its place; the live set,
    // ordered only by its query, appends it.
    expect({"a restore",
            {"second", "third", "first renamed"},
            {"first renamed", "second", "third"},
            {"first renamed", "second", "third"},
            {},
            {}});

    TDomainObject::Create<TListTask>(third)->Delete();
    std::unique_ptr<TInfoViewDataSet> binNow =
        TInfoViewDataSet::Create(TaskClass(), InvalidID, false, true, {}, false, {});
    EXPECT_EQ(Names(*binNow), QStringList{"third"});
    // Loaded again from the recycle bin, the record is already flagged, so this Delete removes it
    // for good. This time the open recycle bin view does follow.
    TDomainObject::Create<TListTask>(third)->Delete();
    EXPECT_TRUE(Names(*binNow).isEmpty()) << "a purge leaves the recycle bin";
    EXPECT_EQ(Names(*all), (QStringList{"first renamed", "second"}));

    // The view's own save reaches the database once and its row once.
    ASSERT_TRUE(all->LocateKey(second));
    all->DataSet().Edit();
    all->DataSet().FieldByName("C_Subject").SetAsString("second, edited here");
    // The view saves its row and then hears its own broadcast. The lists must show the new subject
    // in place and without a second row. The live set still has the restored row last, so its
    // order differs from the view's.
    all->Post();
    EXPECT_EQ(Names(*all), (QStringList{"first renamed", "second, edited here"}));
    EXPECT_EQ(Names(live), (QStringList{"second, edited here", "first renamed"}));
    EXPECT_EQ(Values(File().FilePathName(), "SELECT C_Subject FROM T_Task WHERE C_ID = " + QString::number(second)),
              QStringList{"second, edited here"});
}

TEST_F(InfoViewDataSetTest, TypeAheadMatchesWildcardsLiterallyAndWalksThroughTheMatches)
{
    Open();
    // The subjects are chosen in pairs: "50% off" with "500 pages", and "a_b" with "axb". If % or
    // _ acted as a wildcard, the second of each pair would match too.
    for (const char* subject : {"abc", "Abd", "50% off", "500 pages", "a_b", "axb", "ABE"})
        NewTask(subject, {20});
    std::unique_ptr<TInfoViewDataSet> view = AllView("C_Subject");
    int told = 0;
    view->AddInfoRecordChangedListener(TInfoRecordChangedEvent(this, [&](IInfoRecordNavigator*) { ++told; }));
    const auto current = [&] { return view->DataSet().FieldByName("C_Subject").AsString(); };

    struct TLocate {
        QString Text;
        QString Found;
    };
    // Sorted by code point: "ABE", "Abd", "a_b", "abc".
    const std::vector<TLocate> walk = {{"ab", "ABE"},      {"ab", "Abd"}, {"ab", "abc"}, {"ab", "ABE"},
                                       {"50%", "50% off"}, {"a_", "a_b"}, {"a_", "a_b"}};
    // Asking again for the same text moves on to the next match and, after the last one, back to
    // the first: the fourth "ab" finds "ABE" again. With a single match, as for "a_", the cursor
    // stays. Locating must not switch a filter on.
    for (const TLocate& step : walk) {
        view->LocateOrFilter(TLocateOrFilterType::loftLocate, step.Text);
        EXPECT_EQ(current(), step.Found) << step.Text.toStdString();
        EXPECT_FALSE(view->Filtered());
    }

    // Moving through the matches may have called the listener, so the count starts again for the
    // filter.
    told = 0;
    view->LocateOrFilter(TLocateOrFilterType::loftFilter, "a_");
    EXPECT_EQ(Names(*view), QStringList{"a_b"});
    // A new filter replaces the one before it; if the two were combined, no row would be left.
    view->LocateOrFilter(TLocateOrFilterType::loftFilter, "5");
    EXPECT_EQ(Names(*view), (QStringList{"50% off", "500 pages"}));
    const int afterFilters = told;
    EXPECT_GE(afterFilters, 2);
    view->LocateOrFilter(TLocateOrFilterType::loftFilter, QString());
    EXPECT_EQ(Names(*view).size(), 7);
    EXPECT_GT(told, afterFilters) << "clearing the filter tells the listeners";
}

TEST_F(InfoViewDataSetTest, TheNavigatorStepsThroughTheReSortedRowsWithoutMovingTheCursorToAsk)
{
    Open();
    // Created in the order c, a, b, so the user order and the alphabetical order differ and the
    // re-sort has a visible effect.
    const int c = NewTask("c", {20});
    const int a = NewTask("a", {20});
    const int b = NewTask("b", {20});
    std::unique_ptr<TInfoViewDataSet> view = AllView();
    EXPECT_EQ(Names(*view), (QStringList{"c", "a", "b"})) << "the default order is the user order";
    IInfoRecordNavigator& nav = *view;
    EXPECT_EQ(nav.GetInfoTypeID(), 3);

    int told = 0;
    view->AddInfoRecordChangedListener(TInfoRecordChangedEvent(this, [&](IInfoRecordNavigator*) { ++told; }));
    // The first call sorts and tells the listener once. The second names the same field in other
    // letter case and must be recognised as the order already in force.
    view->SetSort("C_Subject");
    view->SetSort("c_subject");
    EXPECT_EQ(told, 1) << "the same order in other letter case does nothing";
    EXPECT_EQ(Names(*view), (QStringList{"a", "b", "c"}));

    ASSERT_TRUE(view->LocateKey(b));
    struct TAsk {
        const char* What;
        std::function<bool()> Ask;
        bool Answer;
    };
    // The questions are asked about a given key, not about the row the cursor is on. For a key
    // that is not in the view, "next" means the first row, so the answer is yes while there are
    // rows.
    const std::vector<TAsk> asks = {
        {"first of the first", [&] { return nav.CanGotoFirst(a); }, false},
        {"first of the middle", [&] { return nav.CanGotoFirst(b); }, true},
        {"prior of the first", [&] { return nav.CanGotoPrior(a); }, false},
        {"next of the middle", [&] { return nav.CanGotoNext(b); }, true},
        {"next of the last", [&] { return nav.CanGotoNext(c); }, false},
        {"last of the last", [&] { return nav.CanGotoLast(c); }, false},
        {"next of a key not shown: the first", [&] { return nav.CanGotoNext(9999); }, true},
    };
    for (const TAsk& ask : asks) {
        EXPECT_EQ(ask.Ask(), ask.Answer) << ask.What;
        // The cursor was set to b before the loop. An answer found by stepping the visible cursor
        // would show up here, and would make bound controls jump.
        EXPECT_EQ(view->DomainObject().Key(), b) << ask.What << ": the cursor stays";
    }
    // Each call returns the key it arrived at. With the rows a, b, c an unknown key leads to the
    // first row for next and to the last row for prior.
    EXPECT_EQ(nav.GotoFirst(), a);
    EXPECT_EQ(nav.GotoNext(a), b);
    EXPECT_EQ(nav.GotoNext(b), c);
    EXPECT_EQ(nav.GotoPrior(c), b);
    EXPECT_EQ(nav.GotoLast(), c);
    EXPECT_EQ(nav.GotoNext(9999), a) << "a key not shown goes to the first";
    EXPECT_EQ(nav.GotoPrior(9999), c);
}

namespace {

// A record type's own list: told once its rows are loaded, sorted by running its query again.
class TOwnTaskView : public TInfoViewDataSet {
public:
    using TInfoViewDataSet::TInfoViewDataSet;
    int Loaded = 0;
    // Starts at -1, so a hook that was never called can be told from one called with no rows.
    int RowsWhenLoaded = -1;

protected:
    bool ReQueryOnSort() const override { return true; }
    // Records how many rows are present at the moment of the call, which shows that the rows are
    // loaded before it.
    void AfterLoaded() override
    {
        ++Loaded;
        RowsWhenLoaded = DataSet().RecordCount();
    }
};

}  // namespace

TEST_F(InfoViewDataSetTest, ARegisteredClassMakesTheViewsOfItsRecordType)
{
    Open();
    NewTask("b", {20});
    NewTask("a", {20});
    TInfoViewDataSet::RegisterInfoViewDataSetClass(TaskClass(), InfoViewDataSetClassOf<TOwnTaskView>());
    // The registration is static and would affect later tests. The guard also covers the early
    // return of ASSERT_NE. On the normal way the class is unregistered twice, here and at the end
    // of the test.
    const auto unregister = qScopeGuard([] { TInfoViewDataSet::UnregisterInfoViewDataSetClass(TaskClass()); });
    // One view from each form of Create, by kind and by condition: both must ask the registration
    // for the class to build.
    std::unique_ptr<TInfoViewDataSet> views[] = {AllView("C_Subject"),
                                                 TInfoViewDataSet::Create("C_Subject > ''", TaskClass(), "C_Subject")};
    for (const std::unique_ptr<TInfoViewDataSet>& view : views) {
        auto* own = dynamic_cast<TOwnTaskView*>(view.get());
        ASSERT_NE(own, nullptr);
        // Exactly one load each, although a sort order was passed: creating a sorted view must not
        // load it and then query again.
        EXPECT_EQ(own->Loaded, 1);
        EXPECT_EQ(own->RowsWhenLoaded, 2);
        EXPECT_EQ(Names(*view), (QStringList{"a", "b"}));
    }
    TInfoViewDataSet::UnregisterInfoViewDataSetClass(TaskClass());
    // Without the registration Create falls back to the general class.
    EXPECT_EQ(dynamic_cast<TOwnTaskView*>(AllView().get()), nullptr);
}

// ---- another user on the test server ----

namespace {

// Adds nothing to the fixture. A suite name of its own lets the tests that need a server be chosen
// or left out separately.
class InfoViewOnServerTest : public InfoViewDataSetTest {};

}  // namespace

TEST_F(InfoViewOnServerTest, PostingARowAnotherUserDeletedShowsItAndRemovesTheRow)
{
    TestSupport::TFirebirdServer& server = TestSupport::Server();
    // Set before connecting, because ConnectToServer is given a host but no port.
    TTwOptions::Sole().SetDBPort(server.Port());
    const QString path = server.DataFolder() + QStringLiteral("/view-others.tcfw");
    // QFile::copy does not overwrite, so a file left by an earlier run has to go first.
    QFile::remove(path);
    QFile::copy(CopyOfNewFile(QStringLiteral("view-others.tcfw")), path);
    Alter(path, Folders);
    File().ConnectToServer(server.Host(), path, TestSupport::TFirebirdServer::AdminUser(), server.AdminPassword(),
                           QString());
    const int kept = NewTask("kept", {20});
    const int gone = NewTask("gone", {20});
    // Loaded before the other connection deletes the row, so the view keeps showing a row that no
    // longer exists.
    std::unique_ptr<TInfoViewDataSet> view = AllView();

    // The other user's client removes the row.
    TqxFIBConnection other;
    other.Open(server.Host() + QLatin1Char(':') + path, TestSupport::TFirebirdServer::AdminUser(),
               server.AdminPassword());
    // Plain SQL on a separate connection sends no notification in this program. The view learns of
    // the deletion when it tries to save.
    other.ExecuteNonQueryInTrans("DELETE FROM T_Task WHERE C_ID = " + QString::number(gone));

    ASSERT_TRUE(view->LocateKey(gone));
    view->DataSet().Edit();
    view->DataSet().FieldByName("C_Subject").SetAsString("edited meanwhile");
    QString shown;
    // Has to be arranged before Post, since Post waits inside the message box. The handler
    // collects the text of all labels and then closes the box, so that Post can go on.
    TestSupport::OnNextModal([&](QWidget* box) {
        for (QLabel* l : box->findChildren<QLabel*>())
            shown += l->text();
        qobject_cast<QDialog*>(box)->done(0);
    });
    // The user has already seen the message, so Post ends with EAbort. The view must be back in
    // browse mode with the edit given up and the dead row removed, while "kept" remains.
    EXPECT_THROW(view->Post(), EAbort);
    EXPECT_TRUE(shown.contains("This item has been deleted by other user.")) << shown.toStdString();
    EXPECT_EQ(view->DataSet().State(), dsBrowse);
    EXPECT_EQ(Names(*view), QStringList{"kept"});
    EXPECT_FALSE(view->FindKey(gone));
    EXPECT_TRUE(view->FindKey(kept));
    // Both connections release the server's copy of the file before the test ends.
    other.Close();
    File().TempClose();
}
