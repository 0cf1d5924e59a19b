#pragma once
// Shared by the calendar library's tests: the options in a folder of their own, the two calendars of a new data
// file (1 Gregorian, 2 lunar), calendar options the test sets (the spare calendar among them), English formats,
// and the calendar library registered.

#include "../records/AppSettingsTestSupport.h"
#include "../records/CalendarTestSupport.h"

#include "CalendarRegistration.h"
#include "LunarCalendar.h"

namespace CalendarLibraryTest {

class CalendarLibraryFixture : public AppSettingsTest::AppSettingsFixture {
protected:
    void SetUp() override
    {
        AppSettingsFixture::SetUp();
        FSavedFormats = FormatSettings();
        FormatSettings() = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        FormatSettings().ShortTimeFormat = QStringLiteral("hh:nn");
        TqxDataSchema::RegisterSoleClass<TPrefixSchema>();
        RegisterRecords();
        TCalendarMgr::Sole()->LoadCalendars(*DefaultCalendarRows());
        TCalendarOptionsFactory::SetCalendarOptionsGetter([this] { return &Calendars; });
        RegisterCalendarLibrary();
    }
    void TearDown() override
    {
        FinalizeCalendarLibrary();
        TCalendarOptionsFactory::SetCalendarOptionsGetter(nullptr);
        TCalendarMgr::Sole()->ClearCalendars();
        TqxDataSchema::RegisterSoleFactory({});
        FormatSettings() = FSavedFormats;
        AppSettingsFixture::TearDown();
    }
    void UseLunarSpareCalendar() { Calendars.Spare = LunarCalendarGUID; }

    CalendarTest::TFakeCalendarOptions Calendars;

private:
    TFormatSettings FSavedFormats;
};

}  // namespace CalendarLibraryTest
