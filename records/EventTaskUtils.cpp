/*
 * Computes reminder moments, durations and day counts for events and tasks, words them with texts
 * from TKdRSStore, and fills the choice lists from constant tables, the label tables and the
 * calendar manager. Nothing is kept between calls: the constants at the top are read-only, and
 * user, options and calendars are fetched when needed. Stored numbers travel as item values, so a
 * list entry holds an enum ordinal, a minute count, a key or a packed festival, and its text can
 * be rebuilt from that. The label updaters expect a list that a label filler has already filled.
 */
#include "EventTaskUtils.h"

#include "AppInfo.h"
#include "CalendarMgr.h"
#include "EventTaskBase.h"
#include "EventTaskLabel.h"
#include "KdDataFileEnvironment.h"
#include "KdRSStore.h"
#include "Options.h"
#include "User.h"
#include "UserRights.h"
#include "qxDBDataSetUtils.h"
#include "qxDataSet.h"
#include "qxDateEdit.h"
#include "qxDateUtils.h"
#include "qxImagePicker.h"
#include "qxStrUtils.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace {

struct TTimeAmount {
    TTimeUnit Unit;
    int Amount;
};

// FillSelectionTimeAmountList offers the rows of one unit in the order they stand here, so keep
// each unit's amounts ascending. Months and years have no rows and therefore give an empty list.
// The default amounts further down (30 or 5 minutes, 1 of a larger unit) are all rows of this
// table for minutes to weeks.
const TTimeAmount RemindBeforeAmounts[] = {
    {tuMinute, 0}, {tuMinute, 5}, {tuMinute, 10}, {tuMinute, 15}, {tuMinute, 30}, {tuHour, 1}, {tuHour, 2},
    {tuHour, 3},   {tuHour, 4},   {tuHour, 5},    {tuHour, 6},    {tuHour, 7},    {tuHour, 8}, {tuHour, 9},
    {tuHour, 10},  {tuHour, 11},  {tuHour, 12},   {tuHour, 18},   {tuDay, 1},     {tuDay, 2},  {tuDay, 3},
    {tuDay, 4},    {tuDay, 5},    {tuDay, 6},     {tuDay, 7},     {tuWeek, 1},    {tuWeek, 2}};

// Indexed by the ordinal of TTimeUnit, like the two arrays below: a new unit needs an entry at the
// same place in all three, and the range check in GetDescriptionOfTimeUnit must follow.
const char* const TimeUnitKeys[] = {"Minute", "Hour", "Day", "Week", "Month", "Year"};
const char* const TimeUnitPluralKeys[] = {"Minutes", "Hours", "Days", "Weeks", "Months", "Years"};
const char* const TimeUnitEitherKeys[] = {"MinuteOrMinutes", "HourOrHours",   "DayOrDays",
                                          "WeekOrWeeks",     "MonthOrMonths", "YearOrYears"};
// Indexed by the ordinal of TTaskState. GetTaskStateName checks the range before it reads here.
const char* const TaskStateKeys[] = {"NotStartedStateName", "InProgressStateName", "CompletedStateName",
                                     "AwaitingStateName", "PostponedStateName"};

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QString::fromLatin1(AKey)); }

QString TextFmt(const char* AKey, const QVariantList& AArgs)
{
    return TKdRSStore::Sole().Fmt(QString::fromLatin1(AKey), AArgs);
}

// Stores each calendar's key as the object beside its name, so a caller can find the calendar from
// the chosen line. The list is cleared even when ACalendars is empty.
void AddCalendars(TStrings& AStrings, const QList<TCalendar*>& ACalendars, bool AIncludeGregorianCalendar)
{
    TStringsUpdate update(AStrings);
    AStrings.Clear();
    for (TCalendar* calendar : ACalendars)
        if (AIncludeGregorianCalendar || !calendar->IsGregorianCalendar())
            TStringsUtils::AddObject(AStrings, calendar->GetName(), calendar->Key());
}

// Serves both label kinds in two modes. A full fill rebuilds the items with text, colour and key;
// with AOnlyUpdate the existing items are found by key and only their text is replaced, so their
// order and the selection stay. ALabelTable and ALabelClass must belong together, because the
// class reads the rows of that table.
void FillLabelList(TqxImageComboBoxProperties& AProperties, const QString& ALabelTable, TDomainClass ALabelClass,
                   bool AOnlyUpdate)
{
    const IDataSetSourcePtr rows = TEventTaskLabelGatewayBase::FindAllExcludeDeleted(
        ALabelTable, TqxDataSetType::dstOffline, QStringLiteral("C_Order"));
    // One label object serves the whole loop: it is laid over the row set and reads whichever row
    // is current, so rows->Next() is what moves it to the next label.
    const TDomainPtr<TEventTaskLabelBase> label =
        qxDomainDetail::Downcast<TEventTaskLabelBase>(ALabelClass->CreateOver(rows, false, false, true, true));
    if (AOnlyUpdate) {
        QComboBox* combo = qobject_cast<QComboBox*>(AProperties.parent());
        for (; !rows->Eof(); rows->Next()) {
            // Without a combo box as parent there are no items to rename, and the update ends
            // without touching anything.
            if (!combo)
                break;
            const int index = combo->findData(label->Key(), TqxImageComboBoxProperties::ValueRole);
            // A label that has no item in the list is passed over, not added.
            if (index >= 0)
                combo->setItemText(index, label->DisplayName());
        }
        return;
    }
    AProperties.Clear();
    for (; !rows->Eof(); rows->Next())
        AProperties.AddItem(label->DisplayName(), TColor(label->Color()), label->Key(), 0);
    AProperties.SetDropDownRows(AProperties.Count());
}

}  // namespace

namespace TEventTaskUtils {

// Rounds down to the earlier second, also for moments that are negative on the linear scale.
TDateTime WholeSeconds(TDateTime ADateTime)
{
    if (TDateUtils::InvalidDateTime(ADateTime))
        return ADateTime;
    const std::int64_t ms = DateTimeToLinearMSecs(ADateTime);
    // The remainder of a negative number is negative in C++, so it is shifted into 0 to 999 first:
    // for -1500 the steps give -500, 500 and 500, and the result is -2000. For 1500 the rest is
    // 500 and the result 1000.
    const std::int64_t rest = ((ms % 1000) + 1000) % 1000;
    return rest == 0 ? ADateTime : LinearMSecsToDateTime(ms - rest);
}

TDateTime IncSeconds(TDateTime ADateTime, qint64 ASeconds)
{
    if (TDateUtils::InvalidDateTime(ADateTime))
        return ADateTime;
    return LinearMSecsToDateTime(DateTimeToLinearMSecs(ADateTime) + ASeconds * 1000);
}

// A reminder at a special time falls back to the start when the record has no end. A record
// without a reminder also gets its start.
TDateTime GetDueTime(const IEventInfo& AEventInfo)
{
    switch (AEventInfo.RemindType()) {
    case rtBeforeEndTime: return AEventInfo.EndTime();
    case rtAtSpecialTime:
        return TDateUtils::InvalidDateTime(AEventInfo.EndTime()) ? AEventInfo.StartTime() : AEventInfo.EndTime();
    default: return AEventInfo.StartTime();
    }
}

// The lead time is stored in minutes and subtracted as seconds: a start at 10:00 with 15 minutes
// gives -900 seconds, hence 09:45. When the start or end it counts from is null, IncSeconds hands
// the null back, so no moment is made up. A special time is returned as stored, without any lead
// time.
TDateTime GetNextRemindTime(const IEventInfo& AEventInfo)
{
    switch (AEventInfo.RemindType()) {
    case rtBeforeStartTime: return IncSeconds(AEventInfo.StartTime(), -AEventInfo.RemindBeforeMinutes() * 60);
    case rtBeforeEndTime: return IncSeconds(AEventInfo.EndTime(), -AEventInfo.RemindBeforeMinutes() * 60);
    case rtAtSpecialTime: return AEventInfo.RemindSpecialTime();
    default: return TDateUtils::NullDateTime;
    }
}

qint64 GetDurationMinutes(TTimeUnit ATimeUnit, qint64 ATimeAmount)
{
    qint64 factor = 0;
    switch (ATimeUnit) {
    case tuMinute: factor = 1; break;
    case tuHour: factor = 60; break;
    case tuDay: factor = 1440; break;
    case tuWeek: factor = 10080; break;
    // Months and years have no fixed number of minutes, so they cannot be converted by a factor.
    default: return 0;
    }
    qint64 result = 0;
    if (__builtin_mul_overflow(ATimeAmount, factor, &result))
        return std::numeric_limits<qint64>::max();
    return result;
}

qint64 GetDurationMinutes(TDateTime AStartTime, TDateTime AEndTime)
{
    if (TDateUtils::InvalidDateTime(AStartTime) || TDateUtils::InvalidDateTime(AEndTime))
        return 0;
    return std::max<qint64>(0, TDateUtils::MinutesBetween(AEndTime, AStartTime));
}

qint64 GetDurationMinutes(const IEventInfo& AEventInfo)
{
    return GetDurationMinutes(AEventInfo.StartTime(), AEventInfo.EndTime());
}

// Tries the units from large to small and takes the first that divides without a rest: 20160
// becomes 2 weeks, 14400 becomes 10 days since it is no whole number of weeks, and 90 stays 90
// minutes. The order matters, as every whole week is also a whole number of days and hours.
void ExtractDurationMinutes(qint64 ADurationMinutes, TTimeUnit& ATimeUnit, qint64& ATimeAmount)
{
    // Zero is divisible by every unit; the comparison with the unit's size keeps it from becoming
    // 0 weeks, so it ends as 0 minutes.
    for (const auto& [unit, minutes] : {std::pair{tuWeek, 10080}, {tuDay, 1440}, {tuHour, 60}})
        if (ADurationMinutes >= minutes && ADurationMinutes % minutes == 0) {
            ATimeUnit = unit;
            ATimeAmount = ADurationMinutes / minutes;
            return;
        }
    ATimeUnit = tuMinute;
    ATimeAmount = ADurationMinutes;
}

int GetDefaultRemindBeforeTimeAmount(TTimeUnit ATimeUnit) { return ATimeUnit == tuMinute ? 30 : 1; }
int GetDefaultDurationTimeAmount(TTimeUnit ATimeUnit) { return ATimeUnit == tuMinute ? 30 : 1; }
int GetDefaultRemindPauseTimeAmount(TTimeUnit ATimeUnit) { return ATimeUnit == tuMinute ? 5 : 1; }

// Any pattern other than weekly, monthly or annual counts as days.
TTimeUnit RecurrencePatternToTimeUnit(int ARecurrencePattern)
{
    switch (ARecurrencePattern) {
    case rpWeekly: return tuWeek;
    case rpMonthly: return tuMonth;
    case rpAnnually: return tuYear;
    default: return tuDay;
    }
}

// Reverses RecurrencePatternToTimeUnit for days to years. Minutes and hours have no pattern of
// their own and become daily, so they do not survive a round trip.
int TimeUnitToRecurrencePattern(TTimeUnit ATimeUnit)
{
    switch (ATimeUnit) {
    case tuWeek: return rpWeekly;
    case tuMonth: return rpMonthly;
    case tuYear: return rpAnnually;
    default: return rpDaily;
    }
}

QString GetDescriptionOfTimeUnit(int ATimeUnit, TSingularOrPluralKind AKind, int ACaseKind)
{
    // The unit arrives as a plain int, so it is checked before it indexes the key arrays.
    if (ATimeUnit < tuMinute || ATimeUnit > tuYear)
        return {};
    const char* const* keys = AKind == spkSingular ? TimeUnitKeys
                              : AKind == spkPlural ? TimeUnitPluralKeys
                                                   : TimeUnitEitherKeys;
    return TStrUtils::TransformStrByCase(Text(keys[ATimeUnit]), TStrCaseKind(ACaseKind));
}

// Splits the minutes and picks a format that names only the parts that are not zero: 1530 gives 1
// day, 1 hour and 30 minutes, while 1440 gives just 1 day. The tests run from three parts down to
// one; a single-part test placed earlier would drop the rest. Zero reaches the last line and is
// worded as 0 minutes.
QString GetDurationTimeDescription(qint64 AMinutes)
{
    const qint64 days = AMinutes / 1440;
    const qint64 hours = (AMinutes - days * 1440) / 60;
    const qint64 minutes = AMinutes % 60;
    if (days && hours && minutes)
        return TextFmt("RemindDueTimeInfo_DayHourMinuteFmt", {days, hours, minutes});
    if (days && hours)
        return TextFmt("RemindDueTimeInfo_DayHourFmt", {days, hours});
    if (days && minutes)
        return TextFmt("RemindDueTimeInfo_DayMinuteFmt", {days, minutes});
    if (hours && minutes)
        return TextFmt("RemindDueTimeInfo_HourMinuteFmt", {hours, minutes});
    if (days)
        return TextFmt("RemindDueTimeInfo_DayFmt", {days});
    if (hours)
        return TextFmt("RemindDueTimeInfo_HourFmt", {hours});
    return TextFmt("RemindDueTimeInfo_MinuteFmt", {minutes});
}

QString GetTaskStateName(int ATaskState)
{
    if (ATaskState < tsNotStarted || ATaskState > tsPostponed)
        return {};
    return Text(TaskStateKeys[ATaskState]);
}

// Accepts a state's name in the program's current texts, ignoring case, or text that contains the
// English fragment in exactly this spelling, so both "Complete" and "Completed" match. Everything
// unrecognized, like the name of the first state itself, gives tsNotStarted.
TTaskState StrToTaskState(const QString& AStr)
{
    const struct {
        TTaskState State;
        const char* Fragment;
    } states[] = {
        {tsInProgress, "Progress"}, {tsCompleted, "Complet"}, {tsAwaiting, "Await"}, {tsPostponed, "Postpon"}};
    for (const auto& s : states)
        if (AStr.compare(GetTaskStateName(s.State), Qt::CaseInsensitive) == 0 ||
            AStr.contains(QLatin1String(s.Fragment)))
            return s.State;
    return tsNotStarted;
}

TDateTime StrToTime(const QString& AStr, bool ACheckError, const std::function<void()>& AErrorProc,
                    TDateTime ADefaultTime)
{
    TDateTime value = 0;
    if (TryStrToTime(AStr, value))
        return value;
    if (ACheckError && AErrorProc)
        AErrorProc();
    // Also reached after AErrorProc when that returns instead of aborting.
    return ADefaultTime;
}

// Both values are cut to their dates before subtracting, so 23:59 to 00:01 the next day counts as
// 1. The result is negative when ATo lies on an earlier date.
int DaysBetweenDates(TDateTime AFrom, TDateTime ATo)
{
    return int(TDateUtils::Detail::TLinear(TDateUtils::DateOf(ATo)).Days -
               TDateUtils::Detail::TLinear(TDateUtils::DateOf(AFrom)).Days);
}

QString GetDaysLeft(TDateTime ACurrentTime, TDateTime ADateTime)
{
    const int days = DaysBetweenDates(ACurrentTime, ADateTime);
    if (days >= 2)
        return QString::number(days);
    if (days == 1)
        return Text("DaysLeft_Tomorrow");
    if (days == 0)
        return Text("DaysLeft_Today");
    return Text("DaysLeft_Overdue");
}

// Words the neighbouring days individually and the rest by number. An overdue count is negated for
// the text: -3 is shown as 3.
QString GetTaskDueInfo(TDateTime ACurrentTime, TDateTime ATaskDueTime)
{
    const int days = DaysBetweenDates(ACurrentTime, ATaskDueTime);
    QString text;
    if (days >= 2)
        text = TextFmt("TaskDueFmt", {days});
    else if (days == 1)
        text = Text("TaskDue_Tomorrow");
    else if (days == 0)
        text = Text("TaskDue_Today");
    else if (days == -1)
        text = Text("TaskDue_Yesterday");
    else
        text = TextFmt("TaskOverDueFmt", {-days});
    // An empty text is returned as it is, so that it does not turn into a lone full stop.
    return text.isEmpty() ? text : TStrUtils::EndsWithFullStop(text);
}

bool IsMidnight(TDateTime ADateTime)
{
    return TDateUtils::InvalidDateTime(ADateTime) || TDateUtils::SameTime(TDateUtils::TimeOf(ADateTime), 0);
}

bool SameText(const QString& A_, const QString& AB) { return A_ == AB || QString::localeAwareCompare(A_, AB) == 0; }

// Two null times therefore count as whole-day too.
bool IsWholeDayEventOrTask(TDateTime AStartTime, TDateTime AEndTime)
{
    return IsMidnight(AStartTime) && IsMidnight(AEndTime);
}

void CopyEvent(const IEventInfo& ASource, IWritableEventInfo& ADest)
{
    ADest.SetLabelID(ASource.LabelID());
    ADest.SetContent(ASource.Content());
    ADest.SetPlace(ASource.Place());
    ADest.SetStartTime(ASource.StartTime());
    ADest.SetEndTime(ASource.EndTime());
    ADest.SetWholeDayFlag(ASource.WholeDayFlag());
    ADest.SetPriority(ASource.Priority());
    ADest.SetRemindType(ASource.RemindType());
    ADest.SetRemindBeforeMinutes(ASource.RemindBeforeMinutes());
    ADest.SetRemindSpecialTime(ASource.RemindSpecialTime());
    ADest.SetRemindSoundFile(ASource.RemindSoundFile());
    ADest.SetRemindActions(ASource.RemindActions());
    ADest.SetAttachments(ASource.Attachments());
    // The comment is copied as a field value, not through a setter. If either side has no comment
    // field, the destination keeps the comment it has.
    TqxField* source = ASource.CommentField();
    TqxField* dest = ADest.CommentField();
    if (source && dest)
        dest->SetValue(source->Value());
}

// Shortens a path only when the file lies directly in the sound folder; one in a subfolder keeps
// its full path. GetActualRemindSoundFile puts the folder back. With the sound folder
// "C:/App/Sounds", "C:/App/Sounds/Bell.wav" becomes "Bell.wav".
QString GetRelativeRemindSoundFile(const QString& ASoundFile)
{
    if (ASoundFile.isEmpty())
        return ASoundFile;
    // Both folders go through cleanPath so that a trailing or doubled slash does not make equal
    // folders differ.
    const QString folder = QDir::cleanPath(QFileInfo(ASoundFile).absolutePath());
    const QString soundFolder = QDir::cleanPath(TAppInfo::SoundPath());
    // absolutePath resolves a relative name against the current directory, which could happen to
    // be the sound folder; the isAbsolute test leaves such names unchanged.
    if (QFileInfo(ASoundFile).isAbsolute() && folder.compare(soundFolder, Qt::CaseInsensitive) == 0)
        return QFileInfo(ASoundFile).fileName();
    return ASoundFile;
}

QString GetActualRemindSoundFile(const QString& ASoundFile)
{
    // A separator of either kind marks a path that already names its folder.
    if (ASoundFile.contains(QLatin1Char('/')) || ASoundFile.contains(QLatin1Char('\\')))
        return ASoundFile;
    QString folder = TAppInfo::SoundPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + ASoundFile;
}

TDateTime GetDateFromCtrl(TqxDateEditBase& AEditCtrl, bool AAllowNull, const std::function<void()>& AErrorProc,
                          bool ACheckError, const TCalendarArithmetic* ACalendarArithmetic, TDateTime ADefaultDate)
{
    const TDateTime date = AEditCtrl.Date();
    // A null date is valid only when allowed, and it then skips the range check, having no date to
    // compare.
    bool valid = !AEditCtrl.DateIsNull() || AAllowNull;
    // The upper limit is compared with the date alone, so any time of day on the last supported
    // day is still accepted.
    if (valid && ACalendarArithmetic && !AEditCtrl.DateIsNull())
        valid = TDateUtils::CompareDateTime(date, ACalendarArithmetic->SupportsMinDate()) >= 0 &&
                TDateUtils::CompareDateTime(TDateUtils::DateOf(date), ACalendarArithmetic->SupportsMaxDate()) <= 0;
    if (valid)
        return AEditCtrl.DateIsNull() ? TDateUtils::NullDateTime : date;
    if (!ACheckError)
        return ADefaultDate;
    if (AErrorProc)
        AErrorProc();
    return date;
}

// Reads creator and modifier from the current row, so it has to run again whenever another row
// becomes current. The creator may edit the fields in general; the modifier, when not the creator,
// may edit only the four completion fields.
void ConfigTaskDataSetFieldsByUserRights(TqxDataSet& ADataSet)
{
    const TqxField* creatorField = ADataSet.FindField(QStringLiteral("C_Creator"));
    const TqxField* modifierField = ADataSet.FindField(QStringLiteral("C_Modifier"));
    const TUser* loginUser = TKdDataFileEnvironment::LoginUser();
    const int loginUserID = loginUser ? loginUser->Key() : TqxUtils::InvalidID;
    const bool isCreator = creatorField && creatorField->AsInteger() == loginUserID;
    const bool isModifier = modifierField && modifierField->AsInteger() == loginUserID;
    const bool mayNotAssign = !TUserRights::CanAssignTaskToOtherUsers() && TUserRights::CanEditData();
    TDataSetControlsDisabled disabled(ADataSet);
    for (const auto& item : ADataSet.Fields()) {
        TqxField* field = item.get();
        const QString name = field->FieldName();
        const bool completion = name.compare(QLatin1String("C_CompletionTime"), Qt::CaseInsensitive) == 0 ||
                                name.compare(QLatin1String("C_State"), Qt::CaseInsensitive) == 0 ||
                                name.compare(QLatin1String("C_CompletedFlag"), Qt::CaseInsensitive) == 0 ||
                                name.compare(QLatin1String("C_CompletionPercent"), Qt::CaseInsensitive) == 0;
        bool readOnly = completion ? !(isCreator || isModifier) : !isCreator;
        // Even the creator may not change C_Modifier when allowed to edit data but not to assign
        // tasks to other users.
        if (!readOnly && mayNotAssign && name.compare(QLatin1String("C_Modifier"), Qt::CaseInsensitive) == 0)
            readOnly = true;
        // Set for every field in both directions, so a restriction left by the previous row is
        // lifted again.
        field->SetReadOnly(readOnly);
    }
}

// Packs both ids into one list value. The casts to quint32 keep a negative identifier from
// spreading its sign bits over the calendar half. Calendar 2 with festival 5 gives 2 * 4294967296
// + 5 = 8589934597.
qint64 FestivalInfoToVar(const TFestivalInfo& AFestivalInfo)
{
    return qint64(quint64(quint32(AFestivalInfo.CalendarID)) << 32 | quint32(AFestivalInfo.FestivalIdentifier));
}

// The low half comes first because TFestivalInfo is built with the identifier before the calendar;
// 8589934597 yields festival 5 and calendar 2. Going back through qint32 restores negative ids.
TFestivalInfo VarToFestivalInfo(qint64 AValue)
{
    return {qint32(quint32(quint64(AValue) & 0xFFFFFFFFu)), qint32(quint32(quint64(AValue) >> 32))};
}

TFestivalInfo MakeFestivalInfo(int AFestivalIdentifier, int ACalendarID) { return {AFestivalIdentifier, ACalendarID}; }

void FillSelectionTimeList(TStrings& AStrings)
{
    TStringsUpdate update(AStrings);
    AStrings.Clear();
    // Every half hour of the day: i = 17 gives 08:30 and the last, i = 47, gives 23:30.
    for (int i = 0; i < 48; ++i)
        AStrings.Add(TDateUtils::FormatShortTime(EncodeTime(i / 2, (i % 2) * 30, 0, 0)));
}

void FillSelectionTimeAmountList(TStrings& AStrings, TTimeUnit ATimeUnit, bool AAllowZeroAmount)
{
    TStringsUpdate update(AStrings);
    AStrings.Clear();
    for (const TTimeAmount& amount : RemindBeforeAmounts)
        if (amount.Unit == ATimeUnit && (amount.Amount != 0 || AAllowZeroAmount))
            AStrings.Add(QString::number(amount.Amount));
}

void FillSelectionCompletionPercentList(TStrings& AStrings)
{
    TStringsUpdate update(AStrings);
    AStrings.Clear();
    for (int percent : {0, 25, 50, 75, 100})
        AStrings.Add(QString::number(percent));
}

// Offers the active calendars, whether or not they have festivals. Without a calendar manager the
// list ends up empty instead of keeping its old lines.
void FillCalendarList(TStrings& AStrings, bool AIncludeGregorianCalendar)
{
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    AddCalendars(AStrings, calendars ? calendars->GetActiveCalendars(false) : QList<TCalendar*>{},
                 AIncludeGregorianCalendar);
}

// Unlike FillCalendarList, this takes every calendar the manager holds, inactive ones included.
void FillAllCalendarList(TStrings& AStrings, bool AIncludeGregorianCalendar)
{
    QList<TCalendar*> all;
    if (const TCalendarMgr* calendars = TCalendarMgr::Sole(false))
        for (int i = 0; i < calendars->Count(); ++i)
            all << calendars->GetCalendar(i);
    AddCalendars(AStrings, all, AIncludeGregorianCalendar);
}

void FillCalendarList(TqxImageComboBoxProperties& AItems, bool AOnlyCalendarWithFestival)
{
    AItems.Clear();
    if (const TCalendarMgr* calendars = TCalendarMgr::Sole(false))
        for (TCalendar* calendar : calendars->GetActiveCalendars(AOnlyCalendarWithFestival))
            AItems.AddItem(calendar->GetName(), calendar->Key(), -1);
}

// For a calendar other than the Gregorian, lists just the festivals it does not mark as Gregorian.
// For the Gregorian calendar, lists its own Gregorian festivals and, if wanted, those that the
// other active calendars mark as Gregorian. Each festival thus appears under the kind of calendar
// it is dated by.
void FillFestivalList(const TCalendar& ACalendar, TqxImageComboBoxProperties& AItems,
                      bool AIncludeAllGregorianFestivals)
{
    AItems.Clear();
    const TCalendarArithmetic* arithmetic = ACalendar.CalendarArithmetic();
    if (!arithmetic)
        return;
    const auto addOf = [&](const TCalendar& ACal, bool AGregorianFestivals) {
        const TCalendarArithmetic* a = ACal.CalendarArithmetic();
        if (!a)
            return;
        // The value holds the calendar's key beside the identifier, so equal identifiers from two
        // calendars remain distinct.
        for (int id : a->GetFestivalIdentifiers())
            if (a->IsGregorianFestival(id) == AGregorianFestivals)
                AItems.AddItem(a->GetFestivalName(id), FestivalInfoToVar(MakeFestivalInfo(id, ACal.Key())), -1);
    };
    if (!ACalendar.IsGregorianCalendar()) {
        addOf(ACalendar, false);
        return;
    }
    addOf(ACalendar, true);
    const TOptions* options = TOptions::Sole(false);
    // Other calendars join in when the caller insists or when the options allow all calendars and
    // a spare one is set.
    const bool others =
        AIncludeAllGregorianFestivals || (options && options->AllowUseAllCalendars() && options->HasSpareCalendar());
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    if (!others || !calendars)
        return;
    for (int i = 0; i < calendars->Count(); ++i) {
        const TCalendar* other = calendars->GetCalendar(i);
        // ACalendar is left out because its festivals were added above. Inactive calendars are
        // skipped even with AIncludeAllGregorianFestivals.
        if (other != &ACalendar && !other->IsGregorianCalendar() && calendars->IsActiveCalendar(other->Key()))
            addOf(*other, true);
    }
}

// Offers exactly the units that GetDurationMinutes can turn into minutes; a month or year added
// here would count as 0.
void FillSelectionTimeUnitList(TqxImageComboBoxProperties& AItems)
{
    AItems.Clear();
    for (TTimeUnit unit : {tuMinute, tuHour, tuDay, tuWeek})
        AItems.AddItem(Text(TimeUnitEitherKeys[unit]).toLower(), int(unit), -1);
}

// Offers the units that have a recurrence pattern, days to years.
void FillRecurrenceOnCompletionTimeUnitList(TqxImageComboBoxProperties& AItems)
{
    AItems.Clear();
    for (TTimeUnit unit : {tuDay, tuWeek, tuMonth, tuYear}) {
        QString text = Text(TimeUnitEitherKeys[unit]).toLower();
        // Indexing the first character needs a non-empty text, so an empty one is added unchanged.
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        AItems.AddItem(text, int(unit), -1);
    }
}

// Walks the ordinals from first to last state. A state appended to the enum needs a new upper
// bound here and in GetTaskStateName, and a key in TaskStateKeys.
void FillTaskStateList(TqxImageComboBoxProperties& AItems)
{
    AItems.Clear();
    for (int state = tsNotStarted; state <= tsPostponed; ++state)
        AItems.AddItem(GetTaskStateName(state), state, -1);
}

// The items stand in display order, not enum order, and carry the ordinal as value. rtNoRemind has
// no item, so this list cannot express "no reminder".
void FillRemindBeforeKindList(TqxImageComboBoxProperties& AItems)
{
    AItems.Clear();
    AItems.AddItem(Text("RemindAtSpecialTime"), int(rtAtSpecialTime), -1);
    AItems.AddItem(Text("RemindBeforeStartTime"), int(rtBeforeStartTime), -1);
    AItems.AddItem(Text("RemindBeforeEndTime"), int(rtBeforeEndTime), -1);
}

void FillDurationTimeList(TqxImageComboBoxProperties& AItems)
{
    // An already filled combo box only gets its texts renewed from the stored minutes, which keeps
    // the items and the selection. GetDurationTimeDescription picks the same formats as the fill
    // below: 0 and 45 as minutes, 60 as an hour, 90 as hour and minutes.
    if (QComboBox* combo = qobject_cast<QComboBox*>(AItems.parent()); combo && AItems.Count() > 0) {
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(
                i, GetDurationTimeDescription(combo->itemData(i, TqxImageComboBoxProperties::ValueRole).toLongLong()));
        return;
    }
    AItems.Clear();
    for (int minutes : {0, 5, 10, 15, 20, 25, 30, 45})
        AItems.AddItem(TextFmt("RemindDueTimeInfo_MinuteFmt", {minutes}), minutes, -1);
    // Adds each full and half hour up to 23:30, so the last value is 23 * 60 + 30 = 1410 minutes.
    for (int hour = 1; hour <= 23; ++hour) {
        AItems.AddItem(TextFmt("RemindDueTimeInfo_HourFmt", {hour}), hour * 60, -1);
        AItems.AddItem(TextFmt("RemindDueTimeInfo_HourMinuteFmt", {hour, 30}), hour * 60 + 30, -1);
    }
}

void FillEventLabelList(TqxImageComboBoxProperties& AProperties)
{
    FillLabelList(AProperties, QStringLiteral("T_EventLabel"), TEventLabel::ClassType(), false);
}

void FillTaskLabelList(TqxImageComboBoxProperties& AProperties)
{
    FillLabelList(AProperties, QStringLiteral("T_TaskLabel"), TTaskLabel::ClassType(), false);
}

void UpdateEventLabelList(TqxImageComboBoxProperties& AProperties)
{
    FillLabelList(AProperties, QStringLiteral("T_EventLabel"), TEventLabel::ClassType(), true);
}

void UpdateTaskLabelList(TqxImageComboBoxProperties& AProperties)
{
    FillLabelList(AProperties, QStringLiteral("T_TaskLabel"), TTaskLabel::ClassType(), true);
}

}  // namespace TEventTaskUtils
