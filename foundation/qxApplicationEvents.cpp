#include "qxApplicationEvents.h"

#include "qxForms.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

TqxApplicationEvents::TqxApplicationEvents(QObject* AOwner) : QObject(AOwner)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TqxApplicationEvents::~TqxApplicationEvents()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TqxApplicationEvents::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    const QEvent::Type type = AEvent->type();
    // Spontaneous show and hide come from minimizing and restoring, which neither begins nor ends a modal loop.
    if ((type == QEvent::Show || type == QEvent::Hide) && !AEvent->spontaneous() && AWatched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(AWatched);
        if (type == QEvent::Show && w->isWindow() && w->isModal() && !FModalWindows.contains(w)) {
            FModalWindows << w;
            // A window deleted without being hidden still ends its modal time.
            connect(w, &QObject::destroyed, this, [this, w] {
                if (FModalWindows.removeOne(w))
                    Application::Guarded([this, w] { ModalEnd(w); });
            });
            Application::Guarded([this, w] { ModalBegin(w); });
        } else if (type == QEvent::Hide && FModalWindows.removeOne(w)) {
            disconnect(w, &QObject::destroyed, this, nullptr);
            Application::Guarded([this, w] { ModalEnd(w); });
        }
    }
    return QObject::eventFilter(AWatched, AEvent);
}
