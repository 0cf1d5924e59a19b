/*
 * Tests how the calendar manager picks calendars from its rows and from the options. Tests change
 * the fields of the fixture's options object and ask again without reloading, so the answers must
 * follow at once. One test loads rows of its own, and another goes through the store interface of
 * the date controls, which the same manager object implements. Elsewhere the keys are those of the
 * default rows: 1 for the Gregorian calendar and 2 for the lunar one.
 */
#include "CalendarMgr.h"
#include "CalendarTestSupport.h"
#include "qxCalendarStore.h"

#include <gtest/gtest.h>

using namespace CalendarTest;

namespace {

class CalendarMgr : public RecurrenceFixture {
protected:
    TCalendarMgr& Mgr() { return *TCalendarMgr::Sole(); }
    QList<int> Ids(const QList<TCalendar*>& calendars)
    {
        QList<int> ids;
        for (const TCalendar* c : calendars)
            ids << c->Key();
        return ids;
    }
    struct TRow {
        int ID;
        const char* GUID;
        bool IsGregorian;
    };
    // Rows of T_Calendar in memory.
    static IDataSetSourcePtr Rows(const std::vector<TRow>& rows)
    {
        // The default rows are borrowed for their columns and then emptied.
        IDataSetSourcePtr set = DefaultCalendarRows();
        // No call to Next is needed, because deleting a row makes the following one current; the
        // loop ends when none is left.
        while (!set->Eof())
            set->Delete();
        for (const TRow& row : rows) {
            set->DataSet().Append();
            set->FieldByName("C_ID").SetAsInteger(row.ID);
            set->FieldByName("C_CalendarGUID").SetAsString(row.GUID);
            set->FieldByName("C_IsGregorianCalendar").SetAsBoolean(row.IsGregorian);
            set->Post();
        }
        // Posting leaves the cursor on the last row added, so it is moved back for a reader that
        // goes forward from where it stands.
        set->First();
        return set;
    }
};

TEST_F(CalendarMgr, ANewFileHasTheTwoBuiltInCalendars)
{
    const IDataSetSourcePtr rows = DefaultCalendarRows();
    const TRow expected[] = {{1, "{18BDB340-2564-4BF5-8C92-B18201693949}", true},
                             {2, "{F4507597-E5E4-434A-AF5A-7507613FEF82}", false}};
    for (const TRow& row : expected) {
        // Stops the test before fields are read past the last row.
        ASSERT_FALSE(rows->Eof());
        EXPECT_EQ(rows->FieldByName("C_ID").AsInteger(), row.ID);
        EXPECT_EQ(rows->FieldByName("C_CalendarGUID").AsString(), row.GUID);
        EXPECT_EQ(rows->FieldByName("C_IsGregorianCalendar").AsBoolean(), row.IsGregorian);
        rows->Next();
    }
    EXPECT_TRUE(rows->Eof());
    // Nothing in this test loads the manager; its calendars are already there when the body
    // starts.
    EXPECT_EQ(Mgr().GregorianCalendarID(), 1);
    EXPECT_EQ(Mgr().ItemByCalendarGUID(LunarCalendarGUID)->Key(), 2);
    // The record's name differs from the one the registry gives for the same GUID, which is in
    // Chinese.
    EXPECT_EQ(Mgr().ItemByCalendarID(2)->Name(), "Lunar");
}

struct ActiveCase {
    const char* Name;
    bool LunarSpare;
    bool AllCalendars;
    QList<int> Active;
};

TEST_F(CalendarMgr, ActiveCalendarsFollowTheOptionsAtOnce)
{
    const ActiveCase cases[] = {
        {"lunar spare", true, false, {1, 2}},
        {"no spare, not all", false, false, {1}},
        {"no spare, all", false, true, {1, 2}},
        {"lunar spare and all", true, true, {1, 2}},
    };
    for (const ActiveCase& c : cases) {
        // A null GUID stands for no spare calendar.
        Options.Spare = c.LunarSpare ? LunarCalendarGUID : QUuid();
        Options.AllCalendars = c.AllCalendars;
        EXPECT_EQ(Ids(Mgr().GetActiveCalendars(false)), c.Active) << c.Name;
        // The Gregorian calendar is in every expected list, so a list of two means that calendar 2
        // is active.
        EXPECT_EQ(Mgr().IsActiveCalendar(2), c.Active.size() == 2) << c.Name;
        // Only the Gregorian calendar has festivals of its own kind: the solar terms are Gregorian festivals.
        EXPECT_EQ(Ids(Mgr().GetActiveCalendars(true)), QList<int>{1}) << c.Name;
        // The argument selects a group: 1 is the Gregorian calendar, 2 adds the spare one, 3 takes
        // all that are loaded and 0 the active ones. With no spare but all calendars on, 0 gives
        // {1, 2} while 2 still gives {1}.
        EXPECT_EQ(Mgr().GetCalendarIDs(1), QList<int>{1}) << c.Name;
        EXPECT_EQ(Mgr().GetCalendarIDs(2), c.LunarSpare ? (QList<int>{1, 2}) : QList<int>{1}) << c.Name;
        EXPECT_EQ(Mgr().GetCalendarIDs(3), (QList<int>{1, 2})) << c.Name;
        EXPECT_EQ(Mgr().GetCalendarIDs(0), c.Active) << c.Name;
    }
    Options.AllCalendars = false;
    Options.Spare = GregorianCalendarGUID;  // the Gregorian calendar is no spare
    EXPECT_EQ(Ids(Mgr().GetActiveCalendars(false)), QList<int>{1});
}

TEST_F(CalendarMgr, GregorianFestivalsOfTheActiveCalendars)
{
    // Each entry pairs a festival identifier with the key of its calendar.
    EXPECT_EQ(Mgr().GetGregorianFestivals(), (QList<TFestivalInfo>{{1, 1}}));
    Options.Spare = LunarCalendarGUID;
    const QList<TFestivalInfo> festivals = Mgr().GetGregorianFestivals();
    // One Gregorian festival and 24 lunar ones make 25. The Gregorian entry takes index 0, so the
    // lunar festival with identifier n stands at index n, and the check also keeps the loop below
    // within the list.
    ASSERT_EQ(festivals.size(), 25);
    EXPECT_EQ(festivals.first(), (TFestivalInfo{1, 1}));
    for (int id = 1; id <= 24; ++id)
        EXPECT_EQ(festivals[id], (TFestivalInfo{id, 2}));
    EXPECT_TRUE(Mgr().HasCalendarWithFestival());
    EXPECT_EQ(Mgr().GetFirstCalendarWithFestival()->Key(), 1);
}

TEST_F(CalendarMgr, ARowOfAnUnknownKindHasNoArithmetic)
{
    // Replaces the default rows. Row 7 has a well-formed GUID of no known kind and row 8 has no
    // GUID at all; both are loaded and keep their keys.
    Mgr().LoadCalendars(*Rows({{1, "{18BDB340-2564-4BF5-8C92-B18201693949}", true},
                               {7, "{8E7FB2E4-1F16-4A7B-9E9A-4B1B2C3D4E5F}", false},
                               {8, "not a guid", false}}));
    Options.AllCalendars = true;
    for (int id : {7, 8}) {
        EXPECT_EQ(Mgr().ItemByCalendarID(id)->CalendarArithmetic(), nullptr);
        EXPECT_EQ(Mgr().ItemByCalendarID(id)->Name(), "");
        EXPECT_TRUE(TDBUtils::IsNullDate(Mgr().GetMinDate(id)));
    }
    // Rows without arithmetic still count as active when all calendars are on, but they drop out
    // once festivals are required.
    EXPECT_EQ(Ids(Mgr().GetActiveCalendars(false)), (QList<int>{1, 7, 8}));
    EXPECT_EQ(Ids(Mgr().GetActiveCalendars(true)), QList<int>{1});
    // Given a known kind, the record makes that kind's arithmetic.
    TCalendar* unknown = Mgr().ItemByCalendarID(8);
    unknown->SetCalendarGUID(LunarCalendarGUID);
    EXPECT_EQ(unknown->CalendarGUID(), LunarCalendarGUID);
    EXPECT_EQ(unknown->Name(), "Lunar");
    // The lookup must use the GUID the record has now. No other row can answer, since the lunar
    // default row was replaced by the load.
    EXPECT_EQ(Mgr().ItemByCalendarGUID(LunarCalendarGUID), unknown);
    Mgr().ClearCalendars();
    EXPECT_EQ(Mgr().Count(), 0);
    // With no Gregorian calendar loaded, the key is reported as -1.
    EXPECT_EQ(Mgr().GregorianCalendarID(), -1);
    EXPECT_TRUE(Mgr().GetCalendarIDs(0).isEmpty());
}

TEST_F(CalendarMgr, TheDateControlsReachTheCalendarsThroughTheStore)
{
    IqxCalendarStore* store = GetCalendarStore();
    // Both sides are compared as interface pointers, since a base class pointer may differ from
    // the address of the whole object.
    ASSERT_EQ(store, static_cast<IqxCalendarStore*>(TCalendarMgr::Sole()));
    EXPECT_EQ(store->GetGregorianCalendarID(), 1);
    EXPECT_TRUE(store->CalendarExists(2));
    EXPECT_FALSE(store->CalendarExists(3));
    EXPECT_EQ(Iso(store->ToGregorian(2, 2024, 1, 1)), "2024-02-10");
    int y, m, d;
    store->FromGregorian(2, D(2023, 3, 22), y, m, d);
    // This day opens leap month 2, so the month comes back as 65536 + 2 = 65538.
    EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{2023, 65538, 1}));
    // Twelve months and the leap month.
    EXPECT_EQ(store->MonthsOfYear(2, 2023), 13);
    EXPECT_EQ(store->ClearLeapInfoOfMonth(2, 65538), 2);
    EXPECT_EQ(store->GetMonthName(2, 2023, 65538), QString::fromUtf8("闰二月"));
    EXPECT_EQ(store->GetDayName(2, 2024, 1, 1), QString::fromUtf8("初一"));
    EXPECT_EQ(store->GetShortDateName(1, D(2024, 2, 10)), "2024-02-10");
    EXPECT_EQ(store->GetYMDOrderKind(2), 1);
    EXPECT_EQ(Iso(store->GetMaxDate(2)), "2051-02-10");
}

}  // namespace
