/*
 * Wraps a numbered message in a Qt event, queued or delivered at once, so receivers can recognise
 * it with From and answer through Result.
 */
#include "qxMessages.h"

#include <QCoreApplication>

TqxMessageEvent::TqxMessageEvent(int AMsg, qintptr AWParam, qintptr ALParam)
    : QEvent(EventType()), FMsg(AMsg), FWParam(AWParam), FLParam(ALParam)
{
}

QEvent::Type TqxMessageEvent::EventType()
{
    // Registered once, on first use; a fresh number per call would make From reject every message.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TqxMessageEvent* TqxMessageEvent::From(QEvent* AEvent)
{
    return AEvent && AEvent->type() == EventType() ? static_cast<TqxMessageEvent*>(AEvent) : nullptr;
}

void PostPrivateMessage(QObject* ATarget, int AMsg, qintptr AWParam, qintptr ALParam)
{
    // On the heap, since postEvent takes ownership and deletes the event after delivery.
    if (ATarget)
        QCoreApplication::postEvent(ATarget, new TqxMessageEvent(AMsg, AWParam, ALParam));
}

qintptr SendPrivateMessage(QObject* ATarget, int AMsg, qintptr AWParam, qintptr ALParam)
{
    if (!ATarget)
        return 0;
    // The stack is enough here: sendEvent returns only after the receiver has run.
    TqxMessageEvent event(AMsg, AWParam, ALParam);
    QCoreApplication::sendEvent(ATarget, &event);
    return event.Result;
}
