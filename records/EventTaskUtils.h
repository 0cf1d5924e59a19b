#pragma once
// TEventTaskUtils: the conversions, texts and list fillers that the editors, the calendar and reminders, the list
// pages and the importer share for events and tasks.

#include "EventTaskTypes.h"
#include "KdTypes.h"
#include "qxDateTime.h"

#include <QString>
#include <cstdint>
#include <functional>

class IEventInfo;
class IWritableEventInfo;
class TStrings;
class TqxImageComboBoxProperties;
class TqxDateEditBase;
class TCalendar;
class TCalendarArithmetic;
class TqxDataSet;
struct TFestivalInfo;

enum TSingularOrPluralKind { spkSingular, spkPlural, spkSingularOrPlural };

namespace TEventTaskUtils {

// The time the reminder points at: the end for "before end" and (when set) "at a special time", else the start.
TDateTime GetDueTime(const IEventInfo& AEventInfo);
// When the reminder is due; the null date for no reminder.
TDateTime GetNextRemindTime(const IEventInfo& AEventInfo);

// Minutes, hours, days and weeks; months and years give 0, an overflow the largest value.
qint64 GetDurationMinutes(TTimeUnit ATimeUnit, qint64 ATimeAmount);
// Whole minutes from start to end, seconds dropped; 0 when a time is null or the span negative.
qint64 GetDurationMinutes(TDateTime AStartTime, TDateTime AEndTime);
qint64 GetDurationMinutes(const IEventInfo& AEventInfo);
// The largest unit that divides the minutes (weeks, days, hours, else minutes).
void ExtractDurationMinutes(qint64 ADurationMinutes, TTimeUnit& ATimeUnit, qint64& ATimeAmount);
int GetDefaultRemindBeforeTimeAmount(TTimeUnit ATimeUnit);
int GetDefaultDurationTimeAmount(TTimeUnit ATimeUnit);
int GetDefaultRemindPauseTimeAmount(TTimeUnit ATimeUnit);
TTimeUnit RecurrencePatternToTimeUnit(int ARecurrencePattern);
int TimeUnitToRecurrencePattern(TTimeUnit ATimeUnit);
// ACaseKind is a TStrCaseKind; empty for a value that is no unit.
QString GetDescriptionOfTimeUnit(int ATimeUnit, TSingularOrPluralKind AKind, int ACaseKind);
QString GetDurationTimeDescription(qint64 AMinutes);
QString GetTaskStateName(int ATaskState);
TTaskState StrToTaskState(const QString& AStr);
// The time in the text; otherwise AErrorProc (expected to abort) when checking, else ADefaultTime.
TDateTime StrToTime(const QString& AStr, bool ACheckError, const std::function<void()>& AErrorProc,
                    TDateTime ADefaultTime);
// Whole days from the date of AFrom to the date of ATo; the times of day do not count.
int DaysBetweenDates(TDateTime AFrom, TDateTime ATo);
QString GetDaysLeft(TDateTime ACurrentTime, TDateTime ADateTime);
QString GetTaskDueInfo(TDateTime ACurrentTime, TDateTime ATaskDueTime);
// 00:00:00.000, compared to the millisecond; the null date counts as midnight.
bool IsMidnight(TDateTime ADateTime);
// Locale-aware and case-sensitive, as the user reads texts.
bool SameText(const QString& A_, const QString& AB);
// Both times at midnight, a null time counting as midnight.
bool IsWholeDayEventOrTask(TDateTime AStartTime, TDateTime AEndTime);
// Every field but the attachment flag; the comment through its field when both have one.
void CopyEvent(const IEventInfo& ASource, IWritableEventInfo& ADest);
// The bare name of a file in the program's sound folder, else the text.
QString GetRelativeRemindSoundFile(const QString& ASoundFile);
// The sound folder before a bare name.
QString GetActualRemindSoundFile(const QString& ASoundFile);
// The control's date when it is set (or null is allowed) and within the calendar's range; otherwise AErrorProc
// (expected to abort) and the control's value when checking, else ADefaultDate.
TDateTime GetDateFromCtrl(TqxDateEditBase& AEditCtrl, bool AAllowNull, const std::function<void()>& AErrorProc,
                          bool ACheckError, const TCalendarArithmetic* ACalendarArithmetic, TDateTime ADefaultDate);
// Makes the fields of a task list's current row editable as the login user's part in the task allows.
void ConfigTaskDataSetFieldsByUserRights(TqxDataSet& ADataSet);

// The festival identifier in the low 32 bits, the calendar id in the high ones.
qint64 FestivalInfoToVar(const TFestivalInfo& AFestivalInfo);
TFestivalInfo VarToFestivalInfo(qint64 AValue);
TFestivalInfo MakeFestivalInfo(int AFestivalIdentifier, int ACalendarID);

// Occurrences are stored and looked up by whole seconds: the value with its milliseconds dropped.
TDateTime WholeSeconds(TDateTime ADateTime);
// The moment ASeconds later (earlier when negative) on the linear scale; the null date stays null.
TDateTime IncSeconds(TDateTime ADateTime, qint64 ASeconds);

void FillSelectionTimeList(TStrings& AStrings);
void FillSelectionTimeAmountList(TStrings& AStrings, TTimeUnit ATimeUnit, bool AAllowZeroAmount);
void FillSelectionCompletionPercentList(TStrings& AStrings);
void FillCalendarList(TStrings& AStrings, bool AIncludeGregorianCalendar);
void FillAllCalendarList(TStrings& AStrings, bool AIncludeGregorianCalendar);
void FillCalendarList(TqxImageComboBoxProperties& AItems, bool AOnlyCalendarWithFestival);
void FillFestivalList(const TCalendar& ACalendar, TqxImageComboBoxProperties& AItems,
                      bool AIncludeAllGregorianFestivals);
void FillSelectionTimeUnitList(TqxImageComboBoxProperties& AItems);
void FillRecurrenceOnCompletionTimeUnitList(TqxImageComboBoxProperties& AItems);
void FillTaskStateList(TqxImageComboBoxProperties& AItems);
void FillRemindBeforeKindList(TqxImageComboBoxProperties& AItems);
void FillDurationTimeList(TqxImageComboBoxProperties& AItems);
void FillEventLabelList(TqxImageComboBoxProperties& AProperties);
void FillTaskLabelList(TqxImageComboBoxProperties& AProperties);
// Renews the descriptions of the items the labels have; adds and removes nothing.
void UpdateEventLabelList(TqxImageComboBoxProperties& AProperties);
void UpdateTaskLabelList(TqxImageComboBoxProperties& AProperties);

}  // namespace TEventTaskUtils
