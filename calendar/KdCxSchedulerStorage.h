#pragma once
// TKdCxSchedulerStorage: feeds the calendar page's scheduler with events (their occurrences, overrides applied)
// and tasks as plain scheduler items, whole months at a time, keeps them current through the record-change
// broadcast and maps every item back to its record (id, occurrence, kind). It never writes records.

#include "EventTaskTypes.h"
#include "OptionsNotificationMgr.h"
#include "qxDomainClass.h"
#include "qxSchedulerStorage.h"
#include "qxTypes.h"

#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TEvent;
class TTask;
class TScheduler;
class TEventTaskLabelColorProvider;

// Names one occurrence of an event.
struct TEventIDScheduledTimePair {
    TEventIDScheduledTimePair(int AEventID, TDateTime AScheduledTime)
        : FEventID(AEventID), FScheduledTime(AScheduledTime)
    {
    }
    int FEventID;
    TDateTime FScheduledTime;
};

// What a command changed, so that only the affected items are rebuilt; a reload of an id outranks its unloads.
class TReloadEventParas {
public:
    void UnloadAllOccurrencesOfEvent(int AEventID);
    void UnloadOneOccurrenceOfEvent(int AEventID, TDateTime ADueDateTime);
    void ReloadAllOccurrencesOfEvent(int AEventID);
    bool RequireUnload(int AEventID, TDateTime AScheduledTime) const;
    TIntegerDynArray GetRequireReloadEventIDs() const { return FRequireReloadEventIDs; }

private:
    void DropOccurrences(int AEventID);

    TIntegerDynArray FRequireUnloadEventIDs;
    std::vector<TEventIDScheduledTimePair> FRequireUnloadEventOccurrences;
    TIntegerDynArray FRequireReloadEventIDs;
};

using TDateRangeDynArray = std::vector<std::pair<TDateTime, TDateTime>>;

class TKdCxSchedulerStorage final : public IDomainObserver {
public:
    // Loads the twelve months from five before the current one to six after it.
    explicit TKdCxSchedulerStorage(TScheduler* AScheduler);
    ~TKdCxSchedulerStorage();
    TKdCxSchedulerStorage(const TKdCxSchedulerStorage&) = delete;
    TKdCxSchedulerStorage& operator=(const TKdCxSchedulerStorage&) = delete;

    TSchedulerStorage& cxSchedulerStorage() const { return *FcxSchedulerStorage; }
    // The label colours the items show: event labels for events, task labels for tasks.
    TEventTaskLabelColorProvider& EventLabelColorProvider() const { return *FEventLabelColorProvider; }
    TEventTaskLabelColorProvider& TaskLabelColorProvider() const { return *FTaskLabelColorProvider; }

    // Loads every month the range touches that is not loaded yet; the dates may come in either order.
    void ForceLoadData(TDateTime AFromDate, TDateTime AToDate);
    // The loaded months joined into runs, from the first day of a run to its last, ascending.
    TDateRangeDynArray GetLoadedDateRanges() const;
    const QStringList& LoadedMonths() const { return FLoadedMonths; }
    void ReloadEvent(const TReloadEventParas& AParas);

    int GetEventID(const TSchedulerItem& AItem) const;
    TDateTime GetScheduledTime(const TSchedulerItem& AItem) const;
    bool IsRecurrenceEvent(const TSchedulerItem& AItem) const;
    bool GetAttachmentFlag(const TSchedulerItem& AItem) const;
    bool GetReminderFlag(const TSchedulerItem& AItem) const;
    TEventOrTaskType GetEventOrTaskType(const TSchedulerItem& AItem) const;
    bool GetCompletedFlag(const TSchedulerItem& AItem) const;
    int GetLabelID(const TSchedulerItem& AItem) const;
    TDomainClass GetEventOrTaskClass(const TSchedulerItem& AItem) const;

    // The page brackets its own deletions and write-backs with these: event broadcasts are ignored meanwhile.
    void DisableObserveDomainObject() { ++FDisableObserveDomainObjectCount; }
    void EnableObserveDomainObject() { --FDisableObserveDomainObjectCount; }

    // Before a command on the selected items: when another user deleted some of their records, tells the user
    // once, removes those records' items and raises the silent abort.
    void CheckIfRecordsDeletedByOtherUser();

    void DomainInserted(TDomainObject* AObject) override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;

private:
    // One resource per active user (the login user first) for a super user of a file on a server who sees the
    // other users' private data; none otherwise.
    void FillResources();
    void LoadMonths(int AFirstYear, int AFirstMonth, int ALastYear, int ALastMonth);
    QString MonthKey(int AYear, int AMonth) const;
    bool MonthLoaded(TDateTime ADate) const;
    bool AnyMonthLoaded(TDateTime AFromDate, TDateTime AToDate) const;
    void AddEventOccurrences(const TEvent& AEvent, bool ACheckLoaded, bool AUpdate, TDateTime AFrom, TDateTime ATo);
    struct TEventValues;
    void AddEventOccurrence(const TEvent& AEvent, const TEventValues& AValues, bool ACheckLoaded, bool AUpdate,
                            TDateTime AScheduledTime);
    void AddTask(const TTask& ATask, bool ACheckLoaded, bool AUpdate);
    TSchedulerItem* FindSchedulerItem(TEventOrTaskType AType, int AID, TDateTime AScheduledTime) const;
    void RemoveItems(TEventOrTaskType AType, int AID);
    void AddEventToLoadedRanges(const TEvent& AEvent);
    bool TaskShown(const TTask& ATask) const;
    bool IsItemVisible(const TSchedulerItem& AItem) const;
    QColor ItemLabelColor(const TSchedulerItem& AItem) const;
    // After the providers read the labels again: the views repaint in the new colours.
    void LabelOptionsModified(TOptionsKinds AModifiedOptionsKinds);

    TScheduler* FScheduler;
    std::unique_ptr<TEventTaskLabelColorProvider> FEventLabelColorProvider;
    std::unique_ptr<TEventTaskLabelColorProvider> FTaskLabelColorProvider;
    const int FSupportMinYear = 1;
    const int FSupportMaxYear = 9999;
    // Sorted: keys sort chronologically as text.
    QStringList FLoadedMonths;
    // The same months as year * 12 + month, position for position: tested once per occurrence while loading.
    std::vector<int> FLoadedMonthNumbers;
    std::unique_ptr<TSchedulerStorage> FcxSchedulerStorage;
    int FEventIDFieldIndex = 0;
    int FScheduledTimeFieldIndex = 1;
    int FAttachmentFlagFieldIndex = 2;
    int FReminderFlagFieldIndex = 3;
    int FTaskFlagFieldIndex = 4;
    int FLabelIDFieldIndex = 5;
    int FDisableObserveDomainObjectCount = 0;
    bool FInUpdatingSchedulerEvents = false;
    std::vector<TSchedulerItem*> FUpdatedSchedulerEvents;
};
