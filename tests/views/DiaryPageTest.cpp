// The diary page and its navigators on a real data file: the date tree lists only the months that hold entries and
// gains a month in place when an entry is saved; a range filters the page by date and follows a day change; a page
// that refuses to be left gets its node back with its reason shown; the chosen range and the view kind are kept per
// file; in date view the folder queries answer without making the folder navigator.
#include "FirebirdFileFixture.h"
#include "FakePageListener.h"
#include "TestSupport.h"

#include "DiaryNavigatorFrame.h"
#include "DiaryNote.h"
#include "DiaryViewForm.h"
#include "EditDiaryFrame.h"
#include "GeneralFileOptions.h"
#include "InfoNavigatorFrame.h"
#include "ViewsRegistration.h"
#include "qxDateUtils.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeWidget>

namespace {

// Runs the date navigator against a fresh copy of the empty data file under a clock the test
// controls. A test saves entries, opens the navigator, picks tree nodes by their text and reads
// the result back from the page that the fake listener holds.
class DiaryPageTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // The lambda reads FNow at each call, so a test moves to another day just by assigning
        // FNow.
        SetNowProvider([this] { return FNow; });
        RegisterViews();
        File().Open(CopyOfNewFile("diary.tcfw"), QString());
    }
    void TearDown() override
    {
        // Navigator and page go first, while the file they read is still open; the file closes
        // before the view registrations are withdrawn.
        Navigator.reset();
        Listener.Page.reset();
        if (TKdDBFileBase::Sole(false))
            File().TempClose();
        FinalizeViews();
        // The provider captured this fixture, so it must not outlive it.
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }

    static int NewDiary(TDateTime ADate, const QString& ATitle)
    {
        TDomainPtr<TDiary> diary = TDomainObject::Create<TDiary>();
        diary->SetDate(ADate);
        diary->SetTitle(ATitle);
        diary->Save();
        return diary->Key();
    }
    // Must run before Page(), Tree() or Choose(). The assignment builds the new navigator before
    // it destroys the old one, so a test that reopens resets Navigator itself first.
    TDiaryDateViewNavigatorFrame& OpenNavigator()
    {
        Navigator = std::make_unique<TDiaryDateViewNavigatorFrame>(nullptr);
        Navigator->SetListener(&Listener);
        Navigator->show();
        Navigator->ShowWorkPage();
        return *Navigator;
    }
    TDiaryViewForm& Page() const { return *dynamic_cast<TDiaryViewForm*>(Listener.Page.get()); }
    // The tree in order, a child indented by "> ".
    QStringList Tree() const
    {
        QStringList texts;
        for (QTreeWidgetItemIterator it(Navigator->tvDateRange); *it; ++it)
            texts << ((*it)->parent() && (*it)->parent()->parent() ? "> " : "") + (*it)->text(0);
        return texts;
    }
    QTreeWidgetItem* NodeNamed(const QString& AText) const
    {
        // The search is recursive because months lie below their year. With the same month under
        // two years the first match wins, and with no match value(0) gives null.
        const QList<QTreeWidgetItem*> found =
            Navigator->tvDateRange->findItems(AText, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
    void Choose(const QString& AText) const
    {
        QTreeWidgetItem* node = NodeNamed(AText);
        // A failed assertion leaves this helper alone; the calling test goes on.
        ASSERT_NE(node, nullptr) << AText.toStdString();
        Navigator->tvDateRange->setCurrentItem(node);
    }
    // Sorted as text, so the page's own row order is not tested and "June 10" comes before "June
    // 3".
    QStringList Titles() const
    {
        QStringList titles;
        QAbstractItemModel* model = Page().CurrentView()->ItemView()->model();
        const int column =
            Page().CurrentView()->Columns().IndexOf(Page().CurrentView()->Columns().FindByFieldName("C_Title"));
        for (int r = 0; r < model->rowCount(); ++r)
            titles << model->index(r, column).data().toString();
        titles.sort();
        return titles;
    }

    TDateTime FNow = EncodeDateTime(2024, 6, 10, 9, 0, 0, 0);
    TestSupport::TFakePageListener Listener;
    std::unique_ptr<TDiaryDateViewNavigatorFrame> Navigator;
};

// The fixed nodes at the head of the tree, in tree order; the years follow them.
const QStringList Ranges{"All Diary Entries", "Today", "Current Month", "Current Year", "Last 7 Days", "Last 30 Days"};

TEST_F(DiaryPageTest, TheTreeListsOnlyMonthsWithEntriesAndGainsAMonthInPlaceWhenOneIsSaved)
{
    NewDiary(EncodeDate(2023, 3, 14), "March");
    NewDiary(EncodeDate(2024, 1, 2), "January");
    OpenNavigator();
    EXPECT_EQ(Tree(), Ranges + QStringList({"2023", "> March", "2024", "> January"}));
    EXPECT_EQ(Listener.Caption, "Diary");

    // The root's address is kept to show that the later saves extend the standing tree instead of
    // rebuilding it. The second March entry must not add a second "March" node.
    QTreeWidgetItem* root = Navigator->tvDateRange->topLevelItem(0);
    NewDiary(EncodeDate(2023, 5, 15), "May");
    NewDiary(EncodeDate(2022, 8, 1), "August");
    NewDiary(EncodeDate(2023, 3, 30), "Another March");
    EXPECT_EQ(Navigator->tvDateRange->topLevelItem(0), root);
    EXPECT_EQ(Tree(), Ranges + QStringList({"2022", "> August", "2023", "> March", "> May", "2024", "> January"}));

    // An entry moved to another day brings its month.
    TDomainPtr<TDiary> moved = TDomainObject::Create<TDiary>(NewDiary(EncodeDate(2024, 1, 5), "Moved"));
    // January stays in the tree because the entry of 2 January still holds it; February is added
    // after it.
    moved->SetDate(EncodeDate(2024, 2, 29));
    moved->Save();
    EXPECT_EQ(Tree().mid(Ranges.size()),
              (QStringList{"2022", "> August", "2023", "> March", "> May", "2024", "> January", "> February"}));
}

TEST_F(DiaryPageTest, ARangeFiltersThePageByDateAndFollowsADayChange)
{
    // The days lie on both sides of the limits: with today at 10 June, the last seven days run
    // from 4 to 10 June, so the 3rd falls just before them and the 11th just after.
    for (int day : {3, 4, 10, 11})
        NewDiary(EncodeDate(2024, 6, day), QStringLiteral("June %1").arg(day));
    NewDiary(EncodeDate(2024, 1, 31), "January");
    NewDiary(EncodeDate(2023, 12, 31), "Last year");
    OpenNavigator();
    EXPECT_EQ(Titles().size(), 6);

    // "Current Year" also takes in 11 June, which is still to come. The last case returns to the
    // root and must bring back all six entries, so no earlier filter may linger.
    const struct {
        const char* Node;
        QStringList Titles;
    } cases[] = {
        {"Last 7 Days", {"June 10", "June 4"}},
        {"Today", {"June 10"}},
        {"Current Year", {"January", "June 10", "June 11", "June 3", "June 4"}},
        {"January", {"January"}},
        {"2023", {"Last year"}},
        {"All Diary Entries", {"January", "June 10", "June 11", "June 3", "June 4", "Last year"}},
    };
    for (const auto& c : cases) {
        Choose(c.Node);
        EXPECT_EQ(Titles(), c.Titles) << c.Node;
    }

    Choose("Today");
    // Five seconds past midnight the chosen node is still "Today", but it now means 11 June. No
    // node is chosen again; DateChanged() alone has to renew the filter.
    FNow = EncodeDateTime(2024, 6, 11, 0, 0, 5, 0);
    ASSERT_TRUE(Navigator->CanProcessDateChangedEventNow());
    Navigator->DateChanged();
    EXPECT_EQ(Titles(), QStringList{"June 11"});
    // The lower pane is the entry itself.
    ASSERT_NE(Page().EditDiaryFrame(), nullptr);
    EXPECT_EQ(Page().EditDiaryFrame()->edtTitle->text(), "June 11");
}

TEST_F(DiaryPageTest, APageThatRefusesToBeLeftGetsItsNodeBackAndItsReasonShown)
{
    NewDiary(EncodeDate(2024, 6, 10), "Today's");
    OpenNavigator();
    Choose("Today");
    Listener.Refusal = "The entry cannot be saved.";
    QString shown;
    // The answer is set up before the choice that leads to the message box. The wait below covers
    // a box that appears after Choose() has returned.
    TestSupport::OnNextModal([&](QWidget* ABox) {
        shown = qobject_cast<QMessageBox*>(ABox)->text();
        qobject_cast<QMessageBox*>(ABox)->accept();
    });
    Choose("Current Year");
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, Listener.Refusal);
    EXPECT_EQ(Navigator->SelectedNode()->text(0), "Today");
    EXPECT_EQ(Titles(), QStringList{"Today's"});
}

TEST_F(DiaryPageTest, TheChosenRangeAndTheViewKindAreKeptForTheFile)
{
    NewDiary(EncodeDate(2023, 3, 14), "March");
    // One fixed month and one range relative to today, since both sorts of node must be found
    // again.
    for (const char* node : {"March", "Current Month"}) {
        OpenNavigator();
        Choose(node);
        // The old navigator has to be gone before the next one opens, so the choice can come just
        // from what was kept for the file.
        Navigator.reset();
        OpenNavigator();
        EXPECT_EQ(Navigator->SelectedNode()->text(0), node);
    }
    Navigator.reset();

    TDiaryNavigatorFrame frame(nullptr);
    frame.SetListener(&Listener);
    ASSERT_NE(frame.DateNavigator(), nullptr);
    EXPECT_EQ(frame.GetSelectedFolderID(), TqxUtils::InvalidID);
    EXPECT_FALSE(frame.CanNewFolder());
    EXPECT_FALSE(frame.GetShowHiddenFolders());
    // Asked after the folder queries above, so it shows that none of them created the folder
    // navigator.
    EXPECT_EQ(frame.FolderNavigator(), nullptr);

    frame.SetDiaryViewKind(TDiaryViewKind::dvkFolderView);
    ASSERT_NE(frame.FolderNavigator(), nullptr);
    EXPECT_TRUE(frame.CanNewFolder());
    EXPECT_EQ(TGeneralFileOptions::Current()->DiaryViewKind(), TDiaryViewKind::dvkFolderView);
    // Switching back must reuse this same navigator, not build a second one.
    TDiaryDateViewNavigatorFrame* date = frame.DateNavigator();
    frame.SetDiaryViewKind(TDiaryViewKind::dvkDateView);
    EXPECT_EQ(frame.DateNavigator(), date);
    // The frame itself is never shown, so plain isVisible() would be false in any case;
    // isVisibleTo() tells whether the navigator would appear along with the frame.
    EXPECT_TRUE(frame.FolderNavigator()->isHidden() || !frame.FolderNavigator()->isVisibleTo(&frame));
    EXPECT_EQ(frame.GetSelectedFolderID(), TqxUtils::InvalidID);
}

}  // namespace
