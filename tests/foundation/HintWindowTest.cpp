/*
 * Checks where hint windows appear, when they animate and how ordinary widget tool tips reach
 * them, and how a label measures and draws itself. The hint tests share a fixture that turns the
 * desktop's tool tip effects on and puts the former settings back, because these settings belong
 * to the whole application. Placement is measured against the primary screen's geometry, so the
 * expected values hold at any resolution. Animation depends on the effects, the text's length and
 * the time since the window's last hint, which is why those cases use separate windows.
 */
#include "FoundationTest.h"
#include "qxHintWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QScreen>
#include <QTest>

namespace {

// Tool tips animate (fading or not) on this desktop for the life of the fixture.
class HintWindowTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        FAnimate = QApplication::isEffectEnabled(Qt::UI_AnimateTooltip);
        FFade = QApplication::isEffectEnabled(Qt::UI_FadeTooltip);
        FGeneral = QApplication::isEffectEnabled(Qt::UI_General);
        // Qt reports the tool tip effects as off while the general effect is off, so this must be
        // on as well.
        QApplication::setEffectEnabled(Qt::UI_General, true);
        QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, true);
        QApplication::setEffectEnabled(Qt::UI_FadeTooltip, true);
        Screen = QGuiApplication::primaryScreen()->geometry();
    }
    void TearDown() override
    {
        QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, FAnimate);
        QApplication::setEffectEnabled(Qt::UI_FadeTooltip, FFade);
        QApplication::setEffectEnabled(Qt::UI_General, FGeneral);
    }
    bool FAnimate = false, FFade = false, FGeneral = false;
    QRect Screen;
};

TEST_F(HintWindowTest, HintsStayOnTheirScreen)
{
    struct Case {
        const char* Name;
        QRect Asked;
        QRect Shown;
    };
    const QRect s = Screen;
    // A height of 20 is shown as 24, and the clamping works with that final size. QRect's right
    // and bottom are the last pixels inside, so a hint 100 wide ending at the right edge starts at
    // right - 99, and one 24 high starts at bottom - 23. A hint that is too wide is cut to the
    // screen's width and starts at its left edge.
    const Case cases[] = {
        {"fits", QRect(s.left() + 10, s.top() + 10, 100, 20), QRect(s.left() + 10, s.top() + 10, 100, 24)},
        {"wider than the screen", QRect(s.left() + 50, s.top() + 10, s.width() + 300, 20),
         QRect(s.left(), s.top() + 10, s.width(), 24)},
        {"past the right edge", QRect(s.right() - 50, s.top() + 10, 100, 20),
         QRect(s.right() - 99, s.top() + 10, 100, 24)},
        {"past the bottom", QRect(s.left() + 10, s.bottom() - 5, 100, 20),
         QRect(s.left() + 10, s.bottom() - 23, 100, 24)},
        {"left of the screen", QRect(s.left() - 40, s.top() + 10, 100, 20), QRect(s.left(), s.top() + 10, 100, 24)},
    };
    // One window serves all cases in turn, so a position or width left over from the case before
    // would show.
    TqxHintWindow hint;
    for (const Case& c : cases) {
        hint.ActivateHint(c.Asked, QStringLiteral("Lunch with Anna"));
        EXPECT_EQ(hint.geometry(), c.Shown) << c.Name;
        EXPECT_FALSE(hint.Activating());
        EXPECT_TRUE(hint.isVisible());
    }
}

TEST_F(HintWindowTest, OnlyAShortHintAfterAPauseAnimates)
{
    TqxHintWindow hint;
    const QRect at(Screen.left() + 10, Screen.top() + 10, 100, 20);
    hint.ActivateHint(at, QStringLiteral("Lunch"));
    EXPECT_EQ(hint.LastAnimation(), haFade);
    hint.ActivateHint(at, QStringLiteral("Dinner"));
    EXPECT_EQ(hint.LastAnimation(), haNone) << "within 250 ms of the last";

    // A new window has no earlier hint to wait for, so here only the text's length can prevent the
    // animation.
    TqxHintWindow other;
    other.ActivateHint(at, QString(100, 'x'));
    EXPECT_EQ(other.LastAnimation(), haNone) << "100 characters never animate";

    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    TqxHintWindow sliding;
    // With fading off but animation still on, the hint slides instead. It is placed 20 pixels
    // below the mouse pointer, and the slide runs downwards.
    sliding.ActivateHint(QRect(QCursor::pos() + QPoint(0, 20), QSize(100, 20)), QStringLiteral("Lunch"));
    EXPECT_EQ(sliding.LastAnimation(), haSlideDown);
}

TEST_F(HintWindowTest, TheApplicationsToolTipsShowInTheHintWindow)
{
    ASSERT_NE(TqxHintWindow::Sole(), nullptr);
    QWidget widget;
    widget.setToolTip(QStringLiteral("Opens the calendar"));
    widget.show();
    // Sending the event directly avoids waiting for the tool tip delay; sendEvent returns after
    // delivery, so the result can be checked at once.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&widget, &help);
    EXPECT_TRUE(TqxHintWindow::Sole()->isVisible());
    EXPECT_EQ(TqxHintWindow::Sole()->text(), "Opens the calendar");
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_FALSE(TqxHintWindow::Sole()->isVisible());
}

TEST(Label, AnEmptyLabelKeepsALineAndADisabledOneIsEngraved)
{
    TqxLabel empty, filled(QStringLiteral("Start"));
    // Without text the height is still one line of the font, so a layout does not shrink when a
    // caption is cleared.
    EXPECT_EQ(empty.sizeHint().height(), empty.fontMetrics().lineSpacing());
    EXPECT_GE(empty.sizeHint().height(), filled.sizeHint().height());

    TqxLabel label(QStringLiteral("M"));
    QFont font = label.font();
    // Large bold strokes contain pixels of the pure colour. The search below wants an exact match,
    // which the blended edges of small text might not give.
    font.setPixelSize(40);
    font.setBold(true);
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Light, Qt::red);
    palette.setColor(QPalette::Dark, Qt::blue);
    label.setPalette(palette);
    label.resize(60, 60);
    const auto has = [](const QImage& image, QColor color) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == color)
                    return true;
        return false;
    };
    label.setEnabled(false);
    const QImage disabled = label.grab().toImage();
    EXPECT_TRUE(has(disabled, Qt::red)) << "the highlight below and right";
    EXPECT_TRUE(has(disabled, Qt::blue)) << "the shadow on top";
    label.setEnabled(true);
    const QImage enabled = label.grab().toImage();
    EXPECT_FALSE(has(enabled, Qt::red));
}

}  // namespace
