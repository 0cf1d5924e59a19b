// The calendar manager follows the open data file: its calendars after every open, none after a close.
#include "DataFileFixture.h"
#include "CalendarMgr.h"
#include "RecordsRegistration.h"

namespace {

class CalendarFileTest : public DataFileTest {
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        // Cleared before RegisterRecords, so a hook set earlier cannot be the one that the new
        // file uses.
        TKdDBFileBase::Hooks().CalendarGUIDs = nullptr;
        RegisterRecords();
    }
    void TearDown() override
    {
        // The base goes first, so its clean-up still finds the records registered.
        DataFileTest::TearDown();
        FinalizeRecords();
    }
};

TEST_F(CalendarFileTest, CalendarsFollowTheOpenFile)
{
    File().New(PathOf("cal.tcft"), QString());
    // One reference serves the whole test: closing and opening must empty and refill the same
    // manager object.
    TCalendarMgr& mgr = *TCalendarMgr::Sole();
    ASSERT_EQ(mgr.Count(), 2);
    ASSERT_NE(mgr.GregorianCalendar(), nullptr);
    EXPECT_EQ(mgr.GregorianCalendarID(), 1);
    EXPECT_EQ(mgr.GetCalendar(0)->CalendarGUID(), TCalendarRegistry::GetCalendarGUIDs().value(0));

    File().TempClose();
    EXPECT_EQ(mgr.Count(), 0);
    EXPECT_EQ(mgr.GregorianCalendarID(), -1);

    File().Open(PathOf("cal.tcft"), QString());
    EXPECT_EQ(mgr.Count(), 2);
}

}  // namespace
