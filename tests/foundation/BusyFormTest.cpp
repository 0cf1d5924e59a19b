/*
 * Runs small operations under TqxBusyForm::Show and checks what reaches the caller: errors, a
 * cancel, the progress and the order of the elements. The operations find their window through the
 * static Current(), which is null outside Show, so values are carried out in captured locals and
 * checked afterwards. After each test the fixture checks that no busy window, modal form or busy
 * level is left, so a path that skips its cleanup fails even if the test's own checks pass.
 */
#include "FoundationTest.h"
#include "ModalFormMonitor.h"
#include "UIUtils.h"
#include "qxBusyForm.h"
#include "qxException.h"

#include <QProgressBar>
#include <QPushButton>

namespace {

class BusyFormTest : public FoundationTest {
protected:
    void TearDown() override
    {
        EXPECT_EQ(TqxBusyForm::Current(), nullptr);
        EXPECT_EQ(TModalFormMonitor::Sole().ShowingModalFormCount(), 0);
        EXPECT_EQ(TUIUtils::BusyDepth(), 0);
    }
};

TEST_F(BusyFormTest, AnErrorOfTheOperationReachesTheCaller)
{
    bool windowShowed = false;
    try {
        TqxBusyForm::Show(nullptr, QStringLiteral("Copying..."), [&] {
            // Noted before the throw, since nothing behind it in the operation runs.
            windowShowed = TqxBusyForm::Current() && TqxBusyForm::Current()->isVisible();
            throw EInOutError(QStringLiteral("disk full"));
        });
        ADD_FAILURE() << "the failed operation was reported as a success";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("disk full"));
    }
    EXPECT_TRUE(windowShowed) << "the operation runs once the window shows";
}

TEST_F(BusyFormTest, CancelEndsTheOperationAtItsNextProgressReport)
{
    int steps = 0;
    EXPECT_THROW(TqxBusyForm::Show(
                     nullptr, {},
                     [&] {
                         TqxBusyForm* form = TqxBusyForm::Current();
                         ASSERT_TRUE(form->btnCancel->isVisible());
                         // The user presses Cancel; the next report handles the click and stops the work.
                         QMetaObject::invokeMethod(form->btnCancel, &QPushButton::click, Qt::QueuedConnection);
                         // The counter lives outside the operation to survive the exception. The
                         // queued click waits until the first report handles it and throws, so
                         // steps stays 1; without a cancel the loop would leave 101.
                         for (steps = 1; steps <= 100; ++steps)
                             TqxBusyForm::UpdateProgress(steps, 100);
                     },
                     {}, true),
                 EAbort);
    EXPECT_EQ(steps, 1);
}

TEST_F(BusyFormTest, SubTasksOwnTheirShareOfTheBar)
{
    std::vector<int> positions;
    int max = 0;
    // Starts as true, so an operation that never ran fails the test.
    bool closedByUser = true;
    TqxBusyForm::Show(nullptr, {}, [&] {
        QProgressBar* bar = TqxBusyForm::Current()->pb;
        max = bar->maximum();
        for (int task = 0; task < 2; ++task) {
            // A sub task gets half of the bar, and progress inside it counts within that half.
            // With a maximum of 1000 the first task at 0.5 shows 250; the second starts at 500 and
            // shows 750.
            TqxBusyForm::StartSubTask(0.5f);
            TqxBusyForm::UpdateProgress(0.5f);
            positions.push_back(bar->value());
            TqxBusyForm::EndSubTask();
        }
        TqxBusyForm::Current()->close();  // Alt+F4 and the system menu do not close it
        closedByUser = !TqxBusyForm::Current()->isVisible();
    });
    ASSERT_EQ(positions.size(), 2u);
    // One step of tolerance covers the rounding to whole bar positions.
    EXPECT_NEAR(positions[0], max / 4, 1);
    EXPECT_NEAR(positions[1], 3 * max / 4, 1);
    EXPECT_FALSE(closedByUser);
}

TEST_F(BusyFormTest, ElementsRunInOrderAndWithoutTheWindowWhenThePredicateSaysSo)
{
    struct Case {
        const char* Name;
        QList<QString> Tables;
        bool ShowWindow;
    };
    const Case cases[] = {
        {"three steps", {QStringLiteral("T_Event"), QStringLiteral("T_Task"), QStringLiteral("T_Note")}, true},
        {"no step", {}, true},
        {"small work, no window", {QStringLiteral("T_Event")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QList<QString> done;
        bool sawWindow = false;
        // This form calls the operation once per element and asks the last argument whether to
        // show the window. With no elements nothing runs, so sawWindow keeps its false even where
        // a window is wanted.
        TqxBusyForm::Show<QString>(
            nullptr, {}, c.Tables,
            [&](const QString& table) {
                done << table;
                sawWindow = TqxBusyForm::Current() != nullptr;
            },
            [&] { return c.ShowWindow; });
        EXPECT_EQ(done, c.Tables);
        EXPECT_EQ(sawWindow, c.ShowWindow && !c.Tables.isEmpty());
    }
    // Progress without a busy window does nothing and raises nothing.
    TqxBusyForm::UpdateProgress(3, 4);
    TqxBusyForm::EndSubTask();
}

TEST_F(BusyFormTest, AnInnerBusyWindowHandsTheProgressBackToTheOuterOne)
{
    // After the outer Show only the two addresses are compared; the windows behind them are not
    // touched.
    TqxBusyForm* outer = nullptr;
    TqxBusyForm* afterInner = nullptr;
    TqxBusyForm::Show(nullptr, {}, [&] {
        outer = TqxBusyForm::Current();
        TqxBusyForm::Show(nullptr, {}, [] { TqxBusyForm::UpdateProgress(1.0f); });
        afterInner = TqxBusyForm::Current();
    });
    EXPECT_NE(outer, nullptr);
    EXPECT_EQ(afterInner, outer);
}

}  // namespace
