#pragma once
// TOnChangedEventManager: a form fills its controls from a record without the controls' change handlers taking the
// fill for a user's edit. The form registers its controls once; DisableEvents switches their handlers off and
// EnableEvents restores exactly what was there, level by level. On Qt a control's handlers are its signal
// connections, silenced by blocking the control's signals; the saved state is whether they were blocked already.

#include <QList>
#include <QPointer>
#include <QString>
#include <vector>

class QAbstractButton;
class QObject;

// A last-in, first-out stack of saved handlers (or handler states); the live data sets park a data set's handler on
// one of these.
template <class THandler>
class TqxHandlerStack {
public:
    void Push(THandler AHandler) { FItems.push_back(std::move(AHandler)); }
    // The top entry, removed; a default entry when the stack is empty.
    THandler Pop()
    {
        if (FItems.empty())
            return THandler{};
        THandler top = std::move(FItems.back());
        FItems.pop_back();
        return top;
    }
    bool IsEmpty() const { return FItems.empty(); }
    int Count() const { return int(FItems.size()); }

private:
    std::vector<THandler> FItems;
};

// One saved level: the handler state of every control of a set, by position.
using TNotifyEventDynArrayStack = TqxHandlerStack<QList<bool>>;

// A named event of an object, suspended through TUIUtils::DisableEvent.
struct TObjectEventInfo {
    QPointer<QObject> FObj;
    QString FEventName;
};

class TOnChangedEventManager {
public:
    TOnChangedEventManager() = default;
    TOnChangedEventManager(const TOnChangedEventManager&) = delete;
    TOnChangedEventManager& operator=(const TOnChangedEventManager&) = delete;

    // The radio buttons whose click handlers are suspended (a copy of the list).
    void SetRadioButtonArray(const QList<QAbstractButton*>& ARadioButtons);
    // The editors whose value-changed handlers are suspended.
    void SetEditPropertiesArray(const QList<QObject*>& AEditPropertiesArray);
    void AddObjectEvent(QObject* AObj, const QString& AEventName);

    // Calls nest: every DisableEvents is matched by one EnableEvents, and the sets do not change in between.
    void DisableEvents();
    void EnableEvents();

private:
    QList<QPointer<QAbstractButton>> FRadioButtons;
    QList<QPointer<QObject>> FEditPropertiesArray;
    QList<TObjectEventInfo> FObjectEventInfos;
    TNotifyEventDynArrayStack FRadioButtonOnClickEventsStack;
    TNotifyEventDynArrayStack FEditPropertiesOnChangedEventsStack;
};

// DisableEvents for the lifetime of the object, so an exception while loading cannot leave the handlers off.
class TOnChangedEventsSuspension {
public:
    explicit TOnChangedEventsSuspension(TOnChangedEventManager& AManager);
    ~TOnChangedEventsSuspension();
    TOnChangedEventsSuspension(const TOnChangedEventsSuspension&) = delete;
    TOnChangedEventsSuspension& operator=(const TOnChangedEventsSuspension&) = delete;

private:
    TOnChangedEventManager& FManager;
};
