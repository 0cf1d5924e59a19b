/*
 * Checks the geometry and colours of the panel controls: the scrolling container, the tree
 * heights, the line controls and the office panel. The container tests build a frame with aligned
 * sections, change sizes, call UpdateScrollRange and read back the range, the position and where
 * the sections ended up. The office panel tests write a skin file into a temporary program folder
 * and activate it by name. Expected sizes are worked out from the style or font wherever these
 * differ between machines.
 */
#include "FoundationTest.h"
#include "TestSupport.h"
#include "qxBaseFrame.h"
#include "qxDxSkins.h"
#include "qxLanguageEnvironment.h"
#include "qxMessages.h"
#include "qxPanels.h"
#include "qxScrollingWinControlContainer.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <memory>

namespace {

// A frame of two top-aligned sections, 50 pixels each, in a 200 x 150 container.
class ScrollingContainerTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        // The raw pointer is enough because the container becomes the frame's parent and deletes
        // it.
        Frame = new TqxBaseFrame;
        First = Section(0, 50);
        Second = Section(50, 50);
        Container = std::make_unique<TqxScrollingWinControlContainer>(nullptr, Frame);
        Container->resize(200, 150);
        Container->show();
    }
    QWidget* Section(int top, int height)
    {
        auto* section = new QWidget(Frame);
        // The alignment travels as a dynamic property of the child widget. Both top and bottom
        // sections count towards the scroll range.
        section->setProperty("qxAlign", "top");
        section->setGeometry(0, top, 100, height);
        return section;
    }
    // Asks whether the bar would show inside the container, which does not depend on the container
    // itself being on screen.
    bool BarShown() const { return Container->ScrollBar()->isVisibleTo(Container.get()); }

    TqxBaseFrame* Frame = nullptr;
    QWidget* First = nullptr;
    QWidget* Second = nullptr;
    std::unique_ptr<TqxScrollingWinControlContainer> Container;
};

TEST_F(ScrollingContainerTest, TheBarShowsOnlyWhileTheContentIsTallerAndScrollsBackWhenAllFits)
{
    EXPECT_EQ(Frame->Container(), Container.get());
    // Two sections of 50 make 100, which fits in the height of 150, so there is no bar and the
    // frame has the full width.
    EXPECT_EQ(Container->GetRange(), 100);
    EXPECT_FALSE(BarShown());
    EXPECT_EQ(Frame->geometry(), QRect(0, 0, 200, 150));

    // The content is now 50 + 200 = 250 against a height of 150. The expected large step of 135 is
    // nine tenths of that height.
    Second->resize(100, 200);
    Container->UpdateScrollRange();
    EXPECT_EQ(Container->GetRange(), 250);
    ASSERT_TRUE(BarShown());
    EXPECT_EQ(Container->LargeChange(), 135);
    EXPECT_EQ(Container->SmallChange(), 13);
    EXPECT_EQ(Frame->width(), 200 - Container->ScrollBar()->width()) << "the bar sits beside the frame";

    Container->ScrollBar()->setValue(80);
    EXPECT_EQ(Container->GetPosition(), 80);
    EXPECT_EQ(First->y(), -80);
    // The furthest position is 250 - 150 = 100, so 500 ends there and the second section moves
    // from 50 to -50.
    Container->ScrollBar()->setValue(500);
    EXPECT_EQ(Container->GetPosition(), 100) << "never beyond the content";
    EXPECT_EQ(Second->y(), -50);

    // A bottom-aligned child adds its height.
    auto* footer = new QWidget(Frame);
    footer->setProperty("qxAlign", "bottom");
    footer->resize(100, 30);
    footer->show();
    Container->UpdateScrollRange();
    EXPECT_EQ(Container->GetRange(), 280);

    // A height of 300 holds all 280 of the content, so the bar goes and the offset of 100 must be
    // undone.
    Container->resize(200, 300);
    EXPECT_FALSE(BarShown());
    EXPECT_EQ(Container->GetPosition(), 0);
    EXPECT_EQ(First->y(), 0) << "scrolled back by the offset that was left";
    EXPECT_EQ(Second->y(), 50);
    EXPECT_EQ(Frame->width(), 200);

    // The frame let go is told it has no container; as the container's child it still dies with it.
    Container->SetControl(static_cast<IqxScrollingWinControl*>(nullptr));
    EXPECT_EQ(Frame->Container(), nullptr);
    const QPointer<TqxBaseFrame> child(Frame);
    Container.reset();
    EXPECT_TRUE(child.isNull());
}

TEST(TreeViews, BestHeightsShowEveryNode)
{
    struct Case {
        const char* Name;
        int Nodes;
        bool NoScroll;
        bool Border;
    };
    const Case cases[] = {
        {"empty", 0, true, false},
        {"four rows, no border, no scroll bars", 4, true, false},
        {"with scroll bars", 4, false, false},
        {"with a border", 4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TqxTreeView tree;
        tree.SetNoScroll(c.NoScroll);
        tree.setFrameShape(c.Border ? QFrame::StyledPanel : QFrame::NoFrame);
        QTreeWidgetItem* parent = nullptr;
        // Even numbers make a top-level node and odd ones a child of the node just before, so
        // parent is set by the time it is first used.
        for (int i = 0; i < c.Nodes; ++i) {
            // Two top-level nodes with a child each: every node counts.
            auto* item = i % 2 ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
            item->setText(0, QStringLiteral("node"));
            item->setSizeHint(0, QSize(50, 18));
            parent = item;
        }
        // Four rows with a size hint of 18 make 72. An empty tree has a fixed height of 25.
        int expected = c.Nodes ? 72 : 25;
        // Room for a horizontal scroll bar is added only while scroll bars are allowed, and the
        // border counts at top and bottom.
        if (c.Nodes && !c.NoScroll)
            expected += tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &tree);
        if (c.Nodes && c.Border)
            expected += 2 * tree.frameWidth();
        EXPECT_EQ(tree.GetBestHeight(), expected);
    }

    TqxCheckTree checks;
    EXPECT_EQ(checks.GetBestHeight(), 25);
    auto* item = new QTreeWidgetItem(&checks);
    // A hint of 2 is far below the height of a check box, so the row height has to come from the
    // indicator instead.
    item->setSizeHint(0, QSize(50, 2));
    checks.SetShowCheck(true);
    EXPECT_EQ(item->checkState(0), Qt::Unchecked);
    EXPECT_GE(checks.RowHeight(), checks.style()->pixelMetric(QStyle::PM_IndicatorHeight))
        << "never lower than a check";
    // Switching the checks off must remove the stored state altogether; a node that still held
    // Unchecked would go on showing an empty box.
    checks.SetShowCheck(false);
    EXPECT_FALSE(item->data(0, Qt::CheckStateRole).isValid());
}

TEST(SmallControls, LinesKeepTheirSize)
{
    TqxGroupLine empty, named;
    named.SetCaption(QStringLiteral("Reminder"));
    EXPECT_EQ(empty.height(), empty.fontMetrics().height() + 1) << "an empty caption keeps one line";
    EXPECT_EQ(named.height(), empty.height());
    // The caption is padded with a space on both sides, which keeps the line clear of the text.
    EXPECT_EQ(named.LabelText(), " Reminder ");
    QFont big = named.font();
    big.setPointSize(big.pointSize() * 2);
    named.setFont(big);
    EXPECT_EQ(named.height(), QFontMetrics(big).height() + 1);

    TqxSepLine line;
    EXPECT_EQ(line.size(), QSize(60, 2));
    line.SetOrientation(sloVertical);
    EXPECT_EQ(line.size(), QSize(2, 60));
    // Turning the line does not swap its sides: 2 x 40 becomes 60 x 2, not 40 x 2.
    line.resize(2, 40);
    line.SetOrientation(sloHorizontal);
    EXPECT_EQ(line.size(), QSize(60, 2));
}

// The office panel over a skin of its own.
class OfficePanelTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        const QString dir = TestSupport::NewTempDir(FProgram);
        TqxLanguageEnvironment env;
        // Both folders point at the same temporary directory, which keeps the test away from the
        // real program and user data.
        env.ProgramDir = [dir] { return dir; };
        env.AppDataDir = [dir] { return dir; };
        env.IsPortableEdition = [] { return false; };
        FScope = std::make_unique<TqxLanguageEnvironmentScope>(env);
        // The skin is found by its file name below Skins, so Office.skn answers to the name
        // Office. The colours all differ, so a check can tell which entry was used.
        TestSupport::WriteFile(dir + QStringLiteral("/Skins/Office.skn"),
                               "[Colors]\nHeader=#3050a0\nHeaderText=#ffffff\nContent=#e0e8f0\n"
                               "ContentText=#102030\nNavPaneHeader=#4060b0\nNavPaneHeaderText=#ffff00\n");
    }
    void TearDown() override
    {
        // The skin is dropped while the test environment is still in force, before the scope that
        // supplies its folders ends.
        TQxDxSkins::ResetSkin();
        FScope.reset();
    }
    QTemporaryDir FProgram;
    std::unique_ptr<TqxLanguageEnvironmentScope> FScope;
};

TEST_F(OfficePanelTest, StylesExcludeEachOtherAndFollowTheSkin)
{
    TQxPanel panel;
    auto* label = new QLabel(QStringLiteral("Today"), &panel);
    panel.SetOffice2003CaptionStyle(true);
    // Turning one style on turns the other off, so no separate call is needed to clear the caption
    // style.
    panel.SetOffice2003SectionStyle(true);
    EXPECT_FALSE(panel.Office2003CaptionStyle());
    panel.SetGradientColorStart(clRed);
    EXPECT_EQ(panel.GradientColorStart(), TqxOfficeColors::GetSectionColor()) << "the style's colours hold";
    EXPECT_TRUE(panel.GradientsOn());

    panel.SetOffice2003CaptionStyle(true);
    EXPECT_FALSE(panel.Office2003SectionStyle());
    TQxDxSkins::SetActiveSkin(QStringLiteral("Office"));  // tells the panel (2997)
    // In caption style the gradient starts with Header, but the text uses NavPaneHeaderText and
    // not HeaderText, which is white here.
    EXPECT_EQ(panel.GradientColorStart(), QColorToColor(QColor(0x30, 0x50, 0xa0)));
    EXPECT_EQ(panel.FontColor(), QColorToColor(QColor(0xff, 0xff, 0x00))) << "the skin's header text";
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xff, 0xff, 0x00));
    // The section style takes its text colour from ContentText, and the child label follows the
    // panel.
    panel.SetOffice2003SectionStyle(true);
    EXPECT_EQ(panel.FontColor(), QColorToColor(QColor(0x10, 0x20, 0x30)));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0x10, 0x20, 0x30));
}

TEST(OfficePanel, TheCaptionStaysInTheMiddleWhenOneBorderIsHidden)
{
    struct Case {
        const char* Name;
        bool Top, Bottom, Left, Right;
        QRect Text;
    };
    // A hidden border widens the text area by 5 on both sides of its axis, not just on the hidden
    // one. With the top hidden, the area runs from -5 to 34 and the panel from 0 to 29; both have
    // their centre at 14. Hiding both borders of an axis adds no more than hiding one.
    const Case cases[] = {
        {"all borders", true, true, true, true, QRect(0, 0, 100, 30)},
        {"top hidden", false, true, true, true, QRect(0, -5, 100, 40)},
        {"bottom hidden", true, false, true, true, QRect(0, -5, 100, 40)},
        {"top and bottom hidden", false, false, true, true, QRect(0, -5, 100, 40)},
        {"sides hidden", true, true, false, false, QRect(-5, 0, 110, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TQxPanel panel;
        panel.resize(100, 30);
        panel.SetShowTopBorder(c.Top);
        panel.SetShowBottomBorder(c.Bottom);
        panel.SetShowLeftBorder(c.Left);
        panel.SetShowRigthBorder(c.Right);
        EXPECT_EQ(panel.CaptionTextRect(), c.Text);
        EXPECT_EQ(panel.CaptionTextRect().center().y(), panel.rect().center().y());
    }
}

}  // namespace
