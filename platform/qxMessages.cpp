#include "qxMessages.h"

#include <QCoreApplication>

TqxMessageEvent::TqxMessageEvent(int msg, qintptr wParam, qintptr lParam)
    : QEvent(EventType()), FMsg(msg), FWParam(wParam), FLParam(lParam)
{
}

QEvent::Type TqxMessageEvent::EventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TqxMessageEvent* TqxMessageEvent::From(QEvent* event)
{
    return event && event->type() == EventType() ? static_cast<TqxMessageEvent*>(event) : nullptr;
}

void PostPrivateMessage(QObject* target, int msg, qintptr wParam, qintptr lParam)
{
    if (target)
        QCoreApplication::postEvent(target, new TqxMessageEvent(msg, wParam, lParam));
}

qintptr SendPrivateMessage(QObject* target, int msg, qintptr wParam, qintptr lParam)
{
    if (!target)
        return 0;
    TqxMessageEvent event(msg, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
    return event.Result;
}
