/*
 * Implements calendar events, one-time or recurring, with two kinds of exception to a series:
 * deleted occurrences, kept as text in the event's row, and overridden ones, kept as rows of their
 * own. TEvent loads both lists on first use and drops them when it is marked unmodified or its
 * data holder scrolls. Due-date queries take a computed occurrence and step over deleted ones. On
 * saving, PrepareForSave writes the deleted list to its column, and the mapper stores the
 * overrides after the event's row, when its key is known. The mapper also links anniversary events
 * to contacts.
 */
#include "Event.h"

#include "EventTaskLabel.h"
#include "EventTaskUtils.h"
#include "InfoTypeMgr.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "Options.h"
#include "RecurrencePattern.h"
#include "qxDateUtils.h"
#include "qxFormat.h"

#include <QRegularExpression>

namespace {

using TqxUtils::InvalidID;

const QString HasSpecialItemColumn = QStringLiteral("C_HasSpecialItem");
const QString DeletedEventItemsColumn = QStringLiteral("C_DeletedEventItems");
const QString LineBreak = QStringLiteral("\r\n");
// Both label IDs are written to events and compared again in GetReminderInfo, so with a changed
// value events already saved would lose their year count.
constexpr int BirthdayLabelID = 9;
constexpr int AnniversaryLabelID = 10;
constexpr int EventInfoTypeID = 2;
// A series whose every remaining occurrence is deleted ends the walk at the pattern's end; this bounds a walk over
// a series without end whose deleted list is long.
constexpr int MaxDeletedOccurrencesSkipped = 100000;

// Occurrences are identified by their time alone. Both sides are brought to whole seconds first,
// since a time that was computed and one that was read back from text can differ in the last
// digits.
bool SameOccurrence(TDateTime A_, TDateTime AB)
{
    return TDateUtils::SameDateTime(TEventTaskUtils::WholeSeconds(A_), TEventTaskUtils::WholeSeconds(AB));
}

// Used for whole-day events, whose end is the midnight after their last day: an end at 00:00 on
// the 11th is shown as due on the 10th.
TDateTime OneDayBack(TDateTime AValue) { return TEventTaskUtils::IncSeconds(AValue, -86400); }

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QString::fromLatin1(AKey)); }

}  // namespace

// ---- TDeletedEventItems ----

TDeletedEventItems::TDeletedEventItems(const QString& AAsString) { SetAsString(AAsString); }

QString TDeletedEventItems::AsString() const
{
    QStringList lines;
    // Fifteen significant digits leave about ten for the fraction of a present-day date, far finer
    // than a second, which is about 0.0000116 of a day. QString::number writes a point whatever
    // the locale.
    for (TDateTime item : FItems)
        lines << QString::number(item, 'g', 15);
    return lines.join(LineBreak);
}

// Replaces the whole list with the times read from the text, one per line, and accepts any of the
// three line-break styles.
void TDeletedEventItems::SetAsString(const QString& AValue)
{
    FItems.clear();
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|\r|\n"));
    for (QString line : AValue.split(lineBreaks, Qt::SkipEmptyParts)) {
        line = line.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double value = line.toDouble(&ok);
        // An unreadable line names no occurrence; inventing one (the time 0) would hide nothing and mislead.
        if (ok && std::isfinite(value))
            FItems.push_back(TEventTaskUtils::WholeSeconds(value));
    }
    // Loading is not an edit: only DeleteItem, UnDeleteItem and Clear mark the list as changed.
    FModified = false;
}

bool TDeletedEventItems::ItemDeleted(TDateTime AScheduledTime) const
{
    for (TDateTime item : FItems)
        if (SameOccurrence(item, AScheduledTime))
            return true;
    return false;
}

void TDeletedEventItems::DeleteItem(TDateTime AScheduledTime)
{
    // A second deletion of the same occurrence adds no line and does not mark the list as changed.
    if (ItemDeleted(AScheduledTime))
        return;
    FItems.push_back(TEventTaskUtils::WholeSeconds(AScheduledTime));
    FModified = true;
}

void TDeletedEventItems::UnDeleteItem(TDateTime AScheduledTime)
{
    const std::size_t count = FItems.size();
    // Removes every entry for that second, so duplicates that came in with the stored text go too.
    // The sizes are compared so that the list counts as changed only when something was erased.
    std::erase_if(FItems, [&](TDateTime AItem) { return SameOccurrence(AItem, AScheduledTime); });
    if (FItems.size() != count)
        FModified = true;
}

void TDeletedEventItems::Clear()
{
    // Clearing an empty list must not count as a change, or PrepareForSave would rewrite the
    // column and the reminder records for nothing.
    if (FItems.empty())
        return;
    FItems.clear();
    FModified = true;
}

// ---- TSpecialEventItems ----

TSpecialEventItems::TSpecialEventItems(int AEventID, IWritableEventInfo* AEventInfo, bool ALoad)
    : FEventID(AEventID), FEventInfo(AEventInfo)
{
    // Without loading, the list starts empty but still knows its event; TEvent asks for this when
    // the event is new and has no stored rows to read.
    if (AEventInfo && ALoad)
        Load(AEventID, AEventInfo);
}

void TSpecialEventItems::Load(int AEventID, IWritableEventInfo* AEventInfo)
{
    FItems.Clear();
    FEventID = AEventID;
    FEventInfo = AEventInfo;
    // The IDs are collected first and the items created afterwards, so no item is loaded while the
    // reader over the rows is still open.
    QList<int> ids;
    for (IDataSetSourcePtr rows = TEventItemGateway::FindByEventID(AEventID, TqxDataSetType::dstReader); !rows->Eof();
         rows->Next())
        ids << rows->DataSet().FieldByName(QStringLiteral("C_ID")).AsInteger();
    for (int id : ids)
        FItems.AddDomainObject(TEventItem::Create(id, AEventInfo));
}

// Items registered as deleted are passed over, so an override that was removed is not found again
// before the save. Returns null when the occurrence has no override.
TEventItem* TSpecialEventItems::GetSpecialItem(TDateTime AScheduledTime) const
{
    for (int i = 0; i < Count(); ++i) {
        TEventItem* item = GetItem(i);
        if (!FItems.ObjectDeleted(item) && SameOccurrence(item->ScheduledTime(), AScheduledTime))
            return item;
    }
    return nullptr;
}

TEventItem* TSpecialEventItems::GetSpecialItemByID(int AEventItemID) const
{
    for (int i = 0; i < Count(); ++i) {
        TEventItem* item = GetItem(i);
        if (!FItems.ObjectDeleted(item) && item->Key() == AEventItemID)
            return item;
    }
    return nullptr;
}

// Returns the existing override or adds a new one for that occurrence. The list owns the item, so
// callers must not keep the reference beyond the list's life, which ends with TEvent::DropLists.
TEventItem& TSpecialEventItems::EditSpecialItem(TDateTime AScheduledTime)
{
    if (TEventItem* item = GetSpecialItem(AScheduledTime))
        return *item;
    TDomainPtr<TEventItem> item = TEventItem::Create(FEventID, AScheduledTime, FEventInfo);
    // The reference is taken before the move, which leaves the local pointer empty.
    TEventItem& result = *item;
    FItems.RegisterAdded(std::move(item));
    return result;
}

void TSpecialEventItems::RemoveSpecialItem(TDateTime AScheduledTime)
{
    if (TEventItem* item = GetSpecialItem(AScheduledTime))
        FItems.RegisterDeleted(item);
}

void TSpecialEventItems::Clear() { FItems.RegisterAllAsDeleted(); }

void TSpecialEventItems::Save()
{
    // Without event info there is nothing to save the overrides for.
    if (!FEventInfo)
        return;
    for (int i = 0; i < Count(); ++i) {
        TEventItem* item = GetItem(i);
        if (FItems.ObjectDeleted(item) || !item->Modified())
            continue;
        // A changed item that no longer uses its own info is an ordinary occurrence again, so it
        // is registered for deletion. The others get the event's ID now, because a new event has
        // its key only after its row was inserted.
        if (item->UseOwnInfo())
            item->SetEventID(FEventID);
        else
            FItems.RegisterDeleted(item);
    }
    FItems.Save();
}

// ---- TEvent ----

QX_DEFINE_DOMAIN_CLASS(TEvent, TInfoObject)

QString TEvent::TMeta::InfoTypeName() const { return Text("Event"); }
QString TEvent::TMeta::InfoTypePluralName() const { return Text("Events"); }
QString TEvent::TMeta::TitleOfAll() const { return Text("AllEvents"); }
QString TEvent::TMeta::TitleOfDeleted() const { return Text("DeletedEvents"); }
QString TEvent::TMeta::TitleOfMyInfos() const { return Text("MyEvents"); }

TEvent::TEvent() = default;
TEvent::~TEvent() = default;

bool TEvent::HasSpecialItem() const { return FieldByName(HasSpecialItemColumn).AsBoolean(); }
void TEvent::SetHasSpecialItem(bool AValue) { FieldByName(HasSpecialItemColumn).SetAsBoolean(AValue); }
QString TEvent::DeletedEventItems() const { return FieldByName(DeletedEventItemsColumn).AsString(); }

void TEvent::SetDeletedEventItems(const QString& AValue)
{
    TqxField& field = FieldByName(DeletedEventItemsColumn);
    // Blank text is stored as NULL, so an event without deleted occurrences has an empty column
    // rather than an empty string.
    const QString text = AValue.trimmed();
    if (text.isEmpty())
        field.Clear();
    else
        field.SetAsString(text);
}

TDeletedEventItems& TEvent::DeletedItems() const
{
    // The column is parsed once, on first use, and the list is the working copy from then on: text
    // set directly in the column is not seen until DropLists. A new event starts with an empty
    // list.
    if (!FDeletedItems)
        FDeletedItems = std::make_unique<TDeletedEventItems>(IsNew() ? QString() : DeletedEventItems());
    return *FDeletedItems;
}

TSpecialEventItems& TEvent::SpecialItems() const
{
    if (!FSpecialItems) {
        // The list is a cache filled on demand, also from const methods, but its items need the
        // event as writable info, hence the cast.
        auto* self = const_cast<TEvent*>(this);
        // A new event's overrides are kept too: they are stored with its first save.
        FSpecialItems = std::make_unique<TSpecialEventItems>(Key(), self, !IsNew());
    }
    return *FSpecialItems;
}

bool TEvent::ContainsSpecialItem(TDateTime AScheduledTime) const
{
    return SpecialItems().ContainsSpecialItem(AScheduledTime);
}
TEventItem* TEvent::GetSpecialItem(TDateTime AScheduledTime) const
{
    return SpecialItems().GetSpecialItem(AScheduledTime);
}
TEventItem& TEvent::EditSpecialItem(TDateTime AScheduledTime) { return SpecialItems().EditSpecialItem(AScheduledTime); }
void TEvent::RemoveSpecialItem(TDateTime AScheduledTime) { SpecialItems().RemoveSpecialItem(AScheduledTime); }
bool TEvent::ItemDeleted(TDateTime AScheduledTime) const { return DeletedItems().ItemDeleted(AScheduledTime); }
// Only takes the occurrence off the deleted list; an override that DeleteItem removed does not
// come back with it.
void TEvent::UnDeleteItem(TDateTime AScheduledTime) { DeletedItems().UnDeleteItem(AScheduledTime); }

void TEvent::DeleteItem(TDateTime AScheduledTime)
{
    // The override goes first, so no override row outlives the occurrence it belongs to.
    RemoveSpecialItem(AScheduledTime);
    DeletedItems().DeleteItem(AScheduledTime);
}

// Walks from an occurrence to the nearest one that is not deleted, forwards or backwards. With a
// daily series at 09:00 and the 5th and 6th deleted, a forward walk from the 5th ends on the 7th
// at 09:00.
TDateTime TEvent::SkipDeleted(TDateTime AOccurrence, bool ABackwards) const
{
    // An invalid time is handed back as it is, and with no deletions there is no need to touch the
    // pattern.
    if (TDateUtils::InvalidDateTime(AOccurrence) || DeletedItems().Count() == 0)
        return AOccurrence;
    // May be null; a deleted occurrence then has no neighbour to move to and the result is the
    // null date. The start time is put back on each date the pattern gives, because deletions are
    // matched to the second.
    const TRecurrencePatternBase* pattern = RecurrencePatternObj();
    for (int i = 0; pattern && i < MaxDeletedOccurrencesSkipped && !TDateUtils::InvalidDateTime(AOccurrence) &&
                    ItemDeleted(AOccurrence);
         ++i)
        AOccurrence = DueDateWithStartTime(ABackwards ? pattern->GetPrevDueDate(AOccurrence)
                                                      : pattern->GetNextDueDate(AOccurrence));
    // Still on a deleted occurrence means that there was no pattern or the bound was reached.
    return ItemDeleted(AOccurrence) ? TDateUtils::NullDateTime : AOccurrence;
}

TDateTime TEvent::GetNextDueDateTime(TDateTime AFromDateTime) const
{
    return SkipDeleted(TEventTaskBase::GetNextDueDateTime(AFromDateTime), false);
}

TDateTime TEvent::GetThisOrNextDueDateTime(TDateTime AFromDateTime) const
{
    return SkipDeleted(TEventTaskBase::GetThisOrNextDueDateTime(AFromDateTime), false);
}

// Walks backwards: the last occurrence that remains lies before a deleted last one, not after it.
TDateTime TEvent::GetLastDueDateTime() const { return SkipDeleted(TEventTaskBase::GetLastDueDateTime(), true); }

TDateTime TEvent::GetPrevDueDateTime(TDateTime AFromDateTime) const
{
    // Asks the pattern directly, then walks further back over deleted occurrences. Without a
    // pattern there is no earlier occurrence to give.
    const TRecurrencePatternBase* pattern = RecurrencePatternObj();
    if (!pattern)
        return TDateUtils::NullDateTime;
    return SkipDeleted(DueDateWithStartTime(pattern->GetPrevDueDate(AFromDateTime)), true);
}

// Builds on the inherited info. A one-time event needs only its whole-day due time adjusted; for a
// series the values are worked out again for the first occurrence that is not deleted, from its
// override if it has one, otherwise from the event's own times.
std::unique_ptr<TReminderInfo> TEvent::GetReminderInfo(TDateTime AFromDateTime) const
{
    std::unique_ptr<TReminderInfo> info = TEventTaskBase::GetReminderInfo(AFromDateTime);
    if (RecurrencePattern() == rpOnce) {
        if (RemindType() == rtBeforeEndTime && info->WholeDayFlag)
            info->DueTime = OneDayBack(info->DueTime);
        return info;
    }
    // Without a usable starting time the search begins at Date().
    const TDateTime from = TDateUtils::InvalidDateTime(AFromDateTime) ? Date() : AFromDateTime;
    const TDateTime occurrence = GetThisOrNextDueDateTime(from);
    if (TDateUtils::InvalidDateTime(occurrence)) {
        // No occurrence is left, so nothing may remind any more; the rest of the info stays as
        // inherited.
        info->NextRemindTime = TDateUtils::NullDateTime;
        return info;
    }
    info->ScheduledTime = occurrence;
    // The flag column is tested first, so an event without overrides does not load the override
    // rows just to find none.
    if (TEventItem* item = HasSpecialItem() ? GetSpecialItem(occurrence) : nullptr) {
        info->Update(static_cast<const IEventInfo&>(*item));
        // NeedsReminder is asked of the event, not of the override, so an override cannot remind
        // when the event itself needs no reminder.
        if (!NeedsReminder())
            info->NextRemindTime = TDateUtils::NullDateTime;
        if (item->RemindType() == rtBeforeEndTime && item->WholeDayFlag())
            info->DueTime = OneDayBack(info->DueTime);
    } else {
        // The length comes from the event's own start and end and is applied to this occurrence.
        // An event from 10:00 to 11:00 with a reminder 15 minutes before its end is due at 11:00
        // and reminds at 10:45.
        const qint64 seconds = TEventTaskUtils::GetDurationMinutes(StartTime(), EndTime()) * 60;
        const qint64 before = RemindBeforeMinutes() * 60;
        switch (RemindType()) {
        case rtBeforeStartTime:
            info->DueTime = occurrence;
            info->NextRemindTime = TEventTaskUtils::IncSeconds(occurrence, -before);
            break;
        case rtBeforeEndTime: {
            const TDateTime end = TEventTaskUtils::IncSeconds(occurrence, seconds);
            info->DueTime = info->WholeDayFlag ? OneDayBack(end) : end;
            // Counted from the real end, not from the due time, which for a whole-day event was
            // moved back a day for showing.
            info->NextRemindTime = TEventTaskUtils::IncSeconds(end, -before);
            break;
        }
        default: info->NextRemindTime = TDateUtils::NullDateTime; break;
        }
        if (!NeedsReminder())
            info->NextRemindTime = TDateUtils::NullDateTime;
    }
    // Yearly birthdays and anniversaries show their count of years: a start in 1990 and an
    // occurrence in 2020 append " (30)". This comes after both branches, so the content of an
    // override gets it too. The event's own calendar does the counting; without one nothing is
    // appended.
    if (RecurrencePattern() == rpAnnually && RecurrenceFrequency() == 1 &&
        (LabelID() == BirthdayLabelID || LabelID() == AnniversaryLabelID))
        if (const TCalendarArithmetic* arithmetic = CalendarArithmetic())
            info->Content += QStringLiteral(" (%1)").arg(
                arithmetic->YearsBetween(TDateUtils::DateOf(occurrence), RecurrenceStartDate()));
    return info;
}

void TEvent::AutoSetWholeDayFlag()
{
    const TDateTime start = StartTime();
    const TDateTime end = EndTime();
    // An event that starts and ends at the same time other than midnight is a point in time and
    // cannot fill a day. Other cases are left to the inherited rule.
    if (!TDateUtils::InvalidDateTime(start) && !TDateUtils::InvalidDateTime(end) &&
        TDateUtils::SameDateTime(start, end) && !TEventTaskUtils::IsMidnight(start)) {
        // Written only when it differs, so the check alone does not change the record.
        if (WholeDayFlag())
            SetWholeDayFlag(false);
        return;
    }
    TEventTaskBase::AutoSetWholeDayFlag();
}

TDateTime TEvent::GetRecurrenceBeginTime() const
{
    // In whole seconds, as occurrences are named.
    const TDateTime start = StartTime();
    // A missing start reads as 0, which is midnight.
    return TDateUtils::InvalidDateTime(start) ? 0 : TDateUtils::TimeOf(TEventTaskUtils::WholeSeconds(start));
}

qint64 TEvent::GetRecurrenceDurationMinutes() const
{
    return TEventTaskUtils::GetDurationMinutes(StartTime(), EndTime());
}

void TEvent::SetRecurrenceBeginTime(TDateTime ADateTime)
{
    if (RecurrencePattern() == rpOnce)
        return;
    // The length is read before the start moves and applied again at the end. Moving the start of
    // a 09:00 to 10:00 series to 14:00 thus gives an end at 15:00.
    const qint64 duration = GetRecurrenceDurationMinutes();
    const TDateTime startDate = RecurrenceStartDate();
    const TDateTime time = TDateUtils::TimeOf(ADateTime);
    // Only the time of day is taken from the argument; the date is that of the series' start.
    // Without a valid start date the bare time is stored.
    SetStartTime(TDateUtils::InvalidDate(startDate) ? time : TDateUtils::MergeDateTime(startDate, time));
    SetRecurrenceDurationMinutes(duration);
}

void TEvent::SetRecurrenceDurationMinutes(qint64 AMinutes)
{
    // The end is derived from the start, so nothing is set without one. A one-time event keeps its
    // own end, so the recurrence pattern must be set before this method is called.
    if (RecurrencePattern() == rpOnce || TDateUtils::InvalidDateTime(StartTime()))
        return;
    SetEndTime(TEventTaskUtils::IncSeconds(StartTime(), AMinutes * 60));
}

TDomainClass TEvent::GetLabelClass() const { return TEventLabel::ClassType(); }

std::unique_ptr<TRecurrenceInfo> TEvent::CreateRecurrenceInfo() const
{
    return std::make_unique<TRecurrenceInfo>(this);
}

bool TEvent::GetModified() const
{
    // Edits in the two lists reach no column until PrepareForSave, so the inherited check alone
    // would miss them and the event would not count as changed.
    return TEventTaskBase::GetModified() || DeletedItemsModified() || SpecialItemsModified();
}

// The next use reads both lists from the record again. References obtained earlier from
// DeletedItems, SpecialItems or EditSpecialItem are dangling after this.
void TEvent::DropLists()
{
    FDeletedItems.reset();
    FSpecialItems.reset();
}

void TEvent::SetModified(bool AValue)
{
    TEventTaskBase::SetModified(AValue);
    // Once the record counts as unchanged, the lists must not keep edits of their own, or
    // GetModified would still report a change.
    if (!AValue)
        DropLists();
}

void TEvent::DataHolderScrolled()
{
    // Both lists belong to the row the holder has just left. They go before the inherited
    // handling, so anything it calls already loads those of the new row.
    DropLists();
    TEventTaskBase::DataHolderScrolled();
}

void TEvent::InitNew()
{
    // Inherited defaults first, so the event's own values below replace them.
    TEventTaskBase::InitNew();
    SetHasSpecialItem(false);
    SetLabelID(1);
    SetWholeDayFlag(false);
    // The proposed event lasts half an hour from the next half or full hour.
    const TDateTime start = TDateUtils::GetNextHalfOrFullTime();
    SetStartTime(start);
    SetEndTime(TEventTaskUtils::IncSeconds(start, 30 * 60));
    // The options may not exist yet; the event then has no reminder, with 15 minutes kept as the
    // lead time.
    const TOptions* options = TOptions::Sole(false);
    SetRemindType(options && options->DefaultRemindEvent() ? rtBeforeStartTime : rtNoRemind);
    SetRemindBeforeMinutes(options ? options->DefaultRemindEventBeforeMinutes() : 15);
}

void TEvent::RegisterFieldOnChanges()
{
    TEventTaskBase::RegisterFieldOnChanges();
    // Keeps the start and end times on the series' start date when that date is changed.
    RegisterFieldOnChange(RecurrenceStartDateColumn, TFieldOnChangeProc(this, &TEvent::RecurrenceStartDateChanged));
}

void TEvent::RecurrenceStartDateChanged()
{
    // Passing the current start keeps its time of day, while SetRecurrenceBeginTime moves it to
    // the new start date and the end along with it.
    if (RecurrencePattern() != rpOnce && !TDateUtils::InvalidDateTime(StartTime()))
        SetRecurrenceBeginTime(StartTime());
}

void TEvent::PrepareForSave()
{
    TEventTaskBase::PrepareForSave();
    if (!Modified())
        return;
    // A new event has no reminder records yet, while a stored one has its records replaced.
    const TReminderRecordsOperationKind changed = IsNew() ? rrokInsert : rrokReInsert;
    // Occurrences are named by their scheduled times, and a changed recurrence can produce other
    // times, so both kinds of exception are dropped. This must come before the two checks below,
    // which then store the emptied lists.
    if (RecurrenceInfoModified()) {
        DeletedItems().Clear();
        SpecialItems().Clear();
        SetReminderRecordsOperationKind(changed);
    }
    if (DeletedItemsModified()) {
        SetDeletedEventItems(FDeletedItems->AsString());
        SetReminderRecordsOperationKind(changed);
    }
    if (SpecialItemsModified()) {
        SetReminderRecordsOperationKind(changed);
        // A first value, so that the flag is saved with the event's row; SaveSpecialItems sets it
        // again from the override rows that were stored.
        SetHasSpecialItem(FSpecialItems->Count() > 0);
    }
}

TDomainPtr<TEvent> TEvent::CreateAnniversaryEvent(int AAnniversaryContactID, bool AOnline,
                                                  TAnniversaryType AAnniversaryType)
{
    // Events in the recycle bin are searched too, so an event the user deleted is found again
    // instead of a second one being created.
    const IDataSetSourcePtr rows =
        TEventGateway::FindRemindingAnniversaryEvent(AAnniversaryContactID, AAnniversaryType, true,
                                                     AOnline ? TqxDataSetType::dstOnline : TqxDataSetType::dstOffline);
    TDomainPtr<TEvent> event = rows->Eof() ? TDomainObject::Create<TEvent>(InvalidID, AOnline)
                                           : TDomainObject::CreateOver<TEvent>(rows, true, AOnline, true, false);
    // Filling in the defaults of a new event is not an edit yet; only what the caller sets from
    // here on counts as a change.
    event->SetModified(false);
    return event;
}

TDomainPtr<TEvent> TEvent::CreateRemindingAnniversaryEvent(const TAnniversaryEventSource& AContact,
                                                           TAnniversaryType AAnniversaryType, bool AOnline,
                                                           qint64 ARemindBeforeMinutes)
{
    TDomainPtr<TEvent> event = CreateAnniversaryEvent(AContact.ContactID, AOnline, AAnniversaryType);
    if (event->IsNew()) {
        // Only a new event is put in the default folder; one that was found stays where the user
        // filed it. Without a type manager no folder is added.
        if (const TInfoTypeMgr* types = TInfoTypeMgr::Sole(false))
            event->Folders().Add(types->GetDefaultFolderID(EventInfoTypeID));
    } else if (event->DeletedFlag()) {
        // The event is wanted again, so one that was found in the recycle bin is taken out of it.
        event->SetDeletedFlag(false);
    }
    event->SetAsRemindingAnniversaryEvent(AContact, AAnniversaryType, ARemindBeforeMinutes);
    return event;
}

void TEvent::SetAsRemindingAnniversaryEvent(const TAnniversaryEventSource& AContact, TAnniversaryType AAnniversaryType,
                                            qint64 ARemindBeforeMinutes)
{
    const bool birthday = AAnniversaryType == atBirthday;
    SetContent(Format(Text(birthday ? "RemindingBirthdayEventContentFmt" : "RemindingAnniversaryEventContentFmt"),
                      {AContact.Name}));
    SetLabelID(birthday ? BirthdayLabelID : AnniversaryLabelID);
    SetCalendarID(birthday ? AContact.BirthdayCalendarID : AContact.AnniversaryCalendarID);
    const TDateTime date = TDateUtils::DateOf(birthday ? AContact.Birthday : AContact.Anniversary);
    SetRecurrenceStartDate(date);
    SetRemindType(rtBeforeStartTime);
    SetRemindBeforeMinutes(ARemindBeforeMinutes);
    // The pattern has to be set before the duration and begin time below, since both setters do
    // nothing while the event counts as one-time.
    SetRecurrencePattern(rpAnnually);
    SetAnnuallyPattern(rapOneDayOfMonth);
    SetRecurrenceFrequency(1);
    SetRecurrenceTimes(100);
    SetRecurrenceRangeType(rrtNoEndDate);
    // The series has no end, yet an end date 100 occurrences after the start is stored with it, to
    // match the count set above.
    if (const TRecurrencePatternBase* pattern = RecurrencePatternObj())
        SetRecurrenceEndDate(pattern->GetRecurrenceEndDateAfterTimes(date, 100));
    // 1440 minutes are a whole day. Setting the begin time to 0 afterwards keeps that length, so
    // the event runs from midnight of the start date to the next midnight.
    SetRecurrenceDurationMinutes(1440);
    SetRecurrenceBeginTime(0);
}

// ---- TEventGateway ----

namespace TEventGateway {

// Both dates are included: the upper bound is the start of the day after AToDate, so a range from
// the 1st to the 3rd tests for times before the 4th. A series is only a candidate, as its
// occurrences are not worked out here. One with overrides is returned whatever its start date,
// since an override can have times of its own.
IDataSetSourcePtr FindOccursInRange(TDateTime AFromDate, TDateTime AToDate, const QString& AWhereClause,
                                    const QString& AOrderByColumns, const QString& AColumns,
                                    TqxDataSetType ADataSetType, bool AExcludeDeleted)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    const QString falseLiteral = conn.BoolToSQL(false);
    // Each branch reads through an index on (C_RecurrencePattern, C_StartTime or C_EndTime): a one-time event by
    // its start in the range, or by its end after the range's start (the start before it, written so that it
    // picks no index); a series by its pattern on either side of once ("<>" would read the whole table).
    QString where =
        Format(QStringLiteral("((C_RecurrencePattern = %0:d) AND (C_StartTime >= %1:s) AND (C_StartTime < %2:s) OR "
                              "(C_RecurrencePattern = %0:d) AND (C_EndTime > %1:s) AND NOT (C_StartTime >= %1:s) OR "
                              "((C_RecurrencePattern > %0:d) OR (C_RecurrencePattern < %0:d)) AND "
                              "((C_HasSpecialItem = %3:s) AND (C_RecurrenceStartDate < %2:s) OR "
                              "(C_HasSpecialItem <> %3:s)))"),
               {int(rpOnce), conn.DateTimeToSQL(TDateUtils::DateOf(AFromDate)),
                conn.DateTimeToSQL(TDateUtils::DateOf(AToDate) + 1), falseLiteral});
    // The condition above is enclosed in parentheses as a whole, so its OR branches stay together
    // when others are joined by AND.
    if (AExcludeDeleted)
        where = QStringLiteral("(C_DeletedFlag = %1) AND ").arg(falseLiteral) + where;
    // The caller's clause gets its own parentheses for the same reason: an OR in it must not
    // escape the range.
    if (!AWhereClause.isEmpty())
        where += QStringLiteral(" AND (") + AWhereClause + QLatin1Char(')');
    return TKdDataGateway::FindByWhere(QStringLiteral("V_Event"), where, ADataSetType,
                                       AColumns.isEmpty() ? QStringLiteral("*") : AColumns, AOrderByColumns);
}

IDataSetSourcePtr FindRemindingAnniversaryEvent(int AAnniversaryContactID, TAnniversaryType AAnniversaryType,
                                                bool AIncludeDeletedEvent, TqxDataSetType ADataSetType)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // The subquery refers to the outer view by name, so it tests each event for a link to this
    // contact of this anniversary type.
    QString where = Format(QStringLiteral("EXISTS(SELECT * FROM V_ContactEvent ce WHERE ce.C_ContactID = %d AND "
                                          "ce.C_EventID = %s.C_ID AND ce.C_AnniversaryType = %d)"),
                           {AAnniversaryContactID, QStringLiteral("V_Event"), int(AAnniversaryType)});
    if (!AIncludeDeletedEvent)
        where = Format(QStringLiteral("C_DeletedFlag = %s AND "), {conn.BoolToSQL(false)}) + where;
    return TKdDataGateway::FindByWhere(QStringLiteral("V_Event"), where, ADataSetType);
}

bool HasEvent(const QString& AContent, int ALabelID, int ACalendarID, int ARecurrenceFrequency, int ARecurrencePattern)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // Only existence matters, so one row is enough. All six conditions must hold, and the text
    // goes through StrToSQL to become a literal.
    return !conn.ExecuteReader(Format(QStringLiteral("SELECT %s 1 C_ID FROM V_Event WHERE C_DeletedFlag = %s AND "
                                                     "C_Subject = %s AND C_LabelID = %d AND C_RecurrencePattern = %d "
                                                     "AND C_RecurrenceFrequency = %d AND C_CalendarID = %d"),
                                      {conn.GetTopClause(), conn.BoolToSQL(false), conn.StrToSQL(AContent), ALabelID,
                                       ARecurrencePattern, ARecurrenceFrequency, ACalendarID}))
                ->Eof();
}

// Looks at stored rows only; overrides still waiting in a TEvent do not count until they are
// saved.
bool HasSpecialItemInfo(int AEventID)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    return !conn.ExecuteReader(Format(QStringLiteral("SELECT %s 1 C_ID FROM V_EventItem WHERE C_EventID = %d"),
                                      {conn.GetTopClause(), AEventID}))
                ->Eof();
}

bool IsAnniversaryEventForContact(int AEventID)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    return !conn.ExecuteReader(Format(QStringLiteral("SELECT %s 1 * FROM V_ContactEvent WHERE C_EventID = %d"),
                                      {conn.GetTopClause(), AEventID}))
                ->Eof();
}

int GetContactIDOfAnniversaryEvent(int AEventID)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    const IDataSetSourcePtr rows =
        conn.ExecuteReader(Format(QStringLiteral("SELECT %s 1 C_ContactID FROM V_ContactEvent WHERE C_EventID = %d"),
                                  {conn.GetTopClause(), AEventID}));
    // InvalidID says that the event is linked to no contact.
    return rows->Eof() ? InvalidID : rows->Fields()[0].AsInteger();
}

bool ContainsHoliday()
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // The label's type decides, not a fixed label ID, so events under any label of the holiday
    // type count. Events in the recycle bin do not.
    return !conn.ExecuteReader(Format(QStringLiteral("SELECT %s 1 T1.C_ID FROM V_Event T1, T_EventLabel T2 WHERE "
                                                     "T1.C_DeletedFlag = %s AND T1.C_LabelID = T2.C_ID AND "
                                                     "T2.C_LabelType = %d"),
                                      {conn.GetTopClause(), conn.BoolToSQL(false), int(eltHoliday)}))
                ->Eof();
}

}  // namespace TEventGateway

// ---- TEventMapper ----

void TEventMapper::UpdateHasSpecialItemInfo(int AEventID)
{
    TqxConnectionBase& conn = GetConnection();
    // Writes the column directly from the stored override rows; a TEvent that is already loaded
    // keeps its earlier value.
    ExecuteNonQuery(
        Format(QStringLiteral("UPDATE %s SET C_HasSpecialItem = %s WHERE C_ID = %d"),
               {QStringLiteral("V_Event"), conn.BoolToSQL(TEventGateway::HasSpecialItemInfo(AEventID)), AEventID}));
}

void TEventMapper::SaveSpecialItems(TEvent& AEvent)
{
    if (!AEvent.SpecialItemsModified())
        return;
    // The list may have been created before the event had a key, so it gets the stored one before
    // its items are saved.
    AEvent.SpecialItems().SetEventID(AEvent.Key());
    AEvent.SpecialItems().Save();
    // The row follows its override rows; so does the record, which is marked stored with the save.
    AEvent.SetHasSpecialItem(TEventGateway::HasSpecialItemInfo(AEvent.Key()));
}

void TEventMapper::DoInsert(TDomainObject& AObject)
{
    // The event's row has to exist first, as the overrides refer to its key.
    TEventTaskMapperBase::DoInsert(AObject);
    SaveSpecialItems(static_cast<TEvent&>(AObject));
}

void TEventMapper::DoUpdate(TDomainObject& AObject)
{
    // Same order as for an insert: the event's row first, then its overrides, and the flag last.
    TEventTaskMapperBase::DoUpdate(AObject);
    SaveSpecialItems(static_cast<TEvent&>(AObject));
}

void TEventMapper::InsertAnniversaryEvent(const TAnniversaryEventSource& AContact, TAnniversaryType AAnniversaryType,
                                          qint64 ARemindBeforeMinutes)
{
    TDomainPtr<TEvent> event =
        TEvent::CreateRemindingAnniversaryEvent(AContact, AAnniversaryType, true, ARemindBeforeMinutes);
    event->SetIsPrivate(AContact.IsPrivate);
    // Saved before the link is written, because a new event gets the key used in the link only
    // here.
    event->Save();
    TqxConnectionBase& conn = GetConnection();
    const QVariantList keys{AContact.ContactID, event->Key(), int(AAnniversaryType)};
    // An event that was found again usually has its link already, and a second row for the same
    // three keys must not be added.
    if (conn.ExecuteReader(Format(QStringLiteral("SELECT * FROM V_ContactEvent WHERE C_ContactID=%d AND "
                                                 "C_EventID=%d AND C_AnniversaryType=%d"),
                                  keys))
            ->Eof())
        ExecuteNonQuery(Format(QStringLiteral("INSERT INTO V_ContactEvent(C_ContactID,C_EventID,C_AnniversaryType) "
                                              "Values(%d,%d,%d)"),
                               keys));
}

void TEventMapper::UpdateAnniversaryEvent(const TAnniversaryEventSource& AContact, TAnniversaryType AAnniversaryType,
                                          qint64 ARemindBeforeMinutes)
{
    // Inserting already covers an update: it finds the linked event, sets its values again and
    // adds the link only when it is missing.
    InsertAnniversaryEvent(AContact, AAnniversaryType, ARemindBeforeMinutes);
}

void TEventMapper::DeleteAnniversaryEvent(const TAnniversaryEventSource& AContact, TAnniversaryType AAnniversaryType)
{
    // This finds an event in the recycle bin as well, so it is removed together with the others. A
    // new event means that none was linked, and there is nothing to delete.
    TDomainPtr<TEvent> event = TEvent::CreateAnniversaryEvent(AContact.ContactID, true, AAnniversaryType);
    if (event->IsNew())
        return;
    // The link is removed first, while the event it refers to still exists.
    ExecuteNonQuery(Format(QStringLiteral("DELETE FROM V_ContactEvent WHERE C_ContactID=%d AND C_EventID=%d AND "
                                          "C_AnniversaryType=%d"),
                           {AContact.ContactID, event->Key(), int(AAnniversaryType)}));
    // The event is the contact's own and goes for good with the contact's change, under the rights that change was
    // allowed by; the right to empty the recycle bin is the user's over records of his, not over this one. A
    // failure fails the contact's save, so no event is left without its link.
    event->SetDeletedFlag(true);
    DeleteOwned(*event);
}
