#pragma once
// The broadcast of changed option groups: whoever changes options says which groups changed, and the views and
// managers that depend on them redraw or reload. While a data file is open, label changes that other clients of
// the same database announce ("EventLabel", "TaskLabel" events) are broadcast as well.

#include "KdDBFileBase.h"
#include "qxClasses.h"

#include <QList>
#include <cstdint>
#include <initializer_list>

// Ordinals fix the bits of TOptionsKinds: append, never reorder.
enum TOptionsKind : std::uint8_t {
    okGeneral,
    okContact,
    okCalendar,
    okToday,
    okEventLabel,
    okTaskLabel,
    okStickyNote,
    okFont,
    okCalendarViewKind,
    okHidePassword,
    okInfoViewMode,
    okTasksInCalendarView
};

// A set of option groups: bit n for the group of ordinal n.
class TOptionsKinds {
public:
    constexpr TOptionsKinds() = default;
    constexpr TOptionsKinds(std::initializer_list<TOptionsKind> AKinds)
    {
        for (const TOptionsKind k : AKinds)
            FBits = std::uint16_t(FBits | (1u << k));
    }
    static constexpr TOptionsKinds FromBits(std::uint16_t ABits)
    {
        TOptionsKinds r;
        r.FBits = ABits;
        return r;
    }
    constexpr std::uint16_t Bits() const { return FBits; }
    constexpr bool Contains(TOptionsKind AKind) const { return FBits & (1u << AKind); }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr bool operator==(const TOptionsKinds&) const = default;

private:
    std::uint16_t FBits = 0;
};

class IOptionsObserver {
public:
    virtual void OptionsModified(TOptionsKinds AModifiedOptionsKinds) = 0;

protected:
    ~IOptionsObserver() = default;
};

using TOptionsModifiedEvent = TqxMethod<TOptionsKinds>;

// Made on first use (Sole), when it registers as an observer of the data file; freed at the end of the program
// (FreeSole). Main thread only. Observers and handlers are not owned and are removed before they die.
class TOptionsNotificationMgr : public TNoRefInterfacedObject, public IKdDBFileObserver {
public:
    static TOptionsNotificationMgr* Sole(bool ACreate);
    static TOptionsNotificationMgr& Sole() { return *Sole(true); }
    static void FreeSole();
    ~TOptionsNotificationMgr() override;

    // Each at most once.
    void AttachObserver(IOptionsObserver* AObserver);
    void DetachObserver(IOptionsObserver* AObserver);
    void AddOnOptionsModifiedEvent(const TOptionsModifiedEvent& AEvent);
    void RemoveOnOptionsModifiedEvent(const TOptionsModifiedEvent& AEvent);

    // Every observer in attachment order, then every handler in order of addition; also for an empty set.
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds);

    // The sole file's label events are heard while it is open; other data-file objects are ignored.
    void DBFileOpened(TKdDBFileBase* AFile) override;
    void DBFileClosing(TKdDBFileBase* AFile) override;

private:
    TOptionsNotificationMgr() = default;
    void EventLabelChanged() { OptionsModified({okEventLabel}); }
    void TaskLabelChanged() { OptionsModified({okTaskLabel}); }

    QList<IOptionsObserver*> FObservers;
    TMethodList<TOptionsKinds> FOnOptionsModifiedEvents;
    // The alerter the label handlers are registered with; it lives as long as the file's connection.
    IDBEventAlerter* FEventAlerter = nullptr;
};
