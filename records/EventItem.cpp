/*
 * Holds the override of one occurrence of a recurring event, with its values in a row of its own
 * and a set of flags telling which of them differ from the event. Attaching an event copies its
 * values into the groups whose flag is off; saving goes the other way and derives the flags by
 * comparing values with the event. Both directions depend on the scheduled time, which together
 * with the event's key finds the row. The mapper refreshes the event's special item mark after
 * each insert, update and delete of such a row.
 */
#include "EventItem.h"

#include "Event.h"
#include "EventTaskUtils.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "qxDBUtils.h"
#include "qxDateUtils.h"
#include "qxFormat.h"

#include <limits>

namespace {

using TqxUtils::InvalidID;

const QString EventIDColumn = QStringLiteral("C_EventID");
const QString ScheduledTimeColumn = QStringLiteral("C_ScheduledTime");
const QString CommentPlainTextColumn = QStringLiteral("C_CommentPlainText");

}  // namespace

// ---- TEventItemRec ----

QString TEventItemRec::TMeta::RecordTypePluralName() const { return TKdRSStore::Sole().Get(QStringLiteral("Events")); }

// Defines the getter and setter of one flag over its Boolean column. The column is passed
// separately because names and columns differ in places: UseOwnContent is kept in C_UseOwnSubject
// and UseOwnPlace in C_UseOwnLocation.
#define QX_EVENT_ITEM_FLAG(Name, Column)                                                         \
    bool TEventItemRec::Name() const { return FieldByName(QStringLiteral(Column)).AsBoolean(); } \
    void TEventItemRec::Set##Name(bool AValue) { FieldByName(QStringLiteral(Column)).SetAsBoolean(AValue); }

QX_EVENT_ITEM_FLAG(UseOwnLabelAndColor, "C_UseOwnLabel")
QX_EVENT_ITEM_FLAG(UseOwnContent, "C_UseOwnSubject")
QX_EVENT_ITEM_FLAG(UseOwnPlace, "C_UseOwnLocation")
QX_EVENT_ITEM_FLAG(UseOwnTimeSetting, "C_UseOwnTimeSetting")
QX_EVENT_ITEM_FLAG(UseOwnPriority, "C_UseOwnPriority")
QX_EVENT_ITEM_FLAG(UseOwnRemindSetting, "C_UseOwnRemindSetting")
QX_EVENT_ITEM_FLAG(UseOwnRemindSoundFile, "C_UseOwnRemindSound")
QX_EVENT_ITEM_FLAG(UseOwnRemindActions, "C_UseOwnRemindActions")
QX_EVENT_ITEM_FLAG(UseOwnComment, "C_UseOwnComment")
QX_EVENT_ITEM_FLAG(UseOwnMobileComment, "C_UseOwnMobileComment")
#undef QX_EVENT_ITEM_FLAG

int TEventItemRec::EventID() const { return FieldByName(EventIDColumn).AsInteger(); }
void TEventItemRec::SetEventID(int AValue) { SetIDValue(EventIDColumn, AValue); }
TDateTime TEventItemRec::ScheduledTime() const { return GetDateTimeValue(ScheduledTimeColumn); }

void TEventItemRec::SetScheduledTime(TDateTime AValue)
{
    // Rounding to whole seconds here matches what TEventItemGateway::Find does with its argument.
    // The query compares for equality, so a fraction of a second left in the row would keep the
    // override from being found again.
    SetDateTimeValue(ScheduledTimeColumn, TEventTaskUtils::WholeSeconds(AValue));
}

QString TEventItemRec::CommentPlainText() const { return FieldByName(CommentPlainTextColumn).AsString(); }
void TEventItemRec::SetCommentPlainText(const QString& AValue)
{
    FieldByName(CommentPlainTextColumn).SetAsString(AValue);
}

void TEventItemRec::InitNew()
{
    TKdModificationTrackObjectBase::InitNew();
    // With the flags off, a new item takes over all its values from the event as soon as one is
    // attached. A flag left on would make FillFromEvent skip that group and leave it unfilled.
    for (const char* column : {"C_UseOwnLabel", "C_UseOwnSubject", "C_UseOwnLocation", "C_UseOwnTimeSetting",
                               "C_UseOwnPriority", "C_UseOwnRemindSetting", "C_UseOwnRemindSound",
                               "C_UseOwnRemindActions", "C_UseOwnComment", "C_UseOwnMobileComment", "C_AllDayFlag"})
        FieldByName(QString::fromLatin1(column)).SetAsBoolean(false);
    FieldByName(QStringLiteral("C_Priority")).SetAsInteger(int(TKdPriority::kdpNormal));
    FieldByName(QStringLiteral("C_RemindType")).SetAsInteger(rtNoRemind);
    FieldByName(QStringLiteral("C_LabelID")).SetAsInteger(1);
}

// ---- TEventItem ----

QX_DEFINE_DOMAIN_CLASS(TEventItem, TKdModificationTrackObjectBase)

TEventItem::~TEventItem() = default;

// Returns the stored override of this occurrence or, when there is no row, a new item keyed to it.
// The new item is not written here, so asking for an occurrence adds nothing to the database.
TDomainPtr<TEventItem> TEventItem::Create(int AEventID, TDateTime AScheduledTime, IWritableEventInfo* AEventInfo)
{
    const IDataSetSourcePtr rows = TEventItemGateway::Find(AEventID, AScheduledTime, TqxDataSetType::dstOffline);
    TDomainPtr<TEventItem> item;
    if (rows->Eof()) {
        item = TDomainObject::Create<TEventItem>();
        item->SetEventID(AEventID);
        item->SetScheduledTime(AScheduledTime);
    } else {
        item = TDomainObject::CreateOver<TEventItem>(rows, true, false, true, false);
    }
    // Attached last, because filling the times reads the scheduled time and, for a stored row, the
    // flags.
    if (AEventInfo)
        item->SetEventInfo(AEventInfo);
    return item;
}

TDomainPtr<TEventItem> TEventItem::Create(int AEventItemID, IWritableEventInfo* AEventInfo)
{
    TDomainPtr<TEventItem> item = TDomainObject::Create<TEventItem>(AEventItemID);
    if (AEventInfo)
        item->SetEventInfo(AEventInfo);
    return item;
}

// The item keeps a plain pointer, so the event must outlive it or be handed to SetOwnedEvent as
// well. Null detaches the item and leaves its values as they are.
void TEventItem::SetEventInfo(IWritableEventInfo* AEventInfo)
{
    FEventInfo = AEventInfo;
    if (FEventInfo) {
        FillFromEvent();
        // Taking over inherited values is no edit, so the item counts as unchanged afterwards.
        // This also drops the mark of earlier edits, so attach the event before changing anything.
        SetModified(false);
    }
}

// Ties the event's lifetime to the item but does not fill anything from it; that takes a call of
// SetEventInfo.
void TEventItem::SetOwnedEvent(TDomainPtr<TEvent> AEvent) { FOwnedEvent = std::move(AEvent); }

// The end the occurrence has by the event's own duration: scheduled for 10:00 with 90 minutes, it
// adds 5400 seconds and gives 11:30. Needs an attached event, which both callers check or ensure
// first.
TDateTime TEventItem::OccurrenceEnd() const
{
    return TEventTaskUtils::IncSeconds(ScheduledTime(), TEventTaskUtils::GetDurationMinutes(*FEventInfo) * 60);
}

// Goes by the flags as they were last computed. A value edited since then with its flag still off
// is overwritten by the event's, so RecomputeFlags has to run before a refill that should keep
// edits.
void TEventItem::FillFromEvent()
{
    const IWritableEventInfo& event = *FEventInfo;
    if (!UseOwnLabelAndColor())
        SetLabelID(event.LabelID());
    if (!UseOwnContent())
        SetContent(event.Content());
    if (!UseOwnPlace())
        SetPlace(event.Place());
    // Start, end and whole-day flag share one flag and are inherited together. The start comes
    // from the scheduled time, not from the event's start, which belongs to the series.
    if (!UseOwnTimeSetting()) {
        SetStartTime(ScheduledTime());
        SetEndTime(OccurrenceEnd());
        SetWholeDayFlag(event.WholeDayFlag());
    }
    if (!UseOwnPriority())
        SetPriority(event.Priority());
    if (!UseOwnRemindSetting()) {
        SetRemindType(event.RemindType());
        SetRemindBeforeMinutes(event.RemindBeforeMinutes());
        SetRemindSpecialTime(event.RemindSpecialTime());
    }
    if (!UseOwnRemindSoundFile())
        SetRemindSoundFile(event.RemindSoundFile());
    if (!UseOwnRemindActions())
        SetRemindActions(event.RemindActions());
    // Either data set may come without the comment column, hence the checks of both fields. The
    // raw value is copied rather than its text.
    if (!UseOwnComment())
        if (TqxField* source = event.CommentField(); source && CommentField())
            CommentField()->SetValue(source->Value());
}

// Derives the flags from the values, the reverse of FillFromEvent. A value set back to the event's
// turns its flag off again, so the item follows the event there from then on. Without an event
// there is nothing to compare with, and the flags stay as they are.
void TEventItem::RecomputeFlags()
{
    if (!FEventInfo)
        return;
    const IWritableEventInfo& event = *FEventInfo;
    SetUseOwnLabelAndColor(LabelID() != event.LabelID());
    SetUseOwnContent(!TEventTaskUtils::SameText(Content(), event.Content()));
    SetUseOwnPlace(!TEventTaskUtils::SameText(Place(), event.Place()));
    // Compared with the occurrence's regular times: scheduled for 10:00 to 11:00 and moved to
    // 10:30 to 11:30, both times differ and the flag goes on. One difference among the three is
    // enough.
    SetUseOwnTimeSetting(!(TDateUtils::SameDateTime(StartTime(), ScheduledTime()) &&
                           TDateUtils::SameDateTime(EndTime(), OccurrenceEnd()) &&
                           WholeDayFlag() == event.WholeDayFlag()));
    SetUseOwnPriority(Priority() != event.Priority());
    SetUseOwnRemindSetting(!(RemindType() == event.RemindType() &&
                             RemindBeforeMinutes() == event.RemindBeforeMinutes() &&
                             TDateUtils::SameDateTime(RemindSpecialTime(), event.RemindSpecialTime())));
    // Case is ignored here and for the actions, so "Ding.wav" against "ding.wav" still counts as
    // inherited.
    SetUseOwnRemindSoundFile(RemindSoundFile().compare(event.RemindSoundFile(), Qt::CaseInsensitive) != 0);
    SetUseOwnRemindActions(RemindActions().compare(event.RemindActions(), Qt::CaseInsensitive) != 0);
    const TqxField* own = CommentField();
    const TqxField* source = event.CommentField();
    // When either side lacks the comment field, the comment counts as inherited.
    SetUseOwnComment(own && source && !TqxUtils::SameValue(own->Value(), source->Value()));
    SetUseOwnMobileComment(false);
}

// Not a plain query: it rewrites the flags before reading them. Without an event the answer rests
// on the flags already in the row.
bool TEventItem::UseOwnInfo()
{
    RecomputeFlags();
    return UseOwnLabelAndColor() || UseOwnContent() || UseOwnPlace() || UseOwnTimeSetting() || UseOwnPriority() ||
           UseOwnRemindSetting() || UseOwnRemindSoundFile() || UseOwnRemindActions() || UseOwnComment();
}

void TEventItem::PrepareForSave()
{
    TEventItemRec::PrepareForSave();
    const TDateTime start = StartTime();
    const TDateTime end = EndTime();
    const bool hasStart = !TDateUtils::InvalidDateTime(start);
    const bool hasEnd = !TDateUtils::InvalidDateTime(end);
    // Whole-day items carry dates without a time of day: a start of 2 May 14:30 becomes 2 May
    // 0:00. Invalid dates are left alone.
    if (WholeDayFlag()) {
        if (hasStart && !TEventTaskUtils::IsMidnight(start))
            SetStartTime(TDateUtils::DateOf(start));
        if (hasEnd && !TEventTaskUtils::IsMidnight(end))
            SetEndTime(TDateUtils::DateOf(end));
    } else if (hasStart && hasEnd && TEventTaskUtils::IsMidnight(start) && TEventTaskUtils::IsMidnight(end)) {
        // The converse: two valid midnights, such as 2 May 0:00 to 3 May 0:00, make the item a
        // whole-day one.
        SetWholeDayFlag(true);
    }
    // Has to come last, since the times and the whole-day flag adjusted above enter the comparison
    // for the own time setting.
    RecomputeFlags();
}

// Attachments belong to the event, not to the occurrence. Reads and writes go through to it, so a
// change made here applies to the whole series; without an event reads give false or empty text
// and writes are dropped.
bool TEventItem::AttachmentFlag() const { return FEventInfo && FEventInfo->AttachmentFlag(); }
void TEventItem::SetAttachmentFlag(bool AValue)
{
    if (FEventInfo)
        FEventInfo->SetAttachmentFlag(AValue);
}
QString TEventItem::Attachments() const { return FEventInfo ? FEventInfo->Attachments() : QString(); }
void TEventItem::SetAttachments(const QString& AValue)
{
    if (FEventInfo)
        FEventInfo->SetAttachments(AValue);
}
int TEventItem::LabelID() const { return GetIDValue(QStringLiteral("C_LabelID")); }
void TEventItem::SetLabelID(int AValue) { SetIDValue(QStringLiteral("C_LabelID"), AValue); }
QString TEventItem::Content() const { return FieldByName(QStringLiteral("C_Subject")).AsString(); }
void TEventItem::SetContent(const QString& AValue) { FieldByName(QStringLiteral("C_Subject")).SetAsString(AValue); }
QString TEventItem::Place() const { return FieldByName(QStringLiteral("C_Location")).AsString(); }
void TEventItem::SetPlace(const QString& AValue) { FieldByName(QStringLiteral("C_Location")).SetAsString(AValue); }
TDateTime TEventItem::StartTime() const { return GetDateTimeValue(QStringLiteral("C_StartTime")); }
void TEventItem::SetStartTime(TDateTime AValue) { SetDateTimeValue(QStringLiteral("C_StartTime"), AValue); }
TDateTime TEventItem::EndTime() const { return GetDateTimeValue(QStringLiteral("C_EndTime")); }
void TEventItem::SetEndTime(TDateTime AValue) { SetDateTimeValue(QStringLiteral("C_EndTime"), AValue); }
bool TEventItem::WholeDayFlag() const { return FieldByName(QStringLiteral("C_AllDayFlag")).AsBoolean(); }
void TEventItem::SetWholeDayFlag(bool AValue) { FieldByName(QStringLiteral("C_AllDayFlag")).SetAsBoolean(AValue); }
TKdPriority TEventItem::Priority() const { return TKdPriority(FieldByName(QStringLiteral("C_Priority")).AsInteger()); }
void TEventItem::SetPriority(TKdPriority AValue)
{
    FieldByName(QStringLiteral("C_Priority")).SetAsInteger(int(AValue));
}
TRemindType TEventItem::RemindType() const
{
    return TRemindType(FieldByName(QStringLiteral("C_RemindType")).AsInteger());
}
void TEventItem::SetRemindType(TRemindType AValue) { FieldByName(QStringLiteral("C_RemindType")).SetAsInteger(AValue); }
qint64 TEventItem::RemindBeforeMinutes() const
{
    return FieldByName(QStringLiteral("C_RemindBeforeMinutes")).AsInteger();
}
void TEventItem::SetRemindBeforeMinutes(qint64 AValue)
{
    // The column takes a 32-bit integer. Larger values are capped, so 3,000,000,000 is stored as
    // 2,147,483,647 instead of wrapping to a negative number.
    FieldByName(QStringLiteral("C_RemindBeforeMinutes"))
        .SetAsInteger(int(std::min<qint64>(AValue, std::numeric_limits<qint32>::max())));
}
QString TEventItem::RemindSoundFile() const { return FieldByName(QStringLiteral("C_RemindSound")).AsString(); }
void TEventItem::SetRemindSoundFile(const QString& AValue)
{
    FieldByName(QStringLiteral("C_RemindSound")).SetAsString(AValue);
}
QString TEventItem::RemindActions() const { return FieldByName(QStringLiteral("C_RemindActions")).AsString(); }
void TEventItem::SetRemindActions(const QString& AValue)
{
    FieldByName(QStringLiteral("C_RemindActions")).SetAsString(AValue);
}
TDateTime TEventItem::RemindSpecialTime() const { return GetDateTimeValue(QStringLiteral("C_RemindSpecialTime")); }
void TEventItem::SetRemindSpecialTime(TDateTime AValue)
{
    SetDateTimeValue(QStringLiteral("C_RemindSpecialTime"), AValue);
}
// May be null when the data set was opened without the comment column, so callers check it.
TqxField* TEventItem::CommentField() const { return DataHolder()->DataSet().FindField(QStringLiteral("C_Comment")); }

// ---- gateway and mapper ----

namespace TEventItemGateway {

IDataSetSourcePtr Find(int AEventID, TDateTime AScheduledTime, TqxDataSetType ADataSetType)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    return TKdDataGateway::FindByWhere(
        QStringLiteral("V_EventItem"),
        Format(QStringLiteral("C_EventID = %d AND C_ScheduledTime = %s"),
               {AEventID, conn.DateTimeToSQL(TEventTaskUtils::WholeSeconds(AScheduledTime))}),
        ADataSetType);
}

IDataSetSourcePtr FindByEventID(int AEventID, TqxDataSetType ADataSetType)
{
    return TKdDataGateway::FindByFieldValue(QStringLiteral("V_EventItem"), EventIDColumn, AEventID, ADataSetType);
}

// Looks the key up with a reader, without building an item; gives InvalidID when the occurrence
// has no override.
int GetEventItemID(int AEventID, TDateTime AScheduledTime)
{
    const IDataSetSourcePtr rows = Find(AEventID, AScheduledTime, TqxDataSetType::dstReader);
    return rows->Eof() ? InvalidID : rows->DataSet().FieldByName(QStringLiteral("C_ID")).AsInteger();
}

}  // namespace TEventItemGateway

void TEventItemMapper::DoInsert(TDomainObject& AObject)
{
    TKdModificationTrackObjectMapperBase::DoInsert(AObject);
    // Must follow the base insert: the event's mark is taken from the rows of T_EventItem, which
    // have to include the new one by then.
    TEventMapper().UpdateHasSpecialItemInfo(static_cast<TEventItem&>(AObject).EventID());
}

void TEventItemMapper::DoUpdate(TDomainObject& AObject)
{
    TKdModificationTrackObjectMapperBase::DoUpdate(AObject);
    TEventMapper().UpdateHasSpecialItemInfo(static_cast<TEventItem&>(AObject).EventID());
}

void TEventItemMapper::DoDelete(TDomainObject& AObject)
{
    TKdModificationTrackObjectMapperBase::DoDelete(AObject);
    // Runs once the row is gone, so that removing an event's last override can clear the mark. The
    // event's key still comes from the object, which outlives its row.
    TEventMapper().UpdateHasSpecialItemInfo(static_cast<TEventItem&>(AObject).EventID());
}
