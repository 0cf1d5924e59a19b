#pragma once
// Private window messages are one custom event type posted through the Qt event loop. A message keeps its number
// and its two parameters (the numbers from 2997 up are shared by all libraries); a receiver answers in its event()
// (the base form, frame and main window dispatch to a virtual of their own). A posted message to an object that
// dies before delivery is dropped by Qt, never delivered to a dead object.

#include <QEvent>
#include <QObject>

// The foundation's private messages; later layers number theirs in the same space.
constexpr int QXM_SKIN_CHANGED = 2997;           // the skin changed
constexpr int QXM_RESTORE = 2998;                // the single-instance guard asks the main form to restore
constexpr int QXM_DEFERRED_SPELL_CHECK = 2999;   // the rich-text frame starts a deferred spell check
constexpr int QXM_BRING_DIALOG_TO_FRONT = 3000;  // a base form brings the current modal dialog to the front

class TqxMessageEvent : public QEvent {
public:
    TqxMessageEvent(int AMsg, qintptr AWParam, qintptr ALParam);

    // The one event type of every private message.
    static QEvent::Type EventType();
    // The message when the event is one, else null.
    static TqxMessageEvent* From(QEvent* AEvent);

    int Msg() const { return FMsg; }
    qintptr WParam() const { return FWParam; }
    qintptr LParam() const { return FLParam; }
    // What a sent message answers (SendPrivateMessage returns it).
    qintptr Result = 0;

private:
    int FMsg;
    qintptr FWParam;
    qintptr FLParam;
};

// Queues the message for the target; returns at once.
void PostPrivateMessage(QObject* ATarget, int AMsg, qintptr AWParam = 0, qintptr ALParam = 0);
// Delivers the message now and returns the receiver's Result; 0 for no target.
qintptr SendPrivateMessage(QObject* ATarget, int AMsg, qintptr AWParam = 0, qintptr ALParam = 0);
