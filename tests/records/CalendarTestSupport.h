#pragma once
// Shared by the calendar and recurrence tests: registered calendars, English formats and short date helpers.

#include "CalendarSupport.h"
#include "RecordsRegistration.h"
#include "qxDateTime.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <string>

namespace CalendarTest {

inline TDateTime D(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

inline TDateTime DT(int y, int m, int d, int h, int n)
{
    return EncodeDateTime(y, m, d, h, n, 0, 0);
}

// "2024-02-10" for a date, "null" for the null date: readable failure messages.
inline std::string Iso(TDateTime value)
{
    if (CalendarSupport::IsNullDate(value))
        return "null";
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), value).toStdString();
}

// Registers the calendars and fixes English formats (short date yyyy-mm-dd, time h:nn AM/PM) for one test.
class CalendarFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        FormatSettings() = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
        FormatSettings().ShortTimeFormat = QStringLiteral("h:nn AMPM");
        RegisterRecords();
    }
    void TearDown() override { FormatSettings() = FSaved; }

private:
    TFormatSettings FSaved;
};

}  // namespace CalendarTest
