#include "qxAfterPaint.h"

#include "qxForms.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>

namespace {

// Watches its window for the request that paints it, and then posts its run: a run posted while the loop handles
// that request waits for the loop's next round, so the paint comes first.
class TAfterPaintRun : public QObject {
public:
    TAfterPaintRun(QWidget* AWidget, std::function<void()> AWork) : QObject(AWidget), FWork(std::move(AWork))
    {
        QWidget* window = AWidget->window();
        if (!window->isVisible()) {
            PostRun();
            return;
        }
        window->installEventFilter(this);
        AWidget->update();
    }

    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::UpdateRequest) {
            AWatched->removeEventFilter(this);
            PostRun();
        }
        return false;
    }

protected:
    void timerEvent(QTimerEvent* AEvent) override
    {
        killTimer(AEvent->timerId());
        const std::function<void()> work = std::move(FWork);
        deleteLater();
        Application::Guarded(work);
    }

private:
    // A timer, not a posted event: the events posted while the loop delivers its queue can still be delivered in
    // that same round (Qt's own nested deliveries extend it), before the window's paint has been flushed.
    void PostRun() { startTimer(0); }

    std::function<void()> FWork;
};

}  // namespace

namespace Application {

void AfterNextPaint(QWidget* AWidget, std::function<void()> AWork) { new TAfterPaintRun(AWidget, std::move(AWork)); }

}  // namespace Application
