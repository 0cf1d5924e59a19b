/*
 * Watches for a change of calendar day while a file time is set, and passes it on to the
 * registered listeners. Each tick compares today with the stored date, first asks the listeners
 * for consent and only then notifies them.
 */
#include "KdTimer.h"

#include "ModalFormMonitor.h"
#include "qxDateUtils.h"
#include "qxForms.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

TKdTimer* TKdTimer::Sole(bool ACreate)
{
    // The application object owns the timer; the QPointer turns null when it is deleted, so a late
    // UnregisterListener finds nothing to do.
    static QPointer<TKdTimer> instance;
    if (!instance && ACreate)
        instance = new TKdTimer(QCoreApplication::instance());
    return instance;
}

TKdTimer::TKdTimer(QObject* AOwner)
    : QObject(AOwner), FTimer(new QTimer(this)), FFileOpenedTime(TDateUtils::NullDateTime)
{
    FTimer->setInterval(Interval);
    connect(FTimer, &QTimer::timeout, this, [this] { Application::Guarded([this] { Tick(); }); });
}

void TKdTimer::RegisterListener(IKdTimerListener* AListener)
{
    TKdTimer& timer = Sole();
    if (AListener && !timer.FListeners.contains(AListener))
        timer.FListeners << AListener;
}

void TKdTimer::UnregisterListener(IKdTimerListener* AListener)
{
    if (TKdTimer* timer = Sole(false))
        timer->FListeners.removeAll(AListener);
}

TDateTime TKdTimer::FileOpenedTime() const
{
    return TDateUtils::InvalidDate(FFileOpenedTime) ? Now() : FFileOpenedTime;
}

void TKdTimer::SetFileOpenedTime(TDateTime AValue)
{
    FTimer->stop();
    FFileOpenedTime = AValue;
    if (!TDateUtils::InvalidDate(AValue))
        FTimer->start();
}

bool TKdTimer::IsRunning() const { return FTimer->isActive(); }

void TKdTimer::Tick()
{
    if (TDateUtils::InvalidDate(FFileOpenedTime))
        return;
    const TDateTime now = Now();
    // Only the dates count: a file opened at 23:59:58 is due at a tick at 00:00:03. A clock set
    // back to an earlier day counts as a change too.
    if (DatePart(now) == DatePart(FFileOpenedTime))
        return;
    if (TModalFormMonitor::Sole().HasCurrDialogWindow())
        return;
    // A listener may unregister (or register another) while it is told; work on the list as it stood.
    const QList<IKdTimerListener*> listeners = FListeners;
    // Everyone is asked before anyone is told. A refusal leaves the stored time as it was, so the
    // next tick tries again.
    for (IKdTimerListener* listener : listeners)
        if (!listener->CanProcessDateChangedEventNow())
            return;
    FFileOpenedTime = now;
    // Skips a listener that an earlier one has unregistered, since its pointer may no longer be
    // valid.
    for (IKdTimerListener* listener : listeners)
        if (FListeners.contains(listener))
            listener->DateChanged();
}
