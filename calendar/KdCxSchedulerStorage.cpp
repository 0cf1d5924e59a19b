/*
 * Fills the scheduler's storage with items built from the events and tasks of the data file, and
 * keeps them in step as records change. Data is loaded by whole months: LoadMonths queries a
 * range, AddEventOccurrences expands an event into its occurrences, and AddEventOccurrence or
 * AddTask writes the items. Later inserts, updates and deletes arrive as domain notifications and
 * are applied to the months already loaded, while ReloadEvent carries out the unloads and reloads
 * collected in a TReloadEventParas. Custom fields on an item hold its record's id, scheduled time
 * and kind, so lookups and removals go through them. The sorted list of loaded months decides what
 * still has to be read.
 */
#include "KdCxSchedulerStorage.h"

#include "Event.h"
#include "EventTaskLabelColorProvider.h"
#include "GeneralFileOptions.h"
#include "KdDataFileEnvironment.h"
#include "KdDBFileBase.h"
#include "KdOtherUserDeletedRecordMgr.h"
#include "KdUtils.h"
#include "Task.h"
#include "User.h"
#include "qxDateUtils.h"
#include "qxDomainDataSet.h"
#include "qxDomainNotificationMgr.h"
#include "qxException.h"
#include "qxOtherUserDeletedRecordMgr.h"
#include "qxScheduler.h"
#include "qxValueUtils.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {

using TqxUtils::InvalidID;

// The values of "TaskFlag".
constexpr int TaskFlagEvent = 0;
constexpr int TaskFlagOpenTask = 1;
constexpr int TaskFlagCompletedTask = 2;

// Labels of a new data file whose yearly events show the count of years: Birthday and Anniversary.
constexpr int BirthdayLabelID = 9;
constexpr int AnniversaryLabelID = 10;

bool IncludeTasks()
{
    // With no current file options the answer is false, so tasks stay out of the calendar;
    // HideCompletedTasks falls back to false in the same way.
    const TGeneralFileOptions* general = TGeneralFileOptions::Current();
    return general && general->IncludeTasksInCalendarView();
}

bool HideCompletedTasks()
{
    const TGeneralFileOptions* general = TGeneralFileOptions::Current();
    return general && general->HideCompletedTasksInCalendarView();
}

// Calendar dates only.
bool DateInRange(TDateTime AValue, TDateTime AFrom, TDateTime ATo)
{
    // Both end days count whatever their time of day: 23:30 on the last day is in range even when
    // ATo is that day's midnight.
    const TDateTime date = TDateUtils::DateOf(AValue);
    return date >= TDateUtils::DateOf(AFrom) && date <= TDateUtils::DateOf(ATo);
}

// The whole minutes of the occurrence's length.
TDateTime OccurrenceLength(TDateTime AStart, TDateTime AEnd)
{
    // A TDateTime counts days in floating point, so subtracting two times can leave a tiny error.
    // An event of 90 minutes may come out just under 0.0625 days; times 1440 and rounded it is 90
    // again, and 90 / 1440 gives exactly 0.0625. Without this the end times of the occurrences
    // could drift off the minute.
    return std::round((AEnd - AStart) * 24 * 60) / (24 * 60);
}

bool HasEndTime(const TTask& ATask) { return !ATask.EndTimeIsNull() && !TDateUtils::InvalidDateTime(ATask.EndTime()); }

// A task shows on its start date, else on its end date; the null date when it has neither.
TDateTime TaskAnchor(const TTask& ATask)
{
    // The anchor also decides which month a task belongs to: AddTask and TaskShown both test that
    // month against the loaded ones, so they must go on using the same date.
    if (!TDateUtils::InvalidDateTime(ATask.StartTime()))
        return ATask.StartTime();
    return HasEndTime(ATask) ? ATask.EndTime() : TDateUtils::NullDateTime;
}

// The columns an event's items are made of: the shown values and the recurrence with its deleted occurrences.
// The event read over them is read-only and stays inside the load; every command loads its record whole by its id.
const QString& ItemColumns()
{
    // A value that TEventValues or AddEventOccurrence starts to read from an event needs its
    // column here too, since most events are read from this narrow row and not loaded whole.
    static const QString columns = QStringLiteral(
        "C_ID,C_Modifier,C_Private,C_AttachmentFlag,C_HasSpecialItem,C_DeletedEventItems,C_LabelID,C_Subject,"
        "C_Location,C_StartTime,C_EndTime,C_AllDayFlag,C_RecurrencePattern,C_RecurrenceFrequency,"
        "C_RecurrenceSubPattern,C_RecurrenceFestivalIdentifier,C_CalendarID,C_Workdays,C_FirstDayOfWeek,"
        "C_RecurrenceRangeType,C_RecurrenceStartDate,C_RecurrenceEndDate,C_RecurrenceTimes");
    return columns;
}

// A null variant in the ScheduledTime field is what marks an item as not recurring:
// GetScheduledTime turns it back into the null date and IsRecurrenceEvent then answers false.
QVariant NullOr(TDateTime AValue) { return TDateUtils::InvalidDateTime(AValue) ? QVariant() : QVariant(AValue); }

}  // namespace

// Single occurrences become redundant once their whole event is unloaded or reloaded. Dropping
// them there keeps an event id in at most one of the three lists.
void TReloadEventParas::DropOccurrences(int AEventID)
{
    std::erase_if(FRequireUnloadEventOccurrences,
                  [AEventID](const TEventIDScheduledTimePair& APair) { return APair.FEventID == AEventID; });
}

// A reload already requested stays in force, because it removes the old items as well; the id is
// then not added to the unload list.
void TReloadEventParas::UnloadAllOccurrencesOfEvent(int AEventID)
{
    DropOccurrences(AEventID);
    if (!FRequireUnloadEventIDs.contains(AEventID) && !FRequireReloadEventIDs.contains(AEventID))
        FRequireUnloadEventIDs.append(AEventID);
}

// Nothing is added when the whole event is already to be unloaded or reloaded, or when the same
// occurrence was noted before, so duplicates do not build up.
void TReloadEventParas::UnloadOneOccurrenceOfEvent(int AEventID, TDateTime ADueDateTime)
{
    if (RequireUnload(AEventID, ADueDateTime))
        return;
    FRequireUnloadEventOccurrences.emplace_back(AEventID, ADueDateTime);
}

// A reload replaces an earlier unload of the same event, whole or by occurrence. The order in
// which a caller asks for the two does not matter: the event ends up in the reload list either
// way.
void TReloadEventParas::ReloadAllOccurrencesOfEvent(int AEventID)
{
    FRequireUnloadEventIDs.removeAll(AEventID);
    DropOccurrences(AEventID);
    if (!FRequireReloadEventIDs.contains(AEventID))
        FRequireReloadEventIDs.append(AEventID);
}

// Ids to reload count as ids to unload, so ReloadEvent clears an event's old items before it
// builds the new ones. A single occurrence matches on both the event id and the scheduled time.
bool TReloadEventParas::RequireUnload(int AEventID, TDateTime AScheduledTime) const
{
    if (FRequireUnloadEventIDs.contains(AEventID) || FRequireReloadEventIDs.contains(AEventID))
        return true;
    return std::any_of(FRequireUnloadEventOccurrences.begin(), FRequireUnloadEventOccurrences.end(),
                       [&](const TEventIDScheduledTimePair& APair) {
                           return APair.FEventID == AEventID &&
                                  TDateUtils::SameDateTime(APair.FScheduledTime, AScheduledTime);
                       });
}

TKdCxSchedulerStorage::TKdCxSchedulerStorage(TScheduler* AScheduler)
    : FScheduler(AScheduler),
      FEventLabelColorProvider(TEventTaskLabelColorProvider::CreateEventLabelColorProvider()),
      FTaskLabelColorProvider(TEventTaskLabelColorProvider::CreateTaskLabelColorProvider()),
      FcxSchedulerStorage(std::make_unique<TSchedulerStorage>())
{
    // The resources come before the first load because items are given a resource id only when the
    // storage has resources at that moment.
    FillResources();
    FcxSchedulerStorage->SetFilter([this](const TSchedulerItem& AItem) { return IsItemVisible(AItem); });
    FcxSchedulerStorage->SetLabelColorFunction([this](const TSchedulerItem& AItem) { return ItemLabelColor(AItem); });
    // Handlers run after the observers, so the providers have read the labels again by then.
    TOptionsNotificationMgr::Sole().AddOnOptionsModifiedEvent(
        TOptionsModifiedEvent(this, &TKdCxSchedulerStorage::LabelOptionsModified));
    // The field indexes must exist before ForceLoadData below, as the items it creates are filled
    // through them, and the filter and colour functions read the item's kind by them.
    FEventIDFieldIndex = FcxSchedulerStorage->AddCustomField(QStringLiteral("EventID"));
    FScheduledTimeFieldIndex = FcxSchedulerStorage->AddCustomField(QStringLiteral("ScheduledTime"));
    FAttachmentFlagFieldIndex = FcxSchedulerStorage->AddCustomField(QStringLiteral("AttachmentFlag"));
    FReminderFlagFieldIndex = FcxSchedulerStorage->AddCustomField(QStringLiteral("ReminderFlag"));
    FTaskFlagFieldIndex = FcxSchedulerStorage->AddCustomField(QStringLiteral("TaskFlag"));
    FLabelIDFieldIndex = FcxSchedulerStorage->AddCustomField(QStringLiteral("LabelID"));
    // Twelve calendar months are loaded at the start, from five before the current one to six
    // after it: opened in June, that is January to December.
    const TDateTime today = Date();
    ForceLoadData(IncMonth(today, -5), IncMonth(today, 6));
    // Notifications for both classes are requested only once the first load is done, and the
    // destructor takes back the same three for each class.
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    for (TDomainClass cls : {TEvent::ClassType(), TTask::ClassType()}) {
        mgr.InsertNotification(this, cls);
        mgr.UpdateNotification(this, cls);
        mgr.DeleteNotification(this, cls);
    }
}

TKdCxSchedulerStorage::~TKdCxSchedulerStorage()
{
    // Sole(false) can give null, in which case there is no manager left to deregister from.
    if (TOptionsNotificationMgr* options = TOptionsNotificationMgr::Sole(false))
        options->RemoveOnOptionsModifiedEvent(
            TOptionsModifiedEvent(this, &TKdCxSchedulerStorage::LabelOptionsModified));
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    for (TDomainClass cls : {TEvent::ClassType(), TTask::ClassType()}) {
        mgr.RemoveInsertNotification(this, cls);
        mgr.RemoveUpdateNotification(this, cls);
        mgr.RemoveDeleteNotification(this, cls);
    }
}

// Resources exist only for a super user on a network file whose options do not hide other users'
// private data. In other cases the list stays empty, and a resource count of zero is what later
// makes the items carry no resource id.
void TKdCxSchedulerStorage::FillResources()
{
    FcxSchedulerStorage->ClearResources();
    const TKdDBFileBase* file = TKdDataFileEnvironment::OpenFile();
    const TUser* login = TKdDataFileEnvironment::LoginUser();
    const TGeneralFileOptions* general = TGeneralFileOptions::Current();
    if (!file || !file->NetworkMode() || !login || !login->Super() || !general || general->HideOtherUsersPrivateData())
        return;
    // The fields are read by position below: 0 is the id, 1 the name, 2 the full name. DisplayName
    // serves the sort order only, in upper case so that case does not affect it.
    IDataSetSourcePtr users = TUserGateway::FindActiveUsers(
        TqxDataSetType::dstReader,
        QStringLiteral(
            "C_ID,C_Name,C_FullName,IIF(CHAR_LENGTH(C_FullName)>0,UPPER(C_FullName),UPPER(C_Name)) as DisplayName"),
        QStringLiteral("DisplayName"));
    for (; !users->Eof(); users->Next()) {
        const int id = users->Fields()[0].AsInteger();
        const QString fullName = users->Fields()[2].AsString().trimmed();
        const QString caption = fullName.isEmpty() ? users->Fields()[1].AsString().trimmed() : fullName;
        // The logged-in user goes to the front of the list; the others keep the query's order.
        if (id == login->Key())
            FcxSchedulerStorage->InsertResource(0, id, caption);
        else
            FcxSchedulerStorage->AddResource(id, caption);
    }
}

QString TKdCxSchedulerStorage::MonthKey(int AYear, int AMonth) const
{
    // Year in four digits and month in two, so March 2024 gives 202403. GetLoadedDateRanges splits
    // the key again by taking its last two characters as the month.
    return QString::asprintf("%4.4d%2.2d", AYear, AMonth);
}

bool TKdCxSchedulerStorage::MonthLoaded(TDateTime ADate) const { return AnyMonthLoaded(ADate, ADate); }

// Months are compared as year * 12 + month, which runs on without a gap over the new year:
// December 2023 is 24288 and January 2024 is 24289. The search finds the first loaded month not
// before AFromDate's and then checks that it is not after AToDate's. This relies on
// FLoadedMonthNumbers being sorted.
bool TKdCxSchedulerStorage::AnyMonthLoaded(TDateTime AFromDate, TDateTime AToDate) const
{
    int year = 0, month = 0, day = 0, lastYear = 0, lastMonth = 0;
    DecodeDate(AFromDate, year, month, day);
    DecodeDate(AToDate, lastYear, lastMonth, day);
    const auto first = std::lower_bound(FLoadedMonthNumbers.begin(), FLoadedMonthNumbers.end(), year * 12 + month);
    return first != FLoadedMonthNumbers.end() && *first <= lastYear * 12 + lastMonth;
}

// The dates may come in either order, and their days are ignored: the months they fall in are
// loaded whole.
void TKdCxSchedulerStorage::ForceLoadData(TDateTime AFromDate, TDateTime AToDate)
{
    if (AFromDate > AToDate)
        std::swap(AFromDate, AToDate);
    int firstYear = 0, firstMonth = 0, lastYear = 0, lastMonth = 0, day = 0;
    DecodeDate(AFromDate, firstYear, firstMonth, day);
    DecodeDate(AToDate, lastYear, lastMonth, day);
    LoadMonths(firstYear, firstMonth, lastYear, lastMonth);
}

// Reads one continuous range from the first to the last month not yet loaded, even when loaded
// months lie between them. With March to May loaded, a request for January to July reads January
// to July in one go, and the ACheckLoaded argument passed as true keeps the items of March to May
// from being added twice.
void TKdCxSchedulerStorage::LoadMonths(int AFirstYear, int AFirstMonth, int ALastYear, int ALastMonth)
{
    int fromYear = 0, fromMonth = 0, toYear = 0, toMonth = 0;
    for (int year = AFirstYear, month = AFirstMonth; year * 12 + month <= ALastYear * 12 + ALastMonth;
         month == 12 ? (month = 1, ++year) : ++month) {
        if (std::binary_search(FLoadedMonthNumbers.begin(), FLoadedMonthNumbers.end(), year * 12 + month))
            continue;
        if (fromYear == 0 && fromMonth == 0) {
            fromYear = year;
            fromMonth = month;
        }
        toYear = year;
        toMonth = month;
    }
    // No month was missing, so there is nothing to read; zero is never a real month and serves as
    // the mark for this.
    if (fromMonth == 0)
        return;
    // Limits the range to the supported years. A request wholly outside them turns the range
    // around, for example when the last year lies before FSupportMinYear, and the test after the
    // two limits then ends the load.
    if (fromYear < FSupportMinYear) {
        fromYear = FSupportMinYear;
        fromMonth = 1;
    }
    if (toYear > FSupportMaxYear) {
        toYear = FSupportMaxYear;
        toMonth = 12;
    }
    if (fromYear * 12 + fromMonth > toYear * 12 + toMonth)
        return;
    const TDateTime from = EncodeDate(fromYear, fromMonth, 1);
    const TDateTime to = EncodeDate(toYear, toMonth, DaysInAMonth(toYear, toMonth));
    {
        TSchedulerStorageUpdate update(*FcxSchedulerStorage);
        // Read once, forward only: the privacy condition goes into the query rather than filtering a data set.
        IDataSetSourcePtr rows = TEventGateway::FindOccursInRange(
            from, to, TKdUtils::ApplyHideOtherUsersPrivateDataFilter({}), {}, ItemColumns(), TqxDataSetType::dstReader);
        // One event object serves the whole loop and shows whichever row the reader stands on, so
        // its values must be used before rows moves on.
        const TDomainPtr<TEvent> event = TDomainObject::CreateOver<TEvent>(rows, false, false, true, true);
        for (; !rows->Eof(); rows->Next()) {
            // Only a recurring event with special items pays for a second read by its id; the
            // others are expanded straight from the narrow row.
            if (event->RecurrencePattern() == rpOnce || !event->HasSpecialItem()) {
                AddEventOccurrences(*event, true, false, from, to);
                continue;
            }
            // Overrides take the values they do not set from their event's whole row; one deleted since the
            // read loads as a new record and shows nothing.
            if (const TDomainPtr<TEvent> whole = TDomainObject::Create<TEvent>(event->Key()); !whole->IsNew())
                AddEventOccurrences(*whole, true, false, from, to);
        }
        // Tasks follow the file options at load time: completed ones are left out by the query,
        // other users' tasks by the base filter.
        if (IncludeTasks()) {
            TDomainDataSet tasks(
                TTaskGateway::FindOccursInRange(from, to, HideCompletedTasks(), TqxDataSetType::dstOffline),
                TTask::ClassType(), true);
            tasks.SetBaseFilter(TKdUtils::ApplyHideOtherUsersTasksFilter({}));
            for (tasks.First(); !tasks.Eof(); tasks.Next())
                AddTask(tasks.DomainObjectAs<TTask>(), true, false);
        }
    }
    // The months are recorded only after their items are in. Recorded earlier, they would count as
    // loaded and the checks in AddEventOccurrence and AddTask would skip everything just read. Key
    // and number are inserted at the same position, which keeps the two lists parallel and in date
    // order.
    for (int year = fromYear, month = fromMonth; year * 12 + month <= toYear * 12 + toMonth;
         month == 12 ? (month = 1, ++year) : ++month) {
        const int number = year * 12 + month;
        const auto at = std::lower_bound(FLoadedMonthNumbers.begin(), FLoadedMonthNumbers.end(), number);
        if (at == FLoadedMonthNumbers.end() || *at != number) {
            FLoadedMonths.insert(FLoadedMonths.begin() + (at - FLoadedMonthNumbers.begin()), MonthKey(year, month));
            FLoadedMonthNumbers.insert(at, number);
        }
    }
}

// Joins neighbouring months into ranges that run from the first day to the last. Loaded months of
// November 2023 to January 2024 and March 2024 give two ranges: 1 November to 31 January, and 1 to
// 31 March. The keys must be in date order for the runs to be found.
TDateRangeDynArray TKdCxSchedulerStorage::GetLoadedDateRanges() const
{
    TDateRangeDynArray ranges;
    int runYear = 0, runMonth = 0, lastYear = 0, lastMonth = 0;
    const auto close = [&] {
        if (runMonth != 0)
            ranges.emplace_back(EncodeDate(runYear, runMonth, 1),
                                EncodeDate(lastYear, lastMonth, DaysInAMonth(lastYear, lastMonth)));
    };
    for (const QString& key : FLoadedMonths) {
        const int year = key.left(key.size() - 2).toInt();
        const int month = key.right(2).toInt();
        if (runMonth != 0 && year * 12 + month == lastYear * 12 + lastMonth + 1) {
            lastYear = year;
            lastMonth = month;
            continue;
        }
        close();
        runYear = lastYear = year;
        runMonth = lastMonth = month;
    }
    // The last run has no following month to end it, so it is closed here; with no months loaded,
    // close adds nothing.
    close();
    return ranges;
}

// What the items of one event share, read from its row once rather than once per occurrence.
struct TKdCxSchedulerStorage::TEventValues {
    TEventValues(const TEvent& AEvent, bool AByResource);

    int Key;
    bool Recurring;
    bool HasOverrides;
    // An annual series whose birthday or anniversary items show the count of years.
    bool CountsYears;
    QString Content;
    QString Place;
    bool WholeDay;
    int LabelID;
    bool AttachmentFlag;
    // The modifier's id for a private event when the storage has resources, otherwise null.
    QVariant ResourceID;
    // The row's own times.
    TDateTime Start;
    TDateTime End;
    // Used for recurring events only and zero for a single one, which takes Start and End as they
    // are.
    TDateTime Length;
};

TKdCxSchedulerStorage::TEventValues::TEventValues(const TEvent& AEvent, bool AByResource)
    : Key(AEvent.Key()),
      Recurring(AEvent.RecurrencePattern() != rpOnce),
      HasOverrides(Recurring && AEvent.HasSpecialItem()),
      CountsYears(Recurring && AEvent.RecurrencePattern() == rpAnnually && AEvent.RecurrenceFrequency() == 1),
      Content(AEvent.Content()),
      Place(AEvent.Place()),
      WholeDay(AEvent.WholeDayFlag()),
      LabelID(AEvent.LabelID()),
      AttachmentFlag(AEvent.AttachmentFlag()),
      ResourceID(AByResource && AEvent.IsPrivate() ? QVariant(AEvent.Modifier()) : QVariant()),
      Start(AEvent.StartTime()),
      End(AEvent.EndTime()),
      Length(Recurring ? OccurrenceLength(Start, End) : 0)
{
}

// Adds the occurrences of one event that touch the days AFrom to ATo. ACheckLoaded skips what an
// earlier load has added; AUpdate reuses an existing item instead of creating a second. A load
// passes true and false, a change to a shown event false and true.
void TKdCxSchedulerStorage::AddEventOccurrences(const TEvent& AEvent, bool ACheckLoaded, bool AUpdate, TDateTime AFrom,
                                                TDateTime ATo)
{
    const TEventValues values(AEvent, FcxSchedulerStorage->ResourceCount() > 0);
    if (!values.Recurring) {
        // The whole span counts, so an event that starts before the range and ends after it shows there too.
        if (TDateUtils::DateOf(values.Start) <= TDateUtils::DateOf(ATo) &&
            TDateUtils::DateOf(values.End) >= TDateUtils::DateOf(AFrom))
            AddEventOccurrence(AEvent, values, ACheckLoaded, AUpdate, TDateUtils::NullDateTime);
        return;
    }
    const TEventTaskBase::TSeriesSnapshot series(AEvent);
    // Starts at the first due time from AFrom on and steps through the series until it gives no
    // valid time or passes ATo, so a series without an end still stops.
    for (TDateTime at = AEvent.GetThisOrNextDueDateTime(AFrom);
         !TDateUtils::InvalidDateTime(at) && TDateUtils::DateOf(at) <= TDateUtils::DateOf(ATo);
         at = AEvent.GetNextDueDateTime(at)) {
        // Occurrences with a special item, changed or deleted, are left out of the regular run;
        // the loop over the special items below adds the changed ones with their own values.
        if (values.HasOverrides && AEvent.ContainsSpecialItem(at))
            continue;
        if (DateInRange(at, AFrom, ATo) || DateInRange(at + values.Length, AFrom, ATo))
            AddEventOccurrence(AEvent, values, ACheckLoaded, AUpdate, at);
    }
    if (!values.HasOverrides)
        return;
    const TSpecialEventItems& items = AEvent.SpecialItems();
    for (int i = 0; i < items.Count(); ++i) {
        const TEventItem* item = items.GetItem(i);
        // An override removed in memory stays in the list until the save.
        if (AEvent.GetSpecialItem(item->ScheduledTime()) != item || !DateInRange(item->ScheduledTime(), AFrom, ATo))
            continue;
        if (DateInRange(item->StartTime(), AFrom, ATo) || DateInRange(item->EndTime(), AFrom, ATo))
            AddEventOccurrence(AEvent, values, ACheckLoaded, AUpdate, item->ScheduledTime());
    }
}

// Writes one item, taking values from the override if the occurrence has one and from the event
// otherwise. AScheduledTime identifies the occurrence within its series and is the null date for a
// single event.
void TKdCxSchedulerStorage::AddEventOccurrence(const TEvent& AEvent, const TEventValues& AValues, bool ACheckLoaded,
                                               bool AUpdate, TDateTime AScheduledTime)
{
    // Overrides are read from the file on first use: only for an event that has some.
    const IEventInfo* special = AValues.HasOverrides ? AEvent.GetSpecialItem(AScheduledTime) : nullptr;
    if (ACheckLoaded) {
        // A single event was added by the first load that met any month of its span.
        const bool loaded = special             ? MonthLoaded(special->StartTime())
                            : AValues.Recurring ? MonthLoaded(AScheduledTime)
                                                : AnyMonthLoaded(AValues.Start, AValues.End);
        if (loaded)
            return;
    }
    // The lookup uses the scheduled time, not the shown start, so an override whose start was
    // moved still finds the item of its occurrence.
    TSchedulerItem* item = AUpdate ? FindSchedulerItem(eottEvent, AValues.Key, AScheduledTime) : nullptr;
    if (!item)
        item = FcxSchedulerStorage->CreateItem();
    // New occurrences of an updated event are kept as well as the found ones.
    if (FInUpdatingSchedulerEvents)
        FUpdatedSchedulerEvents.push_back(item);

    QString caption = special ? special->Content() : AValues.Content;
    const int labelID = special ? special->LabelID() : AValues.LabelID;
    // Adds the count of years to the caption: a series starting on 12 May 1990 shows (34) on 12
    // May 2024. The label tested is the override's when there is one, so a single occurrence can
    // gain or lose the count.
    if (AValues.CountsYears && (labelID == BirthdayLabelID || labelID == AnniversaryLabelID)) {
        const TDateTime date = TDateUtils::DateOf(AScheduledTime);
        int years = 0;
        if (const TCalendarArithmetic* arithmetic = AEvent.CalendarArithmetic()) {
            years = arithmetic->YearsBetween(date, AEvent.RecurrenceStartDate());
        } else {
            // Without a calendar arithmetic the difference of the year numbers is enough, as the
            // series repeats once a year; the decoded month and day are not used.
            int year = 0, startYear = 0, month = 0, day = 0;
            DecodeDate(date, year, month, day);
            DecodeDate(AEvent.RecurrenceStartDate(), startYear, month, day);
            years = std::abs(year - startYear);
        }
        caption += QStringLiteral(" (%1)").arg(years);
    }
    item->SetCaption(caption);
    item->SetLocation(special ? special->Place() : AValues.Place);
    item->SetAllDay(special ? special->WholeDayFlag() : AValues.WholeDay);
    if (special)
        item->SetTimes(special->StartTime(), special->EndTime());
    else if (AValues.Recurring)
        item->SetTimes(AScheduledTime, AScheduledTime + AValues.Length);
    else
        item->SetTimes(AValues.Start, AValues.End);
    // The label id is stored twice, here for ItemLabelColor and in the LabelID field below for
    // GetLabelID and the visibility filter. Both must be given the same value.
    item->SetLabelID(labelID);
    item->SetResourceID(AValues.ResourceID);
    item->SetState(TSchedulerItemState::sisBusy);
    item->SetCustomValue(FEventIDFieldIndex, AValues.Key);
    item->SetCustomValue(FScheduledTimeFieldIndex, NullOr(AScheduledTime));
    item->SetCustomValue(FAttachmentFlagFieldIndex, special ? special->AttachmentFlag() : AValues.AttachmentFlag);
    item->SetCustomValue(FReminderFlagFieldIndex, false);
    item->SetCustomValue(FTaskFlagFieldIndex, TaskFlagEvent);
    item->SetCustomValue(FLabelIDFieldIndex, labelID);
}

// Adds or updates the one item of a task, which is shown as all-day. A task with neither a start
// nor an end gets no item. With AUpdate false it does not look for an existing item, so the caller
// must know there is none or set ACheckLoaded.
void TKdCxSchedulerStorage::AddTask(const TTask& ATask, bool ACheckLoaded, bool AUpdate)
{
    const bool noEnd = !HasEndTime(ATask);
    const TDateTime anchor = TaskAnchor(ATask);
    if (TDateUtils::InvalidDateTime(anchor))
        return;
    if (ACheckLoaded && MonthLoaded(anchor))
        return;
    TSchedulerItem* item = AUpdate ? FindSchedulerItem(eottTask, ATask.Key(), TDateUtils::NullDateTime) : nullptr;
    if (!item)
        item = FcxSchedulerStorage->CreateItem();
    item->SetCaption(ATask.Content());
    item->SetLocation(QString());
    item->SetAllDay(true);
    // The end lies one day after the last day: a task from 3 to 5 May gets 3 to 6 May, and one
    // without an end gets 3 to 4 May, so that it still fills a day.
    item->SetTimes(anchor, (noEnd ? anchor : ATask.EndTime()) + 1);
    item->SetLabelID(ATask.LabelID());
    item->SetResourceID(FcxSchedulerStorage->ResourceCount() > 0 ? QVariant(ATask.Modifier()) : QVariant());
    item->SetState(TSchedulerItemState::sisBusy);
    item->SetCustomValue(FEventIDFieldIndex, ATask.Key());
    item->SetCustomValue(FScheduledTimeFieldIndex, QVariant());
    item->SetCustomValue(FAttachmentFlagFieldIndex, ATask.AttachmentFlag());
    item->SetCustomValue(FReminderFlagFieldIndex, ATask.RemindType() != rtNoRemind);
    item->SetCustomValue(FTaskFlagFieldIndex, ATask.CompletedFlag() ? TaskFlagCompletedTask : TaskFlagOpenTask);
    item->SetCustomValue(FLabelIDFieldIndex, ATask.LabelID());
}

// Walks through the items until one fits and returns null when none does. The kind is compared as
// well because the EventID field holds either an event's or a task's id, and the two may be equal.
// Tasks have one item each, so their scheduled time is ignored.
TSchedulerItem* TKdCxSchedulerStorage::FindSchedulerItem(TEventOrTaskType AType, int AID,
                                                         TDateTime AScheduledTime) const
{
    for (int i = 0; i < FcxSchedulerStorage->Count(); ++i) {
        TSchedulerItem* item = FcxSchedulerStorage->Items(i);
        if (GetEventOrTaskType(*item) == AType && GetEventID(*item) == AID &&
            (AType == eottTask || TDateUtils::SameDateTime(GetScheduledTime(*item), AScheduledTime)))
            return item;
    }
    return nullptr;
}

void TKdCxSchedulerStorage::RemoveItems(TEventOrTaskType AType, int AID)
{
    // Runs backwards so that a deletion does not shift the items still to be looked at; the other
    // loops that delete do the same.
    for (int i = FcxSchedulerStorage->Count() - 1; i >= 0; --i) {
        const TSchedulerItem& item = *FcxSchedulerStorage->Items(i);
        if (GetEventOrTaskType(item) == AType && GetEventID(item) == AID)
            FcxSchedulerStorage->Delete(i);
    }
}

// Finds an item before creating one, so an event over two loaded ranges that are not joined still shows once.
void TKdCxSchedulerStorage::AddEventToLoadedRanges(const TEvent& AEvent)
{
    // ACheckLoaded is false because these ranges are loaded by definition, and the check would
    // skip every occurrence.
    for (const auto& [from, to] : GetLoadedDateRanges())
        AddEventOccurrences(AEvent, false, true, from, to);
}

// DomainInserted and DomainUpdated use the same test, so a task appears and disappears under the
// same conditions: not deleted, not a completed task that is to be hidden, and anchored in a
// loaded month.
bool TKdCxSchedulerStorage::TaskShown(const TTask& ATask) const
{
    if (ATask.DeletedFlag() || (ATask.CompletedFlag() && HideCompletedTasks()))
        return false;
    const TDateTime anchor = TaskAnchor(ATask);
    return !TDateUtils::InvalidDateTime(anchor) && MonthLoaded(anchor);
}

void TKdCxSchedulerStorage::DomainInserted(TDomainObject* AObject)
{
    if (auto* event = dynamic_cast<TEvent*>(AObject)) {
        // The counter suspends the handling of events only; tasks are followed whatever its value.
        // DomainUpdated and DomainDeleted behave the same.
        if (FDisableObserveDomainObjectCount == 0) {
            TSchedulerStorageUpdate update(*FcxSchedulerStorage);
            AddEventToLoadedRanges(*event);
        }
    } else if (auto* task = dynamic_cast<TTask*>(AObject); task && IncludeTasks() && TaskShown(*task)) {
        TSchedulerStorageUpdate update(*FcxSchedulerStorage);
        AddTask(*task, false, false);
    }
}

void TKdCxSchedulerStorage::DomainUpdated(TDomainObject* AObject)
{
    TSchedulerStorageUpdate update(*FcxSchedulerStorage);
    if (auto* event = dynamic_cast<TEvent*>(AObject)) {
        if (FDisableObserveDomainObjectCount != 0)
            return;
        if (event->DeletedFlag()) {
            RemoveItems(eottEvent, event->Key());
            return;
        }
        // While this flag is set, AddEventOccurrence notes the items it reuses or creates. Those
        // of the event that were not noted are stale and are deleted afterwards. If a weekly
        // series moves from Monday to Tuesday, the scheduled times no longer match: new items are
        // created for the Tuesdays and the Monday ones go.
        FInUpdatingSchedulerEvents = true;
        FUpdatedSchedulerEvents.clear();
        // Runs on an exception too, so the flag does not stay set and no pointers to items are
        // kept that a later deletion would leave dangling.
        const auto done = qScopeGuard([this] {
            FUpdatedSchedulerEvents.clear();
            FInUpdatingSchedulerEvents = false;
        });
        AddEventToLoadedRanges(*event);
        for (int i = FcxSchedulerStorage->Count() - 1; i >= 0; --i) {
            TSchedulerItem* item = FcxSchedulerStorage->Items(i);
            if (GetEventOrTaskType(*item) == eottEvent && GetEventID(*item) == event->Key() &&
                std::find(FUpdatedSchedulerEvents.begin(), FUpdatedSchedulerEvents.end(), item) ==
                    FUpdatedSchedulerEvents.end())
                FcxSchedulerStorage->Delete(i);
        }
    } else if (auto* task = dynamic_cast<TTask*>(AObject); task && IncludeTasks()) {
        // A task that was completed, deleted or moved to a month not loaded may no longer belong
        // in the view, so its item is removed rather than updated.
        if (TaskShown(*task))
            AddTask(*task, false, true);
        else
            RemoveItems(eottTask, task->Key());
    }
}

void TKdCxSchedulerStorage::DomainDeleted(TDomainObject* AObject)
{
    TSchedulerStorageUpdate update(*FcxSchedulerStorage);
    if (auto* event = dynamic_cast<TEvent*>(AObject)) {
        if (FDisableObserveDomainObjectCount == 0)
            RemoveItems(eottEvent, event->Key());
    } else if (auto* task = dynamic_cast<TTask*>(AObject); task && IncludeTasks()) {
        RemoveItems(eottTask, task->Key());
    }
}

// Removes the old items first and then builds the events to reload from freshly loaded records. In
// the other order the removal would also take the new items, because RequireUnload answers true
// for reloaded ids.
void TKdCxSchedulerStorage::ReloadEvent(const TReloadEventParas& AParas)
{
    TSchedulerStorageUpdate update(*FcxSchedulerStorage);
    for (int i = FcxSchedulerStorage->Count() - 1; i >= 0; --i) {
        const TSchedulerItem& item = *FcxSchedulerStorage->Items(i);
        if (GetEventOrTaskType(item) == eottEvent && AParas.RequireUnload(GetEventID(item), GetScheduledTime(item)))
            FcxSchedulerStorage->Delete(i);
    }
    for (int id : AParas.GetRequireReloadEventIDs()) {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(id);
        AddEventToLoadedRanges(*event);
    }
}

// Checks the selected records against the file and removes the items of those that other users
// have deleted. The ids are copied from the items before any item goes. Several selected
// occurrences of one series give the same id more than once, which does no harm, as a second
// removal finds nothing.
void TKdCxSchedulerStorage::CheckIfRecordsDeletedByOtherUser()
{
    if (!FScheduler)
        return;
    const QList<TSchedulerItem*> selected = FScheduler->SelectedItems();
    QList<int> eventIDs, taskIDs;
    for (const TSchedulerItem* item : selected)
        (GetEventOrTaskType(*item) == eottEvent ? eventIDs : taskIDs) << GetEventID(*item);
    const QList<int> goneEvents = eventIDs.isEmpty() ? QList<int>()
                                                     : TKdOtherUserDeletedRecordMgr::GetDeletedByOtherUserRecordIDs(
                                                           TEvent::ClassType(), eventIDs, true);
    const QList<int> goneTasks = taskIDs.isEmpty() ? QList<int>()
                                                   : TKdOtherUserDeletedRecordMgr::GetDeletedByOtherUserRecordIDs(
                                                         TTask::ClassType(), taskIDs, true);
    if (goneEvents.isEmpty() && goneTasks.isEmpty())
        return;
    // The wording follows the number of selected items, not the number found deleted.
    if (selected.size() == 1)
        TOtherUserDeletedRecordMgr::ShowInfoOfRecordHasDeletedByOtherUser();
    else
        TOtherUserDeletedRecordMgr::ShowInfoOfSomeRecordsHasDeletedByOtherUser();
    {
        TSchedulerStorageUpdate update(*FcxSchedulerStorage);
        for (int id : goneEvents)
            RemoveItems(eottEvent, id);
        for (int id : goneTasks)
            RemoveItems(eottTask, id);
    }
    // Comes last, once the message has been shown and the items are removed, and is reached only
    // when a record was gone.
    Abort();
}

int TKdCxSchedulerStorage::GetEventID(const TSchedulerItem& AItem) const
{
    const QVariant value = AItem.CustomValue(FEventIDFieldIndex);
    return value.isNull() ? InvalidID : value.toInt();
}

TDateTime TKdCxSchedulerStorage::GetScheduledTime(const TSchedulerItem& AItem) const
{
    const QVariant value = AItem.CustomValue(FScheduledTimeFieldIndex);
    return value.isNull() ? TDateUtils::NullDateTime : value.toDouble();
}

bool TKdCxSchedulerStorage::IsRecurrenceEvent(const TSchedulerItem& AItem) const
{
    return !TDateUtils::InvalidDateTime(GetScheduledTime(AItem));
}

bool TKdCxSchedulerStorage::GetAttachmentFlag(const TSchedulerItem& AItem) const
{
    return AItem.CustomValue(FAttachmentFlagFieldIndex).toBool();
}

bool TKdCxSchedulerStorage::GetReminderFlag(const TSchedulerItem& AItem) const
{
    return AItem.CustomValue(FReminderFlagFieldIndex).toBool();
}

// Every value other than TaskFlagEvent means a task, open or completed. A null value converts to 0
// and so counts as an event.
TEventOrTaskType TKdCxSchedulerStorage::GetEventOrTaskType(const TSchedulerItem& AItem) const
{
    return AItem.CustomValue(FTaskFlagFieldIndex).toInt() == TaskFlagEvent ? eottEvent : eottTask;
}

bool TKdCxSchedulerStorage::GetCompletedFlag(const TSchedulerItem& AItem) const
{
    return AItem.CustomValue(FTaskFlagFieldIndex).toInt() == TaskFlagCompletedTask;
}

int TKdCxSchedulerStorage::GetLabelID(const TSchedulerItem& AItem) const
{
    const QVariant value = AItem.CustomValue(FLabelIDFieldIndex);
    return value.isNull() ? InvalidID : value.toInt();
}

TDomainClass TKdCxSchedulerStorage::GetEventOrTaskClass(const TSchedulerItem& AItem) const
{
    return GetEventOrTaskType(AItem) == eottEvent ? TEvent::ClassType() : TTask::ClassType();
}

// Event labels hide events only: a task's label id names a task label.
bool TKdCxSchedulerStorage::IsItemVisible(const TSchedulerItem& AItem) const
{
    if (GetEventOrTaskType(AItem) == eottTask)
        return true;
    const TGeneralFileOptions* general = TGeneralFileOptions::Current();
    // Items of hidden labels stay in the storage and are only filtered out, so showing a label
    // again needs no new load. Without file options nothing is hidden.
    return !general || general->GetEventLabelShowInCalendar(GetLabelID(AItem));
}

QColor TKdCxSchedulerStorage::ItemLabelColor(const TSchedulerItem& AItem) const
{
    TEventTaskLabelColorProvider& provider =
        GetEventOrTaskType(AItem) == eottTask ? *FTaskLabelColorProvider : *FEventLabelColorProvider;
    // clDefault and clNone give no colour: the item keeps the scheduler's default.
    return ColorToQColor(provider.GetColor(AItem.LabelID()));
}

// Only changes to event or task labels matter here: the filter and the colour function look at the
// current options each time they are called, so the storage just has to be told to apply them
// again.
void TKdCxSchedulerStorage::LabelOptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (AModifiedOptionsKinds.Contains(okEventLabel) || AModifiedOptionsKinds.Contains(okTaskLabel))
        FcxSchedulerStorage->FilterChanged();
}
