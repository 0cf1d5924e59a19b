#include "qxAfterPaint.h"

#include "qxForms.h"

#include <QCoreApplication>
#include <QEvent>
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

    bool event(QEvent* AEvent) override
    {
        if (AEvent->type() != RunEvent())
            return QObject::event(AEvent);
        const std::function<void()> work = std::move(FWork);
        deleteLater();
        Application::Guarded(work);
        return true;
    }

private:
    static QEvent::Type RunEvent()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    void PostRun() { QCoreApplication::postEvent(this, new QEvent(RunEvent())); }

    std::function<void()> FWork;
};

}  // namespace

namespace Application {

void AfterNextPaint(QWidget* AWidget, std::function<void()> AWork) { new TAfterPaintRun(AWidget, std::move(AWork)); }

}  // namespace Application
