#pragma once
// Shared by the calendar and recurrence tests: registered calendars, English formats and short date helpers.

#include "CalendarArithmetic.h"
#include "CalendarMgr.h"
#include "CalendarOptions.h"
#include "Options.h"
#include "qxCalendarUtils.h"
#include "qxDBUtils.h"
#include "qxDateUtils.h"
#include "PrefixSchema.h"
#include "RecordsRegistration.h"
#include "RecurrenceInfo.h"
#include "qxDataSchema.h"
#include "qxDateTime.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <string>

namespace CalendarTest {

inline TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

inline TDateTime DT(int y, int m, int d, int h, int n) { return EncodeDateTime(y, m, d, h, n, 0, 0); }

// "2024-02-10" for a date, "null" for the null date: readable failure messages.
inline std::string Iso(TDateTime value)
{
    if (TDBUtils::IsNullDate(value))
        return "null";
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), value).toStdString();
}

// Registers the calendars and the prefixes and fixes English formats (short date yyyy-mm-dd, time h:nn AM/PM)
// for one test.
class CalendarFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        FormatSettings() = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
        FormatSettings().ShortTimeFormat = QStringLiteral("h:nn AMPM");
        TqxDataSchema::RegisterSoleClass<TPrefixSchema>();
        RegisterRecords();
    }
    void TearDown() override
    {
        TqxDataSchema::RegisterSoleFactory({});
        FormatSettings() = FSaved;
    }

private:
    TFormatSettings FSaved;
};

// Calendar options a test sets as it needs them.
class TFakeCalendarOptions : public ICalendarOptions {
public:
    bool HasSpareCalendar() const override { return !Spare.isNull(); }
    QUuid SpareCalendarGUID() const override { return Spare; }
    TCalendar* SpareCalendar() const override { return TCalendarMgr::Sole()->ItemByCalendarGUID(Spare); }
    bool AllowUseAllCalendars() const override { return AllCalendars; }
    int FirstDayOfWeek() const override { return FirstDay; }
    TDaysOfWeek Workdays() const override { return WorkdaySet; }
    TDaysOfWeek Workends() const override { return TCalendarUtils::GetOtherDaysOfWeek(WorkdaySet); }
    TFirstWeekOfYear FirstWeekOfYear() const override { return FirstWeek; }

    QUuid Spare;
    bool AllCalendars = false;
    int FirstDay = 1;
    TDaysOfWeek WorkdaySet = TDaysOfWeek{1, 2, 3, 4, 5};
    TFirstWeekOfYear FirstWeek = fwoyFirstFourDays;
};

// A data file's two calendar rows (1 Gregorian, 2 lunar) in the manager, and options the test may change.
class RecurrenceFixture : public CalendarFixture {
protected:
    static constexpr int GregorianID = 1;
    static constexpr int LunarID = 2;

    void SetUp() override
    {
        CalendarFixture::SetUp();
        TCalendarMgr::Sole()->LoadCalendars(*DefaultCalendarRows());
        TCalendarOptionsFactory::SetCalendarOptionsGetter([this] { return &Options; });
    }
    void TearDown() override
    {
        TCalendarOptionsFactory::SetCalendarOptionsGetter(nullptr);
        TCalendarMgr::Sole()->ClearCalendars();
        CalendarFixture::TearDown();
    }

    // A series from the start date at 9:00 for an hour, every `frequency` periods, no end, Gregorian, Monday to
    // Friday workdays, weeks from Monday.
    static TRecurrenceInfo Series(TRecurrencePattern pattern, TDateTime start, int frequency = 1)
    {
        TRecurrenceInfo r;
        r.SetRecurrencePattern(pattern);
        r.SetRecurrenceStartDate(start);
        r.SetRecurrenceFrequency(frequency);
        r.SetRecurrenceRangeType(rrtNoEndDate);
        r.SetBeginTime(EncodeTime(9, 0, 0, 0));
        r.SetDurationMinutes(60);
        r.SetCalendarID(GregorianID);
        r.SetWorkdays(TDaysOfWeek{1, 2, 3, 4, 5});
        r.SetFirstDayOfWeek(1);
        return r;
    }

    TFakeCalendarOptions Options;
};

// The lunar calendar as the spare one for as long as the scope lives; then the program's options again.
class TLunarSpareCalendarScope {
public:
    TLunarSpareCalendarScope()
    {
        FCalendars.Spare = LunarCalendarGUID;
        TCalendarOptionsFactory::SetCalendarOptionsGetter([this] { return &FCalendars; });
    }
    ~TLunarSpareCalendarScope()
    {
        TCalendarOptionsFactory::SetCalendarOptionsGetter([]() -> ICalendarOptions* { return TOptions::Sole(false); });
    }
    TLunarSpareCalendarScope(const TLunarSpareCalendarScope&) = delete;
    TLunarSpareCalendarScope& operator=(const TLunarSpareCalendarScope&) = delete;

private:
    TFakeCalendarOptions FCalendars;
};

}  // namespace CalendarTest
