#pragma once
// TKdTimer: tells the parts of the program that show "today" when the calendar day has changed while a data file is
// open. The open data file sets FileOpenedTime when it opens a file and the null date before it closes one; while a
// time is set a 5-second timer checks the day. A change waits while a dialog shows or a listener declines, and is
// offered again at the next tick. One per process (Sole); listeners are not owned and unregister themselves.

#include "qxDateTime.h"

#include <QList>
#include <QObject>

class QTimer;

class IKdTimerListener {
public:
    virtual ~IKdTimerListener() = default;
    // The calendar day has changed: refresh what depends on today.
    virtual void DateChanged() = 0;
    // False when the change cannot be taken now (an edit is under way, for example).
    virtual bool CanProcessDateChangedEventNow() = 0;
};

class TKdTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int Interval = 5000;

    // The singleton; with ACreate false, null when it does not exist yet.
    static TKdTimer* Sole(bool ACreate);
    static TKdTimer& Sole() { return *Sole(true); }

    // Adds the listener unless it is registered already (making the singleton when needed).
    static void RegisterListener(IKdTimerListener* AListener);
    // Removes it; nothing when the singleton does not exist.
    static void UnregisterListener(IKdTimerListener* AListener);

    // The moment of the last open or of the last day change handled; the current time while none is set.
    TDateTime FileOpenedTime() const;
    // Stops the timer, stores the time, and runs the timer again unless the time is the null date.
    void SetFileOpenedTime(TDateTime AValue);
    bool IsRunning() const;

    // One tick: what the timer does every Interval milliseconds.
    void Tick();

private:
    explicit TKdTimer(QObject* AOwner);

    QTimer* FTimer;
    TDateTime FFileOpenedTime;
    QList<IKdTimerListener*> FListeners;
};
