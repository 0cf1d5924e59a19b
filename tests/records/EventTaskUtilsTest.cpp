// The event and task rules that need no data file: the deleted-occurrence text, durations and their texts, task
// states from text, recurrence after completion and the label type names.
#include "Event.h"
#include "EventTaskLabel.h"
#include "EventTaskUtils.h"
#include "GregorianCalendar.h"
#include "TaskRecurrenceInfo.h"
#include "qxDateUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(DeletedEventItems, TextUsesAPointAndReadsBothSeparatorsSkippingDamage)
{
    const TDateTime first = EncodeDateTime(2024, 3, 5, 9, 0, 0, 0);
    const TDateTime second = EncodeDateTime(2024, 3, 6, 9, 0, 0, 0);
    TDeletedEventItems items;
    items.DeleteItem(first);
    // This time is 300 milliseconds after the first, within the same second, so it must not become
    // a second entry.
    items.DeleteItem(EncodeDateTime(2024, 3, 5, 9, 0, 0, 300));
    EXPECT_EQ(items.Count(), 1) << "the same occurrence to the second";
    EXPECT_TRUE(items.Modified());
    items.DeleteItem(second);
    // Each line is a day number with the time as a fraction: 9:00 is 9 / 24 = 0.375. The text has
    // no line break after the last entry.
    EXPECT_EQ(items.AsString(), QStringLiteral("45356.375\r\n45357.375"));

    // A blank line, an unreadable one and a decimal comma stand between the good entries. Reading
    // leaves the list unmodified even though lines were dropped.
    TDeletedEventItems read(QStringLiteral("45356.375\r\n\r\ngarbage\r\n45357,375\r\n"));
    EXPECT_EQ(read.Count(), 2);
    EXPECT_FALSE(read.Modified());
    EXPECT_TRUE(read.ItemDeleted(second));
    // Zero is what a failed number conversion could leave behind, so it is the value to look for.
    EXPECT_FALSE(read.ItemDeleted(0)) << "an unreadable line invents no occurrence";
    read.UnDeleteItem(first);
    EXPECT_EQ(read.AsString(), QStringLiteral("45357.375"));
    // The occurrence is already out of the list, and undeleting it again must do no harm.
    read.UnDeleteItem(first);
    read.Clear();
    EXPECT_TRUE(read.Modified());
    EXPECT_TRUE(read.AsString().isEmpty());
}

TEST(EventTaskUtils, DurationsAndTheirTexts)
{
    struct TCase {
        qint64 Minutes;
        TTimeUnit Unit;
        qint64 Amount;
        QString Description;
    };
    // The unit is the largest that divides the minutes evenly: 10080 is one week, but 90 is no
    // whole hour and stays in minutes. The description instead splits into days, hours and minutes
    // without the zero parts and never uses weeks, so 10080 reads as 7 days and 1530 = 1440 + 60 +
    // 30 as all three.
    const std::vector<TCase> cases = {{2880, tuDay, 2, "2 day(s)"},
                                      {90, tuMinute, 90, "1 hour(s) 30 minute(s)"},
                                      {10080, tuWeek, 1, "7 day(s)"},
                                      {0, tuMinute, 0, "0 minute(s)"},
                                      {1530, tuMinute, 1530, "1 day(s) 1 hour(s) 30 minute(s)"},
                                      {120, tuHour, 2, "2 hour(s)"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Minutes);
        // No case expects a year or -1, so an output that is left unset fails the comparison.
        TTimeUnit unit = tuYear;
        qint64 amount = -1;
        TEventTaskUtils::ExtractDurationMinutes(c.Minutes, unit, amount);
        EXPECT_EQ(unit, c.Unit);
        EXPECT_EQ(amount, c.Amount);
        EXPECT_EQ(TEventTaskUtils::GetDurationTimeDescription(c.Minutes), c.Description);
    }
    EXPECT_EQ(TEventTaskUtils::GetDurationMinutes(tuWeek, 3), 30240);
    // A month has no fixed number of minutes, so the result is 0 rather than an estimate.
    EXPECT_EQ(TEventTaskUtils::GetDurationMinutes(tuMonth, 2), 0);
    // The product with 10080 minutes a week would overflow, and the result stops at the largest
    // value instead of wrapping round.
    EXPECT_EQ(TEventTaskUtils::GetDurationMinutes(tuWeek, std::numeric_limits<qint64>::max() / 2),
              std::numeric_limits<qint64>::max());
    // An event over the whole date range lasts longer than an int counts minutes.
    EXPECT_EQ(TEventTaskUtils::GetDurationMinutes(EncodeDate(100, 1, 1), EncodeDate(9999, 12, 31)),
              (2958465LL + 657434LL) * 1440);
    // An end before the start gives 0, not a negative duration.
    EXPECT_EQ(TEventTaskUtils::GetDurationMinutes(EncodeDate(9999, 12, 31), EncodeDate(100, 1, 1)), 0);
    // The first date is the day asked about and the second the due date.
    EXPECT_EQ(TEventTaskUtils::GetTaskDueInfo(EncodeDate(2024, 3, 7), EncodeDate(2024, 3, 5)),
              QStringLiteral("Overdue by 2 days."));
}

TEST(EventTaskUtils, TaskStatesFromText)
{
    // Two wordings lead to tsInProgress, and text that matches no state falls back to tsNotStarted
    // instead of failing.
    const std::vector<std::pair<QString, TTaskState>> cases = {
        {"in progress", tsInProgress}, {"Work in Progress", tsInProgress}, {"Completed", tsCompleted},
        {"Awaiting", tsAwaiting},      {"Postponed", tsPostponed},         {"whatever", tsNotStarted}};
    for (const auto& [text, state] : cases)
        EXPECT_EQ(TEventTaskUtils::StrToTaskState(text), state) << text.toStdString();
}

TEST(TaskRecurrenceOnCompletion, NextDatesStepFromTheCompletion)
{
    struct TCase {
        const char* Name;
        TRecurrencePattern Pattern;
        int Frequency;
        TDateTime From;
        TDateTime Expected;
    };
    // A step that misses its day stops at the month's end, so 31 January gives 29 February. A step
    // past year 9999 stops at that year's last day, and a pattern that happens once has no next
    // date.
    const std::vector<TCase> cases = {
        {"TwoWeeks", rpWeekly, 2, EncodeDate(2024, 3, 3), EncodeDate(2024, 3, 17)},
        {"MonthFromJanuary31", rpMonthly, 1, EncodeDate(2024, 1, 31), EncodeDate(2024, 2, 29)},
        {"OnceHasNone", rpOnce, 1, EncodeDate(2024, 1, 31), TDateUtils::NullDateTime},
        {"PastTheLastYear", rpAnnually, 1, EncodeDate(9999, 6, 1), EncodeDate(9999, 12, 31)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTaskRecurrenceInfo info;
        info.SetRecurrencePattern(c.Pattern);
        info.SetRecurrenceFrequency(c.Frequency);
        // This test loads no calendar rows, and the expected dates are Gregorian.
        info.SetCalendarID(-1);
        EXPECT_TRUE(
            TDateUtils::SameDateTime(TRecurrenceOnCompletionTimePattern::GetNextDueDate(&info, c.From), c.Expected));
    }
    TTaskRecurrenceInfo yearly;
    yearly.SetRecurrencePattern(rpAnnually);
    yearly.SetRecurrenceFrequency(1);
    // The start counts as the first of the three times, so two yearly steps are made: 2024, 2025,
    // 2026. The last has no 29 February and ends on the 28th.
    EXPECT_TRUE(TDateUtils::SameDateTime(
        TRecurrenceOnCompletionTimePattern::GetRecurrenceEndDateAfterTimes(&yearly, EncodeDate(2024, 2, 29), 3),
        EncodeDate(2026, 2, 28)));
    // Built from yearly, this one is then given the completion flag. Comparing through a base
    // class pointer must still notice that flag, which belongs to the task class.
    TTaskRecurrenceInfo flagged(&yearly, nullptr);
    flagged.SetRecurrenceOnCompletionTime(true);
    EXPECT_FALSE(flagged.Equals(static_cast<const TRecurrenceInfo*>(&yearly)));
}

TEST(EventTaskLabels, TypeNamesAndDeletableTypes)
{
    EXPECT_EQ(TEventLabel::GetEventLabelTypeName(eltBirthday), QStringLiteral("Birthday"));
    // A number without a type gives an empty name, not an error.
    EXPECT_EQ(TEventLabel::GetEventLabelTypeName(12), QString());
    EXPECT_EQ(TTaskLabel::GetTaskLabelTypeName(3), QStringLiteral("Custom 3"));
    EXPECT_EQ(TTaskLabel::GetTaskLabelTypeName(0), QStringLiteral("None"));
    // The rule on deleting is asked of the class, not of a label object. ClassType is cast down to
    // the label meta class to reach it, so both label classes must keep returning that kind.
    const auto* eventLabels = static_cast<const TEventTaskLabelMeta*>(TEventLabel::ClassType());
    const auto* taskLabels = static_cast<const TEventTaskLabelMeta*>(TTaskLabel::ClassType());
    for (int type : {eltBirthday, eltAnniversary, eltHoliday})
        EXPECT_FALSE(eventLabels->CanDeleteLabelType(type)) << type;
    EXPECT_TRUE(eventLabels->CanDeleteLabelType(eltImportant));
    EXPECT_TRUE(taskLabels->CanDeleteLabelType(11));
}

}  // namespace
