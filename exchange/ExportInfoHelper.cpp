/*
 * Turns stored columns into the titles and values an export shows, with a helper class per record
 * type. An export field may have no column of its own: GetActualFieldName names the column to
 * read, and GetFieldValue computes the shown value from that column and the original name, so the
 * two must be changed together. What a class does not handle goes up to its parent class. Values
 * that need several columns are read from the row on which the shared data set stands, so they
 * must be asked for before it moves. The report flag chooses between plain values for files and
 * readable text for pages.
 */
#include "ExportInfoHelper.h"

#include "CalendarArithmetic.h"
#include "CalendarMgr.h"
#include "Contact.h"
#include "Event.h"
#include "EventTaskUtils.h"
#include "EventTaskTypes.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "RecurrenceInfo.h"
#include "Task.h"
#include "qxDBRichViewUtils.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"
#include "qxFormat.h"

#include <map>

namespace {

const QString FolderIDField = QStringLiteral("C_FolderID");
const QString CommentField = QStringLiteral("C_Comment");
const QString RecurrenceField = QStringLiteral("C_RecurrencePattern");
// The names from here to DaysLeft are export fields, not columns. For events, StartTime_Date,
// StartTime_Time and DaysLeft all read C_StartTime.
const QString StartDate = QStringLiteral("StartTime_Date");
const QString StartTime = QStringLiteral("StartTime_Time");
const QString EndDate = QStringLiteral("EndTime_Date");
const QString EndTime = QStringLiteral("EndTime_Time");
const QString ReminderOnOff = QStringLiteral("ReminderOnOff");
const QString ReminderDate = QStringLiteral("ReminderDate");
const QString ReminderTime = QStringLiteral("ReminderTime");
const QString DaysLeft = QStringLiteral("DaysLeft");

bool Is(const QString& AName, const QString& AField) { return AName.compare(AField, Qt::CaseInsensitive) == 0; }

// Gives null when the data set has no such column, so callers test the result before using it.
TqxField* FieldOf(IDataSetSource& ASource, const QString& AFieldName)
{
    return ASource.DataSet().FindField(AFieldName);
}

// The column's date-time, or the null date when the row has none there.
TDateTime DateTimeOf(IDataSetSource& ASource, const QString& AFieldName)
{
    const TqxField* field = FieldOf(ASource, AFieldName);
    if (!field || field->IsNull())
        return TDateUtils::NullDateTime;
    const TDateTime value = field->AsDateTime();
    // A stored but invalid date becomes the null date too, so callers need a single
    // InvalidDateTime test.
    return TDateUtils::InvalidDateTime(value) ? TDateUtils::NullDateTime : value;
}

// Counting in whole milliseconds carries over midnight correctly: 00:10 less 15 minutes (900000
// ms) is 23:55 on the day before. The qint64 matters, because from 35792 minutes, about 25 days,
// the product no longer fits in 32 bits.
TDateTime MinusMinutes(TDateTime ATime, int AMinutes)
{
    return LinearMSecsToDateTime(DateTimeToLinearMSecs(ATime) - qint64(AMinutes) * 60000);
}

QVariant DatePartOf(TDateTime AValue) { return VarFromDateTime(DatePart(AValue)); }

QVariant TimePartOf(TDateTime AValue) { return VarFromDateTime(TimePart(AValue)); }

// A reminder moment as the export field asks: the date or the time half.
QVariant ReminderPart(TDateTime AMoment, const QString& AOriginalFieldName)
{
    // Without a usable moment the cell stays empty instead of showing a made-up date.
    if (TDateUtils::InvalidDateTime(AMoment))
        return {};
    return Is(AOriginalFieldName, ReminderDate) ? DatePartOf(AMoment) : TimePartOf(AMoment);
}

bool IsMidnight(TDateTime AValue) { return DateTimeToLinearMSecs(AValue) == DateTimeToLinearMSecs(DatePart(AValue)); }

using THelperFactory = std::function<std::unique_ptr<TExportInfoHelper>(TInfoClass, IDataSetSourcePtr, bool)>;

// The target class must have a constructor taking the record class, the data set source and the
// report flag, in that order.
template <class T>
THelperFactory FactoryOf()
{
    return [](TInfoClass AInfoClass, IDataSetSourcePtr ASource, bool AForReport) {
        return std::make_unique<T>(AInfoClass, std::move(ASource), AForReport);
    };
}

// The helpers by record class name, filled on first use.
const std::map<QString, THelperFactory>& HelperRegistry()
{
    // A static inside the function, so the GetInfoClass calls do not run during static
    // initialisation. A record type without an entry here gets the base helper.
    static const std::map<QString, THelperFactory> registry = {
        {TExportContactHelper::GetInfoClass()->ClassName(), FactoryOf<TExportContactHelper>()},
        {TExportEventHelper::GetInfoClass()->ClassName(), FactoryOf<TExportEventHelper>()},
        {TExportTaskHelper::GetInfoClass()->ClassName(), FactoryOf<TExportTaskHelper>()},
    };
    return registry;
}

}  // namespace

// ---- TExportInfoHelper ----

TExportInfoHelper::TExportInfoHelper(TInfoClass AInfoClass, IDataSetSourcePtr ADataSetSource, bool AExportForReport)
    : FInfoClass(AInfoClass),
      FInfoTypeID(AInfoClass->InfoTypeID()),
      FDataSetSource(std::move(ADataSetSource)),
      FExportForReport(AExportForReport)
{
}

TExportInfoHelper::~TExportInfoHelper() = default;

QString TExportInfoHelper::GetActualDisplayName(const QString&, const QString& AOriginalDisplayName)
{
    return AOriginalDisplayName;
}

QString TExportInfoHelper::GetActualFieldName(const QString& AOriginalFieldName)
{
    // The folder is looked up by record, not read from a folder column, so this field asks for the
    // record's own ID. GetFieldValue relies on that when it passes the value to GetFolderPath.
    return Is(AOriginalFieldName, FolderIDField) ? QStringLiteral("C_ID") : AOriginalFieldName;
}

// Decides by the original export name, as the field passed in may be a substitute column. A null
// comment gives an empty string, and another one is reduced from rich text to plain text.
QVariant TExportInfoHelper::GetFieldValue(TqxField& AField, const QString& AOriginalFieldName)
{
    if (Is(AOriginalFieldName, CommentField)) {
        if (AField.IsNull())
            return QString();
        return TRichViewUtils::GetPlainText(AField.DataSet(), AField.FieldName(), false);
    }
    if (Is(AOriginalFieldName, FolderIDField))
        return GetFolderPath(AField.AsInteger());
    return AField.Value();
}

void TExportInfoHelper::LoadFolders()
{
    // Two reads for the whole export instead of two per row.
    FFoldersLoaded = true;
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    for (IDataSetSourcePtr rows = conn.ExecuteReader(
             QStringLiteral("SELECT C_ID, C_ParentID, C_Name, C_IsDefault FROM T_Folder WHERE C_InfoTypeID=%1 "
                            "ORDER BY C_IsDefault, C_Order")
                 .arg(FInfoTypeID));
         !rows->Eof(); rows->Next()) {
        const TqxFields& f = rows->Fields();
        // A folder without a parent is stored with InvalidID, the mark at which GetFolderPath ends
        // its walk.
        FFolders.insert(f[0].AsInteger(), {f[1].IsNull() ? TqxUtils::InvalidID : f[1].AsInteger(), f[2].AsString(),
                                           f[3].AsInteger() != 0});
    }
    for (IDataSetSourcePtr rows = conn.ExecuteReader(
             QStringLiteral("SELECT C_InfoID, C_FolderID FROM V_InfoFolder WHERE C_InfoTypeID=%1").arg(FInfoTypeID));
         !rows->Eof(); rows->Next()) {
        const TqxFields& f = rows->Fields();
        // A record linked to several folders keeps the first one read; without the contains test a
        // later row would replace it. Links without a folder are left out, so such records get an
        // empty path.
        if (!f[1].IsNull() && !FRecordFolders.contains(f[0].AsInteger()))
            FRecordFolders.insert(f[0].AsInteger(), f[1].AsInteger());
    }
}

// Builds the path from the record's folder upwards, putting each parent in front. A folder "Work"
// inside "A|B" gives "A||B|Work": the pipe inside a name is doubled, so it can be told from the
// separator. The folder tables are loaded on the first call and kept for this helper's lifetime,
// so later folder changes do not show.
QString TExportInfoHelper::GetFolderPath(int ARecordID)
{
    if (!FFoldersLoaded)
        LoadFolders();
    const auto link = FRecordFolders.constFind(ARecordID);
    if (link == FRecordFolders.constEnd())
        return {};
    QStringList names;
    QSet<int> seen;
    // The set of visited IDs ends the walk if the parents form a circle: 5 under 7 under 5 stops
    // after two names instead of looping forever.
    for (int id = *link; !seen.contains(id);) {
        seen.insert(id);
        const auto folder = FFolders.constFind(id);
        // A parent that was not loaded ends the path, and the names found so far are kept.
        if (folder == FFolders.constEnd())
            break;
        names.prepend(folder->IsDefault ? QStringLiteral("Default Group")
                                        : QString(folder->Name).replace(QLatin1Char('|'), QLatin1String("||")));
        if (TqxUtils::IsInvalidID(folder->ParentID))
            break;
        id = folder->ParentID;
    }
    return names.join(QLatin1Char('|'));
}

// ---- TExportContactHelper ----

TDomainClass TExportContactHelper::GetInfoClass() { return TContact::ClassType(); }

// Both lunar flags are derived from calendar ID columns; GetFieldValue turns the ID into true or
// false.
QString TExportContactHelper::GetActualFieldName(const QString& AOriginalFieldName)
{
    if (Is(AOriginalFieldName, QStringLiteral("BirthdayLunarFlag")))
        return QStringLiteral("C_BirthdayCalendarID");
    if (Is(AOriginalFieldName, QStringLiteral("AnniversaryLunarFlag")))
        return QStringLiteral("C_AnniversaryCalendarID");
    return TExportInfoHelper::GetActualFieldName(AOriginalFieldName);
}

QVariant TExportContactHelper::GetFieldValue(TqxField& AField, const QString& AOriginalFieldName)
{
    if ((Is(AOriginalFieldName, QStringLiteral("BirthdayLunarFlag")) ||
         Is(AOriginalFieldName, QStringLiteral("AnniversaryLunarFlag"))) &&
        !AField.IsNull()) {
        const TCalendarMgr* calendars = TCalendarMgr::Sole();
        const TCalendar* calendar = calendars->ItemByCalendarID(AField.AsInteger());
        // An unknown calendar ID gives a null pointer and so false. The null test comes first
        // because two failed lookups would otherwise compare as equal and count as lunar.
        return calendar && calendar == calendars->ItemByCalendarGUID(LunarCalendarGUID);
    }
    return TExportInfoHelper::GetFieldValue(AField, AOriginalFieldName);
}

// ---- TExportEventTaskHelper ----

TExportEventTaskHelper::TExportEventTaskHelper(TInfoClass AInfoClass, IDataSetSourcePtr ADataSetSource,
                                               bool AExportForReport)
    : TExportInfoHelper(AInfoClass, ADataSetSource, AExportForReport),
      FEventTaskBase(AInfoClass->CreateOver(ADataSetSource, false, false, false, true))
{
}

TExportEventTaskHelper::~TExportEventTaskHelper() = default;

// The cast is unchecked, so this class may only be used with record classes whose objects derive
// from TEventTaskBase.
TEventTaskBase& TExportEventTaskHelper::EventTaskBase() const { return static_cast<TEventTaskBase&>(*FEventTaskBase); }

QVariant TExportEventTaskHelper::GetFieldValue(TqxField& AField, const QString& AOriginalFieldName)
{
    // The description comes from the record object laid over the data set, not from the field
    // passed in, so this test stands before the parent's handling of plain values.
    if (Is(AOriginalFieldName, RecurrenceField))
        return TRecurrenceInfo::GetDescriptionOfRecurrenceInfo(&EventTaskBase());
    return TExportInfoHelper::GetFieldValue(AField, AOriginalFieldName);
}

// ---- TExportEventHelper ----

TDomainClass TExportEventHelper::GetInfoClass() { return TEvent::ClassType(); }

// In a report the start time cell holds the whole time span, so the columns are headed just Date
// and Time instead of naming the start.
QString TExportEventHelper::GetActualDisplayName(const QString& AOriginalFieldName, const QString& AOriginalDisplayName)
{
    if (FExportForReport && Is(AOriginalFieldName, StartDate))
        return TKdRSStore::Sole().Get(QStringLiteral("Date"));
    if (FExportForReport && Is(AOriginalFieldName, StartTime))
        return TKdRSStore::Sole().Get(QStringLiteral("Time"));
    return TExportEventTaskHelper::GetActualDisplayName(AOriginalFieldName, AOriginalDisplayName);
}

QString TExportEventHelper::GetActualFieldName(const QString& AOriginalFieldName)
{
    if (Is(AOriginalFieldName, StartDate) || Is(AOriginalFieldName, StartTime) || Is(AOriginalFieldName, DaysLeft))
        return QStringLiteral("C_StartTime");
    if (Is(AOriginalFieldName, EndDate) || Is(AOriginalFieldName, EndTime))
        return QStringLiteral("C_EndTime");
    if (Is(AOriginalFieldName, ReminderOnOff))
        return QStringLiteral("C_RemindType");
    // The date and the time of a reminder are not stored. Both read the minutes before the start,
    // and GetFieldValue subtracts them from C_StartTime.
    if (Is(AOriginalFieldName, ReminderDate) || Is(AOriginalFieldName, ReminderTime))
        return QStringLiteral("C_RemindBeforeMinutes");
    return TExportEventTaskHelper::GetActualFieldName(AOriginalFieldName);
}

QVariant TExportEventHelper::GetFieldValue(TqxField& AField, const QString& AOriginalFieldName)
{
    // Nothing can be calculated from a null column, but the parent still has to supply the
    // recurrence description and the empty comment.
    if (AField.IsNull())
        return TExportEventTaskHelper::GetFieldValue(AField, AOriginalFieldName);
    IDataSetSource& source = *FDataSetSource;
    // Start and end are both read whichever field is asked for, since the report texts depend on
    // the pair. 3 May 00:00 to 4 May 00:00 is a whole day, while an event that starts and ends at
    // the same midnight is not.
    const TDateTime start = DateTimeOf(source, QStringLiteral("C_StartTime"));
    const TDateTime end = DateTimeOf(source, QStringLiteral("C_EndTime"));
    // A whole-day row runs from midnight to a later midnight.
    const bool wholeDay = !TDateUtils::InvalidDateTime(start) && !TDateUtils::InvalidDateTime(end) &&
                          IsMidnight(start) && IsMidnight(end) &&
                          DateTimeToLinearMSecs(start) != DateTimeToLinearMSecs(end);
    if (Is(AOriginalFieldName, DaysLeft)) {
        // The list's rows stand at their shown occurrence, so a series counts to the occurrence the list shows.
        // A file gets the number (negative once past), a report the list's own text.
        if (FExportForReport)
            return TEventTaskUtils::GetDaysLeft(Now(), AField.AsDateTime());
        return TEventTaskUtils::DaysBetweenDates(Now(), AField.AsDateTime());
    }
    if (Is(AOriginalFieldName, StartDate) || Is(AOriginalFieldName, EndDate)) {
        const TDateTime value = AField.AsDateTime();
        // The end of a whole-day event is the midnight after its last day, so a report takes one
        // day off: 3 May 00:00 to 5 May 00:00 ends on 4 May. A file keeps the stored 5 May.
        if (FExportForReport && Is(AOriginalFieldName, EndDate) && wholeDay)
            return DateToStr(DatePart(value) - 1);
        return DatePartOf(value);
    }
    if (Is(AOriginalFieldName, StartTime) || Is(AOriginalFieldName, EndTime)) {
        if (!FExportForReport)
            return TimePartOf(AField.AsDateTime());
        // An end date one day after the start is a single day: 3 May to 4 May gives WholeDay, 3
        // May to 5 May gives MultiDay.
        if (wholeDay)
            return TKdRSStore::Sole().Get(DatePart(start) == DatePart(end) - 1 ? QStringLiteral("WholeDay")
                                                                               : QStringLiteral("MultiDay"));
        // In a report both time fields return this same combined text, with start and end in one
        // cell.
        return Format(TKdRSStore::Sole().Get(QStringLiteral("StartTimeEndTimeFmt")),
                      {TDateUtils::FormatShortTime(start), TDateUtils::FormatShortTime(end)});
    }
    // Reports skip this block, so there the reminder fields return the stored column value through
    // the parent class.
    if (!FExportForReport) {
        if (Is(AOriginalFieldName, ReminderOnOff))
            return AField.AsInteger() != 0;
        if (Is(AOriginalFieldName, ReminderDate) || Is(AOriginalFieldName, ReminderTime)) {
            if (TDateUtils::InvalidDateTime(start))
                return {};
            // For a start on 3 May at 00:10 and 15 minutes the moment is 2 May 23:55, so
            // ReminderDate shows the earlier day. Date and time are cut from the same moment and
            // cannot disagree.
            return ReminderPart(MinusMinutes(start, AField.AsInteger()), AOriginalFieldName);
        }
    }
    return TExportEventTaskHelper::GetFieldValue(AField, AOriginalFieldName);
}

// ---- TExportTaskHelper ----

TDomainClass TExportTaskHelper::GetInfoClass() { return TTask::ClassType(); }

QString TExportTaskHelper::GetActualDisplayName(const QString& AOriginalFieldName, const QString& AOriginalDisplayName)
{
    if (FExportForReport && Is(AOriginalFieldName, QStringLiteral("C_CompletionPercent")))
        return TKdRSStore::Sole().Get(QStringLiteral("ReportTitle_CompletionPercent"));
    return TExportEventTaskHelper::GetActualDisplayName(AOriginalFieldName, AOriginalDisplayName);
}

// Only the reminder fields are redirected for tasks. The split start and end names and DaysLeft
// are known to the event helper alone and pass through here unchanged.
QString TExportTaskHelper::GetActualFieldName(const QString& AOriginalFieldName)
{
    if (Is(AOriginalFieldName, ReminderOnOff))
        return QStringLiteral("C_RemindType");
    if (Is(AOriginalFieldName, ReminderDate) || Is(AOriginalFieldName, ReminderTime))
        return QStringLiteral("C_RemindBeforeMinutes");
    return TExportEventTaskHelper::GetActualFieldName(AOriginalFieldName);
}

// Differs from events in the reminder: a task's moment depends on its reminder type and on which
// of its dates are filled in. Reports and null columns go straight to the parent.
QVariant TExportTaskHelper::GetFieldValue(TqxField& AField, const QString& AOriginalFieldName)
{
    if (!FExportForReport && !AField.IsNull()) {
        if (Is(AOriginalFieldName, ReminderOnOff))
            return AField.AsInteger() != 0;
        if (Is(AOriginalFieldName, ReminderDate) || Is(AOriginalFieldName, ReminderTime)) {
            IDataSetSource& source = *FDataSetSource;
            const TqxField* remindType = FieldOf(source, QStringLiteral("C_RemindType"));
            // A data set without the type column is treated as having no reminder type, which
            // leads to the due date branch below.
            const int type = remindType ? remindType->AsInteger() : rtNoRemind;
            const TDateTime special = DateTimeOf(source, QStringLiteral("C_RemindSpecialTime"));
            const TDateTime start = DateTimeOf(source, QStringLiteral("C_StartTime"));
            const TDateTime due = DateTimeOf(source, QStringLiteral("C_EndTime"));
            const int minutes = AField.AsInteger();
            TDateTime moment = TDateUtils::NullDateTime;
            // The order sets the priority. A type whose own date is missing falls through to the
            // due date, then to the start. With type rtBeforeStartTime, no start, a due time of
            // 17:00 and 30 minutes, the result is 16:30. If no date is usable the moment stays
            // null and ReminderPart returns an empty value.
            if (type == rtAtSpecialTime && !TDateUtils::InvalidDateTime(special))
                moment = special;
            else if (type == rtBeforeStartTime && !TDateUtils::InvalidDateTime(start))
                moment = MinusMinutes(start, minutes);
            else if (!TDateUtils::InvalidDateTime(due))
                moment = MinusMinutes(due, minutes);
            else if (!TDateUtils::InvalidDateTime(start))
                moment = MinusMinutes(start, minutes);
            return ReminderPart(moment, AOriginalFieldName);
        }
    }
    return TExportEventTaskHelper::GetFieldValue(AField, AOriginalFieldName);
}

// ---- the registry ----

std::unique_ptr<TExportInfoHelper> CreateExportInfoHelper(TInfoClass AInfoClass, bool AExportForReport,
                                                          IDataSetSourcePtr ADataSetSource)
{
    // Looks for an exact class name, so a class derived from a registered one does not inherit its
    // helper. The source is moved on one path only, since a hit returns at once.
    const auto& registry = HelperRegistry();
    const auto found = registry.find(AInfoClass->ClassName());
    if (found != registry.end())
        return found->second(AInfoClass, std::move(ADataSetSource), AExportForReport);
    return std::make_unique<TExportInfoHelper>(AInfoClass, std::move(ADataSetSource), AExportForReport);
}
