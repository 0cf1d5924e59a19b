// The list page of events over a real data file: its three views with both panes, following other windows'
// saves, the editor's walk through its order, its view settings in the file, a stored sort that names no column,
// the close query, the pane geometry, and the way the main window's page factory reaches it.
#include "ListPageFixture.h"

#include "TestSupport.h"
#include "WorkPageFactory.h"
#include "CustomFieldManager.h"
#include "InfoMemoCommentFrame.h"
#include "KdUtils.h"
#include "PasswordRecords.h"
#include "Task.h"
#include "qxBusyForm.h"
#include "qxCxGridUtils.h"
#include "qxStrings.h"

#include <QPlainTextEdit>

#include <QDir>
#include <QPointer>
#include <QTest>

namespace {

using namespace ListPageTest;
using TqxUtils::InvalidID;

int EventTypeID() { return AsInfoClass(TEvent::ClassType())->InfoTypeID(); }

// The same checks run in each view type, so the panes have to survive the switch from one view to
// the next. The saved pictures are there to be looked at; the test only checks that saving them
// worked.
TEST_F(ListPageFixture, ShowsEventsAsTableCardsAndTreeWithBothPanes)
{
    // Alpha of high importance: its image in the table and the tree, its name on the card.
    TKdDataGateway::GetConn().ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_Event SET C_Priority = %1 WHERE C_ID = %2")
            .arg(int(TKdPriority::kdpHigh))
            .arg(Keys[1]));
    // Opened after the direct UPDATE, which goes past the domain objects, so that the page loads
    // the new priority.
    TTestEventPage& page = OpenPage();
    page.show();
    // The pane checks below use isVisible, which in Qt is true only when the parents are shown
    // too.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.ToggleShowDetails();
    page.ToggleShowComment();
    QDir().mkpath(TestSupport::ArtifactsDir());
    const struct {
        TGridViewType Type;
        const char* File;
    } views[] = {{gvtTable, "list-page-table.png"}, {gvtCard, "list-page-cards.png"}, {gvtTree, "list-page-tree.png"}};
    for (const auto& view : views) {
        page.SetViewType(view.Type);
        EXPECT_EQ(page.GetViewType(), view.Type);
        EXPECT_EQ(page.CurrentView()->ItemView()->model()->rowCount(), 3) << view.File;
        // One record focused and selected: both panes show it.
        EXPECT_TRUE(page.SelectedFocusedRecordOnly()) << view.File;
        EXPECT_TRUE(page.pnlDetails->isVisible()) << view.File;
        EXPECT_TRUE(page.pnlComment->isVisible()) << view.File;
        // Runs the event loop for a moment so that pending layout and painting are done before the
        // picture is taken.
        QTest::qWait(50);
        EXPECT_TRUE(page.grab().save(TestSupport::ArtifactsDir() + "/" + view.File)) << view.File;
    }
    auto* frame = qobject_cast<TInfoAllFieldsFrame*>(page.InfoDetailsFrame());
    ASSERT_NE(frame, nullptr);
    TqxPropertyGrid& grid = *frame->grdAllFields;
    // The details pane is compared with the focused object, not with a fixed name, since no sort
    // has been set.
    EXPECT_EQ(grid.RowValue(grid.IndexOfRow("grdAllFieldsC_Subject")), page.FocusedInfoObject()->Name());
    // Filled fields only: the empty location and comment go, and with them the notes category.
    frame->SetShowFieldRange(1);
    EXPECT_TRUE(grid.RowVisible(grid.IndexOfRow("grdAllFieldsGeneralCategory")));
    EXPECT_FALSE(grid.RowVisible(grid.IndexOfRow("grdAllFieldsC_Location")));
    EXPECT_FALSE(grid.RowVisible(grid.IndexOfRow("grdAllFieldsNotesCategory")));
}

TEST_F(ListPageFixture, FollowsOtherWindowsSavesAndTheEditorWalksItsOrder)
{
    TTestEventPage& page = OpenPage();
    page.SortBy(*page.grdListMainView->Columns().FindByFieldName("C_Subject"));
    EXPECT_EQ(Subjects(), QStringList({"Alpha", "Bravo", "Charlie"}));

    // A save, a rename and a delete are made through domain objects alone. The page gets no call
    // to refresh, so it must pick all three up by itself.
    const int delta = NewEvent("Delta");
    {
        // Keys[1] is Alpha. The object is released at the end of the block, before the list is
        // read.
        TDomainPtr<TEvent> alpha = TDomainObject::Create<TEvent>(Keys[1]);
        alpha->EnsureEditMode();
        alpha->SetName("Aardvark");
        alpha->Save();
    }
    TDomainObject::Create<TEvent>(Keys[2])->Delete();
    // Three events plus Delta less Charlie leaves three. The names are checked without regard to
    // their order, as only membership matters here.
    EXPECT_EQ(Subjects().size(), 3);
    EXPECT_TRUE(Subjects().contains("Delta"));
    EXPECT_TRUE(Subjects().contains("Aardvark"));
    EXPECT_FALSE(Subjects().contains("Charlie"));

    // Starts the sort afresh and applies the same column twice. The walk below is compared with
    // Subjects(), so it holds for whichever order this leaves.
    page.RemoveSorting();
    page.SortBy(*page.grdListMainView->Columns().FindByFieldName("C_Subject"));
    page.SortBy(*page.grdListMainView->Columns().FindByFieldName("C_Subject"));
    // The walk goes through the navigator interface alone, while the page shows where the focus
    // really went.
    IInfoRecordNavigator& navigator = page;
    const int first = navigator.GotoFirst();
    EXPECT_EQ(page.FocusedInfoObject()->Name(), Subjects().first());
    EXPECT_EQ(first, page.FocusedInfoObject()->Key());
    EXPECT_FALSE(navigator.CanGotoPrior(first));
    QStringList walked{page.FocusedInfoObject()->Name()};
    // Each key returned by GotoNext is the start of the next step, and the loop ends when
    // CanGotoNext denies a successor. A skipped or repeated record would make the walked names
    // differ from the list.
    for (int key = first; navigator.CanGotoNext(key);) {
        key = navigator.GotoNext(key);
        walked << page.FocusedInfoObject()->Name();
    }
    EXPECT_EQ(walked, Subjects());
    // The walk ended on the last record, but GotoLast is also checked for returning the key of the
    // record it focuses.
    EXPECT_EQ(navigator.GotoLast(), page.FocusedInfoObject()->Key());
    EXPECT_TRUE(delta > 0);
}

TEST_F(ListPageFixture, ViewSettingsWriteOneRowOnlyWhenChangedAndComeBack)
{
    // Views left untouched write nothing: an empty recycle bin, a find without results.
    {
        // A page of its own in a block, so that its destruction too has happened before the rows
        // are counted.
        TTestEventPage page(nullptr);
        page.ShowDeletedInfos();
        page.ShowInfos(QStringLiteral("C_Subject = 'Nothing'"));
        page.ShowDeletedInfos();
    }
    EXPECT_EQ(SettingRows(), 0);

    TTestEventPage& page = OpenPage();
    TqxGridColumn& subject = *page.grdListMainView->Columns().FindByFieldName("C_Subject");
    // Three kinds of change are made before leaving: a column width, a sort and the comment pane.
    // They must end up together in one row.
    subject.Width = 333;
    page.SortBy(subject);
    page.ToggleShowComment();
    // Switching to another view stores the settings of the one being left; nothing here saves them
    // by name.
    page.ShowDeletedInfos();
    ASSERT_EQ(SettingRows(), 1);
    // Kept as the stored text, so that after the return the page's setting can be compared with it
    // in full and not just by the values checked one by one.
    const QString stored =
        TKdDataGateway::GetConn().ExecuteReader("SELECT C_GridViewSetting FROM V_ViewSetting")->Fields()[0].AsString();
    page.ShowAllInfos();
    // Coming back has to restore the setting both as text and in its effects: the width, the one
    // sorted column, the comment pane and the order of the rows.
    EXPECT_EQ(page.ViewSetting()->GridViewSetting(), stored);
    EXPECT_EQ(page.grdListMainView->Columns().FindByFieldName("C_Subject")->Width, 333);
    EXPECT_EQ(page.grdListMainView->Columns().SortedItems().size(), 1u);
    EXPECT_TRUE(page.ViewSetting()->GeneralViewSettingObj().ShowComment());
    EXPECT_EQ(Subjects(), QStringList({"Alpha", "Bravo", "Charlie"}));
    // Unchanged since: leaving again rewrites nothing and adds nothing.
    page.ShowDeletedInfos();
    EXPECT_EQ(SettingRows(), 1);

    page.ShowAllInfos();
    // Copies the current setting to the related views: the one row from before plus three new ones
    // makes four.
    TViewSettingManager(*page.ViewSetting()).ApplyToAllCongenerViews();
    // The default folder, the recycle bin and the find results got rows of their own.
    EXPECT_EQ(SettingRows(), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_ViewSetting WHERE C_ViewSettingType = 3"), 1);
}

TEST_F(ListPageFixture, AStoredSortNamingNoColumnNeverReachesTheStatement)
{
    // One name carries a second statement, the other looks like a proper column but does not
    // exist. Both must be dropped before the sort reaches the data set.
    for (const QString& bad : {QStringLiteral("C_Subject; DELETE FROM T_Event"), QStringLiteral("C_NoSuchColumn")}) {
        {
            // Stored for the all-records view, the same one OpenPage shows, and before the page
            // exists, so that the page meets the bad sort while loading.
            TDomainPtr<TViewSetting> setting = TViewSetting::Create(EventTypeID(), vstAllInfos, InvalidID, false);
            TGridViewSetting& grid = setting->GridViewSettingObj();
            auto* sort = qobject_cast<TDataSetSortInfo*>(grid.SortInfo());
            // Cleared first, so that the bad name is the only sort field in the setting.
            sort->Clear();
            sort->AddField(bad, sdDescending);
            // PrepareForSave comes between the change to the grid setting object and Save.
            setting->PrepareForSave();
            setting->Save();
        }
        TTestEventPage& page = OpenPage();
        // The sort ends up empty and not partly applied, and the page still lists its three
        // records.
        EXPECT_EQ(page.InfoViewDataSet()->Sort(), "") << bad.toStdString();
        EXPECT_EQ(page.CurrentView()->ItemView()->model()->rowCount(), 3) << bad.toStdString();
        // Counted in the table itself: the three events are still there, so the DELETE in the
        // first name did not run.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Event"), 3) << bad.toStdString();
        // Ends this page before the next pass writes its setting; OpenPage alone would keep it
        // alive until the new page had been built.
        Page.reset();
    }
}

TEST_F(ListPageFixture, ACheckThatAnswersFalseKeepsThePageOpen)
{
    TTestEventPage& page = OpenPage();
    // The same page first agrees to close, so the later refusal can only come from RefuseCheck.
    EXPECT_TRUE(page.CloseQuery());
    page.RefuseCheck = true;
    EXPECT_FALSE(page.CloseQuery());
}

TEST_F(ListPageFixture, ThePageFactoryMakesTheRegisteredPageOfARecordType)
{
    QWidget client;
    // Goes by record type only; the concrete page comes from the function that EventPageClass
    // registered in SetUp.
    TWorkPageBaseForm* page = TInfoViewBaseForm::WorkPageClassOf(AsInfoClass(TEvent::ClassType())).Create(&client);
    auto* events = dynamic_cast<TTestEventPage*>(page);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->InfoTypeID(), AsInfoClass(TEvent::ClassType())->InfoTypeID());
    EXPECT_TRUE(events->IsInfoWorkPage(TEvent::ClassType()));
    // The designed layout is what a new view setting starts from.
    EXPECT_EQ(TViewSetting::DefaultGridViewSetting(AsInfoClass(TEvent::ClassType())),
              TInfoViewBaseForm::GetDefaultGridViewSetting(EventPageClass()));
}

// A page that shows the plain comment pane.
class TMemoEventPage : public TTestEventPage {
public:
    using TTestEventPage::TTestEventPage;

protected:
    // Overrides the creation of the frame and gives it pnlComment, the page's own comment panel,
    // to sit in.
    TInfoCommentFrame* CreateCommentFrame() override { return new TInfoMemoCommentFrame(this, pnlComment); }
};

TEST_F(ListPageFixture, ThePlainCommentPaneFollowsTheRecordAndTheRecycleBinsReadOnlyState)
{
    {
        // Keys[0] is Bravo. The comment is saved before the page opens, so the page loads it with
        // the record.
        TDomainPtr<TEvent> bravo = TDomainObject::Create<TEvent>(Keys[0]);
        bravo->EnsureEditMode();
        bravo->SetCommentPlainText("plain words");
        bravo->Save();
    }
    // A local page, because OpenPage makes the plain TTestEventPage. It is destroyed at the end of
    // the test body, before TearDown closes the file.
    TMemoEventPage page(nullptr);
    page.resize(900, 600);
    page.ShowAllInfos();
    auto* memo = dynamic_cast<TInfoMemoCommentFrame*>(page.FInfoCommentFrame);
    ASSERT_NE(memo, nullptr);
    // Binds the pane to the plain text field, where the words were saved.
    page.FInfoCommentFrame->SetDataField("C_CommentPlainText");
    // Moves the data set, not the grid's focus; the pane has to follow the current record of the
    // data set.
    ASSERT_TRUE(page.InfoViewDataSet()->LocateKey(Keys[0]));
    EXPECT_EQ(memo->mmComment->toPlainText(), "plain words");
    EXPECT_FALSE(memo->mmComment->isReadOnly());
    // The same frame stays in use, so its read-only state has to change with the view: editable
    // for all records, read-only in the recycle bin.
    page.ShowDeletedInfos();
    EXPECT_TRUE(memo->mmComment->isReadOnly());
}

// The cell of a record's row in a view's column bound to the field.
QModelIndex CellOf(TqxCustomGridView& AView, int AKey, const QString& AFieldName)
{
    // The column's position is taken from the given view, as each view keeps its own set of
    // columns.
    const int column = AView.Columns().IndexOf(AView.Columns().FindByFieldName(AFieldName));
    const int row = AView.SourceRowOfKey(AKey);
    // Tree rows are nested under their parents, so a source row is no row number there and the
    // tree model has to find the node. In the other views row and column address the cell
    // directly.
    if (auto* tree = dynamic_cast<TqxGridTreeList*>(&AView))
        return tree->TreeModel().NodeOfSourceRow(row, column);
    return AView.ItemView()->model()->index(row, column);
}

TEST_F(ListPageFixture, PriorityAndCustomFieldColumnsShowAndEditAsTheirKindInEveryView)
{
    TCustomFieldManager& fields = TCustomFieldManager::Sole();
    // Both fields are added before the page opens, so that it finds them when it makes its
    // columns.
    fields.Add(EventTypeID(), "Due", ctfDate);
    fields.Add(EventTypeID(), "Done", ctfBoolean);
    // The database names are asked for, not assumed; the fields come back in the order they were
    // added, Due at 0 and Done at 1.
    const QString due = fields.GetFields(EventTypeID())[0]->DBFieldName();
    const QString done = fields.GetFields(EventTypeID())[1]->DBFieldName();
    TKdDataGateway::GetConn().ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_Event SET C_Priority = %1 WHERE C_ID = %2")
            .arg(int(TKdPriority::kdpHigh))
            .arg(Keys[1]));
    TTestEventPage& page = OpenPage();
    TqxGridColumns& columns = page.grdListMainView->Columns();
    // The kind of editor follows the type of the custom field: a date gets a date editor, a yes/no
    // value a check box.
    EXPECT_EQ(columns.FindByFieldName(due)->EditorKind, gekDate);
    EXPECT_EQ(columns.FindByFieldName(done)->EditorKind, gekCheckBox);
    EXPECT_EQ(columns.FindByFieldName("C_Priority")->PickItems.size(), 5u);

    // Ticking the check box saves the record at once.
    columns.FindByFieldName(done)->Visible = true;
    QAbstractItemModel& model = *page.grdListMainView->model();
    // Sets the value through the check state role, as a click on the box does in Qt, and expects
    // the model to accept it.
    ASSERT_TRUE(model.setData(CellOf(*page.grdListMainView, Keys[0], done), Qt::Checked, Qt::CheckStateRole));
    // Asks the table and not the page, which proves that the tick was written without a separate
    // save.
    EXPECT_EQ(Count(QStringLiteral("SELECT %1 FROM T_Event WHERE C_ID = %2").arg(done).arg(Keys[0])), 1);

    // An event of high importance: the table and the tree show the priority's image, a card names it too; each
    // view follows a new language's captions.
    const QString high = TPriorityUtils::GetPriorityName(int(TKdPriority::kdpHigh));
    // The cell is found anew in each view, as an index belongs to the model that made it.
    for (TGridViewType type : {gvtTable, gvtCard, gvtTree}) {
        page.SetViewType(type);
        TqxCustomGridView& view = *page.CurrentView();
        EXPECT_EQ(view.Columns().FindByFieldName("C_Priority")->EditorKind, gekImageCombo) << type;
        const QModelIndex cell = CellOf(view, Keys[1], "C_Priority");
        // Only the card has text in the cell; the table and the tree give an empty string and
        // leave the meaning to the icon checked next.
        EXPECT_EQ(cell.data().toString(), type == gvtCard ? high : QString()) << type;
        EXPECT_EQ(cell.data(Qt::DecorationRole).typeId(), QMetaType::QIcon) << type;
    }
    // Changed in the table's columns only. AppLanguageChanged must carry the caption over to the
    // cards and the tree, which have columns of their own.
    columns.FindByFieldName("C_Subject")->Caption = "Betreff";
    page.AppLanguageChanged();
    EXPECT_EQ(page.grdListCardView->Columns().FindByFieldName("C_Subject")->Caption, "Betreff");
    EXPECT_EQ(page.tlList->Columns().FindByFieldName("C_Subject")->Caption, "Betreff");
}

// The e-mail accounts' list: an account band and a login band; custom fields join the second.
class TTestEmailAccountPage : public TInfoViewBaseForm {
public:
    explicit TTestEmailAccountPage(QWidget* AOwner) : TInfoViewBaseForm(AOwner, AsInfoClass(TEmailAccount::ClassType()))
    {
    }

protected:
    void DesignColumns() override
    {
        TqxGridColumns& columns = grdListMainView->Columns();
        // AddBand returns the index that a column takes as its BandIndex: 0 for the account band
        // and 1 for the login band.
        const int account = columns.AddBand("Account");
        const int login = columns.AddBand("Login");
        AddColumn("C_EmailAddress", "Address", 120).BandIndex = account;
        TqxGridColumn& user = AddColumn("C_IncomingUserName", "User", 100);
        user.BandIndex = login;
        AddColumn("C_ID", "", 60, false).VisibleForCustomization = false;
    }
};

TEST_F(ListPageFixture, TheEmailAccountsCustomFieldsJoinTheSecondBand)
{
    const int type = AsInfoClass(TEmailAccount::ClassType())->InfoTypeID();
    // Added before the page is built, as the custom field's column is made along with the designed
    // ones.
    TCustomFieldManager::Sole().Add(type, "Provider", cftText);
    // Built directly, since the fixture registers a page class only for events.
    TTestEmailAccountPage page(nullptr);
    page.ShowAllInfos();
    const TqxGridColumn* provider =
        page.grdListMainView->Columns().FindByFieldName(TCustomFieldManager::Sole().GetFields(type)[0]->DBFieldName());
    ASSERT_NE(provider, nullptr);
    // Band 1 is the login band. It already holds the user column at position 0, so the custom
    // field follows at position 1.
    EXPECT_EQ(provider->BandIndex, 1);
    EXPECT_EQ(provider->ColIndex, 1);
    // With bands the actual caption names the band first and then the column.
    EXPECT_EQ(TqxCxGridUtils::GetColumnActualCaption(*page.grdListMainView, *provider), "Login | Provider");
}

TEST_F(ListPageFixture, TheMainWindowsColumnAndPaneQuestions)
{
    TTestEventPage& page = OpenPage();
    QStringList captions;
    // The columns come in the order of the design, and the hidden key column is among them with
    // its empty caption.
    for (const auto& [caption, column] : page.GetInfoListColumns())
        captions << caption;
    // The importance column has no caption of its own: it shows its alternate one.
    EXPECT_EQ(captions, QStringList({"Subject", "Location", "Start", "Importance", ""}));
    TqxGridColumn& subject = *page.grdListMainView->Columns().FindByFieldName("C_Subject");
    TqxGridColumn& location = *page.grdListMainView->Columns().FindByFieldName("C_Location");
    // Sorting by a column starts ascending, as the direction check below confirms; the other
    // column must not claim the sort.
    page.SortBy(subject);
    EXPECT_TRUE(page.SortByInfoListColumn(subject));
    EXPECT_FALSE(page.SortByInfoListColumn(location));
    EXPECT_TRUE(page.SortByDirection(sdAscending));
    // SortDirection changes the direction and SortByDirection only asks for it. The sorted column
    // stays the same, so the list is simply reversed.
    page.SortDirection(sdDescending);
    EXPECT_FALSE(page.SortByDirection(sdAscending));
    EXPECT_TRUE(page.SortByDirection(sdDescending));
    EXPECT_EQ(Subjects(), QStringList({"Charlie", "Bravo", "Alpha"}));

    TStringList ranges;
    page.GetShowInfoFieldRangeTypes(ranges);
    // Three ranges, chosen by an index from 0 to 2; the first is current until another is set.
    EXPECT_EQ(ranges.Count(), 3);
    EXPECT_TRUE(page.CurrShowInfoFieldRangeIs(0));
    page.SetShowDetailsFieldRange(2);
    EXPECT_TRUE(page.CurrShowInfoFieldRangeIs(2));
    page.SetCardLayoutDirection(1);
    EXPECT_EQ(page.GetCardLayoutDirection(), 1);
    TDomainPtr<TInfoObject> selected = page.CreateSelectedInfoObject();
    ASSERT_TRUE(selected);
    // The selected object is created separately, so it is matched with the focused one by key.
    EXPECT_EQ(selected->Key(), page.FocusedInfoObject()->Key());
}

TEST_F(ListPageFixture, EditingACellSelectsTheFocusedRecord)
{
    TTestEventPage& page = OpenPage();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    TqxGridTableView& view = *page.grdListMainView;
    view.ClearSelection();
    // Rows 0 and 2 are selected and row 1 is left out, so that the edited record is not part of
    // the selection beforehand.
    view.SelectSourceRow(0, true);
    view.SelectSourceRow(2, true);
    const QModelIndex cell = view.model()->index(1, 0);
    // NoUpdate moves the focus to row 1 without touching the selection, which must still hold two
    // rows before editing starts.
    view.selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    ASSERT_EQ(view.SelectedSourceRows().size(), 2u);
    // Starting the editor adds the focused row and keeps the others: 2 rows become 3.
    view.edit(cell);
    EXPECT_EQ(view.SelectedSourceRows().size(), 3u);
}

TEST_F(ListPageFixture, ReloadingInCardViewMakesTheCardViewAnew)
{
    TTestEventPage& page = OpenPage();
    page.SetViewType(gvtCard);
    // A QPointer turns null when its object is deleted, which lets the last line tell whether the
    // old view is really gone.
    QPointer<TqxGridCardView> old = page.grdListCardView;
    // A reload takes both calls in this order: the preparation first, then the refresh.
    page.DoBeforeRefreshView();
    page.RefreshView();
    EXPECT_NE(page.grdListCardView, old.data());
    // The new view takes over the old one's object name, so a search by name still finds it, and
    // the page stays in card view with a record focused.
    EXPECT_EQ(page.grdListCardView->objectName(), "grdListCardView");
    EXPECT_EQ(page.GetViewType(), gvtCard);
    EXPECT_EQ(page.CurrentView()->ItemView()->model()->rowCount(), 3);
    EXPECT_TRUE(page.SelectedFocusedRecordOnly());
    // An object given to deleteLater lives until its deferred delete event is handled, and the
    // test runs no event loop that would do so; the events are therefore sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

// Tasks listed with their user order: the tree orders children by it while no column is sorted.
class TTestTaskPage : public TInfoViewBaseForm {
public:
    explicit TTestTaskPage(QWidget* AOwner) : TInfoViewBaseForm(AOwner, AsInfoClass(TTask::ClassType())) {}

protected:
    void DesignColumns() override
    {
        AddColumn("C_Subject", "Subject", 200);
        AddColumn("C_Order", "Order", 60);
        AddColumn("C_ParentID", "", 60, false).VisibleForCustomization = false;
        AddColumn("C_ID", "", 60, false).VisibleForCustomization = false;
    }
};

TEST_F(ListPageFixture, TheTreeOrdersTasksByTheirOrderColumn)
{
    for (const char* subject : {"a", "b", "c"}) {
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
        task->SetName(subject);
        task->Save();
    }
    // Gives a the order 3, b 1 and c 2. The expected b, c, a matches neither the names nor the
    // order of creation, so only C_Order can produce it.
    TKdDataGateway::GetConn().ExecuteNonQueryInTrans(
        "UPDATE T_Task SET C_Order = CASE C_Subject WHEN 'a' THEN 3 WHEN 'b' THEN 1 ELSE 2 END");
    TTestTaskPage page(nullptr);
    page.ShowAllInfos();
    // No view type has been set: the task page opens as a tree by itself.
    ASSERT_EQ(page.GetViewType(), gvtTree);
    EXPECT_EQ(page.tlList->OrderFieldName(), "C_Order");
    QStringList order;
    // The tasks were saved without a parent, so the walk over all nodes gives the order of
    // siblings.
    for (const QModelIndex& node : page.tlList->TreeModel().AllNodes())
        order << node.data().toString();
    EXPECT_EQ(order, QStringList({"b", "c", "a"}));
}

// Collecting the ids of a selection in grid mode shows the busy window only above 50 records.
TEST_F(ListPageFixture, GridModeCollectsSelectedIdsBehindTheBusyWindowAboveFifty)
{
    // The counter rises before each insert, so the ids run from 1001 to 1048. These 48 rows and
    // the fixture's three events make 51, one more than the limit. LPAD fills each GUID up to 36
    // characters and keeps them distinct.
    TKdDataGateway::GetConn().ExecuteNonQueryInTrans(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 48) DO BEGIN i = i + 1; "
        "INSERT INTO T_Event (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_DeletedFlag, "
        "C_AttachmentFlag, C_HasSpecialItem, C_Subject, C_StartTime, C_EndTime, C_AllDayFlag, C_Priority, "
        "C_RemindType, C_RecurrencePattern, C_CalendarID, C_Workdays, C_FirstDayOfWeek) VALUES (1000 + :i, 0, "
        "'2026-01-01', '2026-01-01', '{' || LPAD(:i, 36, '0') || '}', 0, 0, 0, 'event ' || :i, "
        "TIMESTAMP '2026-01-01 08:00', TIMESTAMP '2026-01-01 09:00', 0, 2, 0, 0, 1, 31, 1); END END");
    TTestEventPage& page = OpenPage();
    TqxGridTableView& view = *page.grdListMainView;
    // The second case below selects 51 rows, so all of them must be loaded.
    ASSERT_EQ(view.ColumnsModel().SourceRowCount(), 51);
    view.ColumnsModel().SetGridMode(true);
    // Counts the busy windows that show.
    struct TShows : QObject {
        int Count = 0;
        bool eventFilter(QObject* AWatched, QEvent* AEvent) override
        {
            // Only looks on: returning false lets each event go on to its receiver.
            if (AEvent->type() == QEvent::Show && qobject_cast<TqxBusyForm*>(AWatched))
                ++Count;
            return false;
        }
    } shows;
    // Installed on the application, the filter sees the events of the busy window although the
    // test never gets hold of that window.
    qApp->installEventFilter(&shows);
    // The two sides of the limit: 50 selected rows show no busy window, 51 show exactly one.
    for (const auto& [selected, busy] : {std::pair{50, 0}, std::pair{51, 1}}) {
        // Set back for each pass, so that a window from an earlier pass does not count again.
        shows.Count = 0;
        view.ClearSelection();
        for (int r = 0; r < selected; ++r)
            view.SelectSourceRow(r, true);
        const QList<int> ids = TqxCxGridTableViewExtender(&view, page.InfoViewDataSet()).GetSelectedRecordIDs();
        EXPECT_EQ(ids.size(), selected);
        // A set drops duplicates, so an equal size means that each selected row gave an id of its
        // own.
        EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), selected);
        EXPECT_EQ(shows.Count, busy) << selected;
    }
    qApp->removeEventFilter(&shows);
}

// Moving the focus off a selection of at most one row narrows it to the focused row (in grid mode once the posted
// message arrives); a Select All made meanwhile keeps every row.
TEST_F(ListPageFixture, MovingTheFocusNarrowsTheSelectionButNeverUndoesALaterSelectAll)
{
    TTestEventPage& page = OpenPage();
    TqxGridTableView& view = *page.grdListMainView;
    // Sorted, so that the comparison does not depend on the order in which the view reports its
    // rows.
    const auto selectedRows = [&view] {
        std::vector<int> rows = view.SelectedSourceRows();
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    struct TCase {
        const char* Name;
        bool GridMode;
        int Focus;  // -1: no focused row
        bool SelectAll;
        std::vector<int> Selected;
    };
    // Each situation is tried with all rows loaded and in grid mode: a moved focus leaves row 2
    // alone, while Select All keeps rows 0 to 2, with or without a focus move before it.
    const std::vector<TCase> cases = {
        {"all rows, focus moved", false, 2, false, {2}},
        {"grid mode, focus moved", true, 2, false, {2}},
        {"all rows, Select All without a focused row", false, -1, true, {0, 1, 2}},
        {"grid mode, Select All without a focused row", true, -1, true, {0, 1, 2}},
        {"all rows, Select All right after the focus moved", false, 2, true, {0, 1, 2}},
        {"grid mode, Select All right after the focus moved", true, 2, true, {0, 1, 2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        view.ColumnsModel().SetGridMode(c.GridMode);
        // The focus is cleared before the selection, so that each case starts with no focused row
        // and nothing left over from the case before.
        view.selectionModel()->clearCurrentIndex();
        view.ClearSelection();
        // One selected row, which is the most that a moving focus may narrow.
        view.SelectSourceRow(0, true);
        // Delivers whatever the preparation has posted, so that a late message cannot be taken for
        // one caused by the case itself.
        QCoreApplication::processEvents();
        if (c.Focus >= 0)
            view.SetFocusedSourceRow(c.Focus);
        // No events are processed between the focus move and Select All. In grid mode the
        // narrowing is then still waiting and arrives after all rows have been selected.
        if (c.SelectAll)
            view.selectAll();
        // Lets a waiting narrowing arrive before the selection is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(selectedRows(), c.Selected);
        // The page's ids must agree with the rows of the view: 1 after narrowing, 3 after Select
        // All.
        EXPECT_EQ(page.GetSelectedRecordIDs().size(), qsizetype(c.Selected.size()));
    }
}

// One percentage serves both calculations, the height of the panes and the width of the comment.
struct TPaneCase {
    const char* Name;
    double Percent;
    int Height;
    int CommentWidth;
};

class PaneGeometry : public ::testing::TestWithParam<TPaneCase> {};

// A page 1000 high; panes 1004 wide with a 4-pixel splitter.
TEST_P(PaneGeometry, KeepsThePercentagesWithin10And90)
{
    // The percentage is first brought within 10 to 90: 5 counts as 10 and gives 100, and 95 counts
    // as 90 and gives 900.
    EXPECT_EQ(TInfoViewBaseForm::PanesHeight(1000, GetParam().Percent), GetParam().Height);
    // The splitter is taken off before the share is worked out: 1004 - 4 = 1000, of which 50
    // percent is 500.
    EXPECT_EQ(TInfoViewBaseForm::CommentWidth(1004, 4, GetParam().Percent), GetParam().CommentWidth);
}

// The last argument names each case after its Name field; GoogleTest wants these names unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(InfoViewBaseForm, PaneGeometry,
                         ::testing::Values(TPaneCase{"Five", 5, 100, 100}, TPaneCase{"Ten", 10, 100, 100},
                                           TPaneCase{"Fifty", 50, 500, 500}, TPaneCase{"Ninety", 90, 900, 900},
                                           TPaneCase{"NinetyFive", 95, 900, 900}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(PaneGeometryRounding, HalvesGoToTheEvenNeighbour)
{
    // Half of 5 is 2.5 and goes down to 2, half of 7 is 3.5 and goes up to 4. Rounding halves up
    // would give 3 for the first, cutting them off 3 for the second, so the pair rules out both.
    EXPECT_EQ(TInfoViewBaseForm::PanesHeight(5, 50), 2);
    EXPECT_EQ(TInfoViewBaseForm::PanesHeight(7, 50), 4);
}

}  // namespace
