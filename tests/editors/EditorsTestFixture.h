#pragma once
// Shared by the editors' tests: a new data file open (its calendars loaded), English formats with a 24-hour
// time, a fixed clock, and a sound player that records what would have played.

#include "../calendar/SoundTestSupport.h"
#include "../datafile/FirebirdFileFixture.h"

#include "CalendarRegistration.h"
#include "qxDateTime.h"

namespace EditorsTest {

class EditorsFixture : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        FSavedFormats = FormatSettings();
        FormatSettings() = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        FormatSettings().ShortTimeFormat = QStringLiteral("hh:nn");
        FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
        SetNowProvider([this] { return FNow; });
        RegisterCalendarLibrary();
        File().Open(CopyOfNewFile(QStringLiteral("editors.tcfw")), QString());
    }
    void TearDown() override
    {
        if (File().Active())
            File().TempClose();
        FinalizeCalendarLibrary();
        SetNowProvider({});
        FormatSettings() = FSavedFormats;
        FirebirdFileFixture::TearDown();
    }

    TDateTime FNow = EncodeDateTime(2024, 6, 3, 8, 0, 0, 0);  // a Monday
    SoundTest::TFakePlayer Sounds;

private:
    TFormatSettings FSavedFormats;
};

}  // namespace EditorsTest
