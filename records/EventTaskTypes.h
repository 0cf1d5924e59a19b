#pragma once
// The enumerations events and tasks share, stored as their ordinal in rows and in the options: append, never
// reorder.

#include <cstdint>

enum TEventOrTaskType { eottNone, eottEvent, eottTask };
enum TTimeUnit { tuMinute, tuHour, tuDay, tuWeek, tuMonth, tuYear };
// What the event and task mapper does with the stored reminder rows after the record's row is written.
enum TReminderRecordsOperationKind {
    rrokNone,
    rrokInsert,
    rrokDelete,
    rrokReInsert,
    rrokModify,
    rrokInsertOtherUsers,
    rrokDeleteOtherUsers
};
// C_RemindType: when a reminder of an event or task falls due.
enum TRemindType { rtNoRemind, rtBeforeStartTime, rtBeforeEndTime, rtAtSpecialTime };
// C_AnniversaryType of T_ContactEvent.
enum TAnniversaryType { atNone, atBirthday, atAnniversary };
enum TEventLabelType {
    eltNone,
    eltImportant,
    eltBusiness,
    eltPersonal,
    eltVacation,
    eltMustAttend,
    eltTravelRequired,
    eltNeedsPreparation,
    eltBirthday,
    eltAnniversary,
    eltPhoneCall,
    eltHoliday
};
enum TTaskLabelType {
    tltNone,
    tltReserved1,
    tltReserved2,
    tltReserved3,
    tltReserved4,
    tltReserved5,
    tltReserved6,
    tltReserved7,
    tltReserved8,
    tltReserved9,
    tltReserved10,
    tltReserved11
};
// C_State of T_Task.
enum TTaskState { tsNotStarted, tsInProgress, tsCompleted, tsAwaiting, tsPostponed };
// Whether a recurring task's series follows its start time or, without one, its due time.
enum TTaskRecurrenceOnStartOrEndTimeKind { trosetkStartTime, trosetkEndTime };
// C_CompletionPercent: 0 to 100.
using TCompletionPercent = std::uint8_t;
// The completion percent as typed in lists and editors: 0 to 100.
inline constexpr char CompletionPercentEditMask[] = "([0-9]?[0-9])|(100)";

// A stored state that is one of TTaskState (rows that come in from outside are checked with it).
inline bool TaskStateInRange(std::uint8_t AValue) { return AValue <= tsPostponed; }
