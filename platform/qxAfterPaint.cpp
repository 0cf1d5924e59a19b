#include "qxAfterPaint.h"

#include "qxForms.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QWidget>

namespace {

// Watches its window for the request that paints it, and then readies its run for the loop's next round, so the
// paint comes first.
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

private:
    // The run waits for the loop's next round, when it is about to wait for events again: events posted while the
    // loop delivers its queue, and timers started meanwhile, can still come in the same round as the paint's
    // request (Qt's own nested deliveries extend it), before the paint reaches the screen.
    void PostRun()
    {
        connect(
            QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] {
                const std::function<void()> work = std::move(FWork);
                deleteLater();
                Application::Guarded(work);
            },
            Qt::SingleShotConnection);
    }

    std::function<void()> FWork;
};

}  // namespace

namespace Application {

void AfterNextPaint(QWidget* AWidget, std::function<void()> AWork) { new TAfterPaintRun(AWidget, std::move(AWork)); }

}  // namespace Application
