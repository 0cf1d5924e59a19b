// The navigation pane's layout in the options and its dialog: the stored lists read with their defaults and written
// back, Move Up and Move Down exchanging position numbers, OK only while a group is checked.
#include "ShellFixture.h"

#include "NavigationPaneOptionsForm.h"

#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace {

using K = TNavBarPanelKind;

class NavigationPaneOptionsTest : public ShellTest {};

// The captions of the groups that show, top first.
QStringList ShownTopFirst(const TNavigationPaneOptions& ALayout)
{
    std::vector<K> kinds;
    for (int kind = 0; kind < TNavBarPanels::PanelCount; ++kind)
        if (ALayout.GetNavBarPanelVisible(K(kind)))
            kinds.push_back(K(kind));
    std::stable_sort(kinds.begin(), kinds.end(),
                     [&](K AA, K AB) { return ALayout.GetNavBarPanelIndex(AA) > ALayout.GetNavBarPanelIndex(AB); });
    QStringList captions;
    for (K kind : kinds)
        captions << TNavBarPanels::Info(kind).Caption;
    return captions;
}

QStringList Items(const TNavigationPaneOptionsForm& AForm)
{
    QStringList items;
    for (int i = 0; i < AForm.lvButtons->count(); ++i)
        items << AForm.lvButtons->item(i)->text();
    return items;
}

TEST_F(NavigationPaneOptionsTest, StoredListsReadWithTheirDefaults)
{
    const QStringList designed = {"Today", "Calendar", "Events", "Tasks", "Search", "Recycle Bin"};
    struct TCase {
        const char* Name;
        QString Indexes;
        QString Visible;
        QStringList Shown;
    };
    const TCase cases[] = {
        {"nothing stored", {}, {}, designed},
        {"eleven numbers", "11,10,9,8,7,6,5,4,3,2,1", {}, designed},
        {"a number that is none", "11,10,9,8,7,6,5,4,3,2,1,x", {}, designed},
        {"tasks above events, search hidden",
         "11,10,9,7,8,6,5,4,3,2,1,0",
         "1,1,1,1,1,1,1,1,1,1,0,1",
         {"Today", "Calendar", "Tasks", "Events", "Recycle Bin"}},
        {"eleven flags show every offered group", {}, "0,0,0,0,0,0,0,0,0,0,0", designed},
    };
    TOptions& options = TOptions::Sole();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        options.SetNavBarPanelIndexInfo(c.Indexes);
        options.SetNavBarPanelVisibleInfo(c.Visible);
        EXPECT_EQ(ShownTopFirst(TNavigationPaneOptions()), c.Shown);
    }
    // Written back as read; the contacts' stored "1" does not show a group the edition leaves out.
    TNavigationPaneOptions().Save();
    EXPECT_EQ(options.NavBarPanelIndexInfo(), "11,10,9,8,7,6,5,4,3,2,1,0");
    EXPECT_EQ(options.NavBarPanelVisibleInfo(), "1,1,0,1,1,0,0,0,0,0,1,1");

    options.SetNavBarWidth(0);
    EXPECT_EQ(TNavigationPaneOptions::NavBarWidth(), 1);
}

TEST_F(NavigationPaneOptionsTest, MovesExchangePositionNumbersAndOKNeedsACheckedGroup)
{
    TNavigationPaneOptionsForm form(nullptr, [](K AKind) { return TNavBarPanels::Info(AKind).Caption; });
    EXPECT_EQ(Items(form), QStringList({"Today", "Calendar", "Events", "Tasks", "Search", "Recycle Bin"}));
    EXPECT_EQ(form.lvButtons->currentRow(), 0);
    EXPECT_FALSE(form.btnMoveUp->isEnabled()) << "the top group cannot move up";

    form.lvButtons->setCurrentRow(2);
    form.btnMoveDown->click();
    EXPECT_EQ(Items(form), QStringList({"Today", "Calendar", "Tasks", "Events", "Search", "Recycle Bin"}));
    EXPECT_EQ(form.lvButtons->currentItem()->text(), "Events");
    form.lvButtons->setCurrentRow(form.lvButtons->count() - 1);
    EXPECT_FALSE(form.btnMoveDown->isEnabled()) << "the bottom group cannot move down";

    for (int i = 0; i < form.lvButtons->count(); ++i)
        form.lvButtons->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(form.btnOK->isEnabled());
    form.lvButtons->item(1)->setCheckState(Qt::Checked);
    ASSERT_TRUE(form.btnOK->isEnabled());
    form.btnOK->click();
    // Only the two numbers changed places; the groups the edition leaves out kept theirs.
    EXPECT_EQ(TOptions::Sole().NavBarPanelIndexInfo(), "11,10,9,7,8,6,5,4,3,2,1,0");
    EXPECT_EQ(TOptions::Sole().NavBarPanelVisibleInfo(), "0,1,0,0,0,0,0,0,0,0,0,0");
}

}  // namespace
