#pragma once
// The enumerations events and tasks share, stored as their ordinal in rows and in the options: append, never
// reorder.

// C_RemindType: when a reminder of an event or task falls due.
enum TRemindType { rtNoRemind, rtBeforeStartTime, rtBeforeEndTime, rtAtSpecialTime };
