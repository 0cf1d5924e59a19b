/*
 * Checks how errors raised inside event-driven code are contained, and how work is put off until a
 * window has painted. Application::Guarded runs a callable and passes what it throws to the
 * installed handler, or shows a message box when there is none. Application::AfterNextPaint ties a
 * callable to a widget and runs it later from the event loop, under the same handling. The handler
 * is shared by the whole process, so the fixture clears it after each test.
 */
#include "TestSupport.h"
#include "qxAfterPaint.h"
#include "qxException.h"
#include "qxForms.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class ApplicationGuardTest : public ::testing::Test {
protected:
    // The handlers installed by the tests capture local variables by reference; left in place, one
    // would write to a dead stack frame in a later test.
    void TearDown() override { Application::SetExceptionHandler({}); }
};

TEST_F(ApplicationGuardTest, ATimerThatRaisesReachesTheHandlerAndTheLoopGoesOn)
{
    QStringList handled;
    Application::SetExceptionHandler([&](std::exception_ptr AError) { handled << ExceptionMessage(AError); });
    QEventLoop loop;
    QStringList ran;
    QTimer::singleShot(0, [&] { Application::Guarded([] { throw EInOutError(QStringLiteral("disk full")); }); });
    QTimer::singleShot(0, [&] { Application::Guarded([] { throw std::runtime_error("out of range"); }); });
    // The test counts on zero timers firing in the order they were started: this one ends the
    // loop, so it has to come after the two that throw.
    QTimer::singleShot(0, [&] {
        ran << QStringLiteral("later timer");
        loop.quit();
    });
    // A fallback: if the timer above never runs, the loop still ends after a minute and the
    // expectations fail instead of the test hanging.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(handled, QStringList({"disk full", "out of range"}));
    EXPECT_EQ(ran, QStringList({"later timer"}));
}

TEST_F(ApplicationGuardTest, WithoutAHandlerAnErrorShowsItsMessageAndAnAbortStaysSilent)
{
    QString shown;
    // This has to be set up before Guarded is called, because the message box holds that call
    // until it is closed.
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        if (auto* box = qobject_cast<QMessageBox*>(AWindow))
            shown = box->text();
        AWindow->close();
    });
    Application::Guarded([] { throw EConvertError(QStringLiteral("'x' is not a date")); });
    EXPECT_EQ(shown, "'x' is not a date");

    // A box shown for the abort would be closed by this timer and counted.
    bool boxShown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            boxShown = true;
            modal->close();
        }
    });
    closer.start(10);
    Application::Guarded([] { Abort(); });
    // Keeps events running for 50 ms, about five ticks of the closer, so a box that opens only
    // after Guarded has returned is noticed too.
    QEventLoop idle;
    QTimer::singleShot(50, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_FALSE(boxShown);
}

TEST_F(ApplicationGuardTest, AHandlerThatRaisesItselfEndsNothing)
{
    // Without the guard's own catch the program would end here through std::terminate.
    int handlerCalls = 0;
    Application::SetExceptionHandler([&](std::exception_ptr) {
        ++handlerCalls;
        throw std::logic_error("handler broke");
    });
    Application::Guarded([] { throw EListError(QStringLiteral("stack empty")); });
    // Exactly one call: the handler's own exception is not handed back to the handler.
    EXPECT_EQ(handlerCalls, 1);
}

// A window that notes each of its paints in a shared log.
class TPaintLogWindow : public QWidget {
public:
    explicit TPaintLogWindow(QStringList& ALog) : FLog(ALog) { resize(120, 80); }

protected:
    void paintEvent(QPaintEvent*) override { FLog << QStringLiteral("paint"); }

private:
    // A reference, so the log must outlive the window; the test declares it first.
    QStringList& FLog;
};

TEST_F(ApplicationGuardTest, WorkAfterTheNextPaintRunsOnceTheShownWindowPaintedAndNeverForAGoneWidget)
{
    QStringList log;
    auto window = std::make_unique<TPaintLogWindow>(log);
    window->show();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return log.contains(QStringLiteral("paint")); }));
    // Drops the paints of the first showing, so that a paint found later is one that came after
    // the work was requested.
    log.clear();
    auto* child = new QWidget(window.get());
    Application::AfterNextPaint(window.get(), [&] { log << QStringLiteral("work"); });
    Application::AfterNextPaint(child, [&] { log << QStringLiteral("gone"); });
    // Deleting the child also takes it out of its parent, so the window will not delete it again;
    // its pending work must go with it.
    delete child;
    EXPECT_TRUE(log.isEmpty()) << "nothing runs before the loop";
    ASSERT_TRUE(TestSupport::WaitFor([&] { return log.contains(QStringLiteral("work")); }));
    EXPECT_EQ(log.first(), QStringLiteral("paint"));
    EXPECT_EQ(log.count(QStringLiteral("work")), 1);
    // One more round of events, to give the deleted child's work a chance to show up before its
    // absence is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(log.contains(QStringLiteral("gone")));

    // A hidden window paints nothing: the work runs all the same, and what it raises is handled.
    QStringList handled;
    Application::SetExceptionHandler([&](std::exception_ptr AError) { handled << ExceptionMessage(AError); });
    window->hide();
    log.clear();
    Application::AfterNextPaint(window.get(), [&] {
        log << QStringLiteral("hidden");
        throw std::runtime_error("late failure");
    });
    EXPECT_TRUE(log.isEmpty());
    // Waits for the handler, not for the log entry, because the entry is written before the throw
    // and the error arrives last.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !handled.isEmpty(); }));
    EXPECT_EQ(log, QStringList({"hidden"}));
    EXPECT_EQ(handled, QStringList({"late failure"}));
}

}  // namespace
