// The list page of events over a real data file: its three views with both panes, following other windows'
// saves, the editor's walk through its order, its view settings in the file, a stored sort that names no column,
// the close query, the pane geometry, and the way the main window's page factory reaches it.
#include "ListPageFixture.h"

#include "TestSupport.h"
#include "WorkPageFactory.h"
#include "InfoMemoCommentFram.h"

#include <QPlainTextEdit>

#include <QDir>
#include <QTest>

namespace {

using namespace ListPageTest;
using TqxUtils::InvalidID;

int EventTypeID()
{
    return AsInfoClass(TEvent::ClassType())->InfoTypeID();
}

TEST_F(ListPageFixture, ShowsEventsAsTableCardsAndTreeWithBothPanes)
{
    TTestEventPage& page = OpenPage();
    page.show();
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
        QTest::qWait(50);
        EXPECT_TRUE(page.grab().save(TestSupport::ArtifactsDir() + "/" + view.File)) << view.File;
    }
    auto* frame = qobject_cast<TInfoAllFieldsFrame*>(page.InfoDetailsFrame());
    ASSERT_NE(frame, nullptr);
    TqxPropertyGrid& grid = *frame->grdAllFields;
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

    const int delta = NewEvent("Delta");
    {
        TDomainPtr<TEvent> alpha = TDomainObject::Create<TEvent>(Keys[1]);
        alpha->EnsureEditMode();
        alpha->SetName("Aardvark");
        alpha->Save();
    }
    TDomainObject::Create<TEvent>(Keys[2])->Delete();
    EXPECT_EQ(Subjects().size(), 3);
    EXPECT_TRUE(Subjects().contains("Delta"));
    EXPECT_TRUE(Subjects().contains("Aardvark"));
    EXPECT_FALSE(Subjects().contains("Charlie"));

    page.RemoveSorting();
    page.SortBy(*page.grdListMainView->Columns().FindByFieldName("C_Subject"));
    page.SortBy(*page.grdListMainView->Columns().FindByFieldName("C_Subject"));
    IInfoRecordNavigator& navigator = page;
    const int first = navigator.GotoFirst();
    EXPECT_EQ(page.FocusedInfoObject()->Name(), Subjects().first());
    EXPECT_EQ(first, page.FocusedInfoObject()->Key());
    EXPECT_FALSE(navigator.CanGotoPrior(first));
    QStringList walked{page.FocusedInfoObject()->Name()};
    for (int key = first; navigator.CanGotoNext(key);) {
        key = navigator.GotoNext(key);
        walked << page.FocusedInfoObject()->Name();
    }
    EXPECT_EQ(walked, Subjects());
    EXPECT_EQ(navigator.GotoLast(), page.FocusedInfoObject()->Key());
    EXPECT_TRUE(delta > 0);
}

TEST_F(ListPageFixture, ViewSettingsWriteOneRowOnlyWhenChangedAndComeBack)
{
    // Views left untouched write nothing: an empty recycle bin, a find without results.
    {
        TTestEventPage page(nullptr);
        page.ShowDeletedInfos();
        page.ShowInfos(QStringLiteral("C_Subject = 'Nothing'"));
        page.ShowDeletedInfos();
    }
    EXPECT_EQ(SettingRows(), 0);

    TTestEventPage& page = OpenPage();
    TqxGridColumn& subject = *page.grdListMainView->Columns().FindByFieldName("C_Subject");
    subject.Width = 333;
    page.SortBy(subject);
    page.ToggleShowComment();
    page.ShowDeletedInfos();
    ASSERT_EQ(SettingRows(), 1);
    const QString stored = TKdDataGateway::GetConn()
                               .ExecuteReader("SELECT C_GridViewSetting FROM V_ViewSetting")
                               ->Fields()[0]
                               .AsString();
    page.ShowAllInfos();
    EXPECT_EQ(page.ViewSetting()->GridViewSetting(), stored);
    EXPECT_EQ(page.grdListMainView->Columns().FindByFieldName("C_Subject")->Width, 333);
    EXPECT_EQ(page.grdListMainView->Columns().SortedItems().size(), 1u);
    EXPECT_TRUE(page.ViewSetting()->GeneralViewSettingObj().ShowComment());
    EXPECT_EQ(Subjects(), QStringList({"Alpha", "Bravo", "Charlie"}));
    // Unchanged since: leaving again rewrites nothing and adds nothing.
    page.ShowDeletedInfos();
    EXPECT_EQ(SettingRows(), 1);

    page.ShowAllInfos();
    TViewSettingManager(*page.ViewSetting()).ApplyToAllCongenerViews();
    // The default folder, the recycle bin and the find results got rows of their own.
    EXPECT_EQ(SettingRows(), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_ViewSetting WHERE C_ViewSettingType = 3"), 1);
}

TEST_F(ListPageFixture, AStoredSortNamingNoColumnNeverReachesTheStatement)
{
    for (const QString& bad : {QStringLiteral("C_Subject; DELETE FROM T_Event"), QStringLiteral("C_NoSuchColumn")}) {
        {
            TDomainPtr<TViewSetting> setting = TViewSetting::Create(EventTypeID(), vstAllInfos, InvalidID, false);
            TGridViewSetting& grid = setting->GridViewSettingObj();
            auto* sort = qobject_cast<TDataSetSortInfo*>(grid.SortInfo());
            sort->Clear();
            sort->AddField(bad, sdDescending);
            setting->PrepareForSave();
            setting->Save();
        }
        TTestEventPage& page = OpenPage();
        EXPECT_EQ(page.InfoViewDataSet()->Sort(), "") << bad.toStdString();
        EXPECT_EQ(page.CurrentView()->ItemView()->model()->rowCount(), 3) << bad.toStdString();
        EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Event"), 3) << bad.toStdString();
        Page.reset();
    }
}

TEST_F(ListPageFixture, ACheckThatAnswersFalseKeepsThePageOpen)
{
    TTestEventPage& page = OpenPage();
    EXPECT_TRUE(page.CloseQuery());
    page.RefuseCheck = true;
    EXPECT_FALSE(page.CloseQuery());
}

TEST_F(ListPageFixture, ThePageFactoryMakesTheRegisteredPageOfARecordType)
{
    QWidget client;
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
    TInfoCommentFrame* CreateCommentFrame() override { return new TInfoMemoCommentFrame(this, pnlComment); }
};

TEST_F(ListPageFixture, ThePlainCommentPaneFollowsTheRecordAndTheRecycleBinsReadOnlyState)
{
    {
        TDomainPtr<TEvent> bravo = TDomainObject::Create<TEvent>(Keys[0]);
        bravo->EnsureEditMode();
        bravo->SetCommentPlainText("plain words");
        bravo->Save();
    }
    TMemoEventPage page(nullptr);
    page.resize(900, 600);
    page.ShowAllInfos();
    auto* memo = dynamic_cast<TInfoMemoCommentFrame*>(page.FInfoCommentFrame);
    ASSERT_NE(memo, nullptr);
    page.FInfoCommentFrame->SetDataField("C_CommentPlainText");
    ASSERT_TRUE(page.InfoViewDataSet()->LocateKey(Keys[0]));
    EXPECT_EQ(memo->mmComment->toPlainText(), "plain words");
    EXPECT_FALSE(memo->mmComment->isReadOnly());
    page.ShowDeletedInfos();
    EXPECT_TRUE(memo->mmComment->isReadOnly());
}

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
    EXPECT_EQ(TInfoViewBaseForm::PanesHeight(1000, GetParam().Percent), GetParam().Height);
    EXPECT_EQ(TInfoViewBaseForm::CommentWidth(1004, 4, GetParam().Percent), GetParam().CommentWidth);
}

INSTANTIATE_TEST_SUITE_P(InfoViewBaseForm, PaneGeometry,
                         ::testing::Values(TPaneCase{"Five", 5, 100, 100}, TPaneCase{"Ten", 10, 100, 100},
                                           TPaneCase{"Fifty", 50, 500, 500}, TPaneCase{"Ninety", 90, 900, 900},
                                           TPaneCase{"NinetyFive", 95, 900, 900}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(PaneGeometryRounding, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(TInfoViewBaseForm::PanesHeight(5, 50), 2);
    EXPECT_EQ(TInfoViewBaseForm::PanesHeight(7, 50), 4);
}

}  // namespace
