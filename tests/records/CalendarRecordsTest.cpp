// Calendar records saved into and read from a real embedded database file, and the manager filled from them.
#include "CalendarTestSupport.h"
#include "FirebirdServer.h"
#include "KdRSStore.h"
#include "PersistenceRegistration.h"
#include "TestSupport.h"
#include "qxCalendarStore.h"
#include "qxFIBDB.h"

#include <gtest/gtest.h>

using namespace CalendarTest;

namespace {

// The table as a data file of the current layout has it, and as older files have it (a free-text GUID column and a
// name column the records do not use).
struct TLayout {
    const char* Name;
    const char* CreateTable;
};

const TLayout Layouts[] = {
    {"current", "CREATE TABLE T_Calendar (C_ID INTEGER NOT NULL PRIMARY KEY, C_CalendarGUID D_GUID NOT NULL UNIQUE, "
                "C_IsGregorianCalendar D_BOOLEAN NOT NULL)"},
    {"older", "CREATE TABLE T_Calendar (C_ID INTEGER NOT NULL PRIMARY KEY, C_CalendarGUID VARCHAR(256) NOT NULL "
              "UNIQUE, C_Name VARCHAR(256), C_IsGregorianCalendar D_BOOLEAN NOT NULL)"},
};

// The connection getter reads this on each call, so a test changes the connection by assigning
// here. Another thread would find its own copy, which starts as null.
thread_local TqxConnectionBase* GThreadConnection = nullptr;

// Runs each test once for each table layout. Records are read through the connection of the
// current thread, and the manager asks this object's Options, so both links must be cut before the
// object goes away.
class CalendarRecords : public CalendarFixture, public ::testing::WithParamInterface<TLayout> {
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        RegisterPersistence();
        FConn.Open(TestSupport::CreateEmbeddedDatabase(TestSupport::NewTempDir(FDir)), TestSupport::EmbeddedUser,
                   QString());
        // The domains come before the table, whose columns use them. 38 characters hold a GUID
        // text exactly: 32 digits, 4 hyphens and 2 braces.
        FConn.ExecuteNonQueryInTrans("CREATE DOMAIN D_GUID AS CHAR(38)");
        FConn.ExecuteNonQueryInTrans("CREATE DOMAIN D_BOOLEAN AS SMALLINT CHECK (VALUE IN (0, 1))");
        FConn.ExecuteNonQueryInTrans(GetParam().CreateTable);
        // Called once the table exists and before any record is read or saved through the
        // connection.
        FConn.SchemaChanged();
        GThreadConnection = &FConn;
        SetKdConnectionGetter([] { return GThreadConnection; });
        TCalendarOptionsFactory::SetCalendarOptionsGetter([this] { return &Options; });
    }
    void TearDown() override
    {
        // The calendars go while the connection is still open. The getters are then withdrawn
        // before the connection closes, so nothing can reach it or Options through them
        // afterwards.
        Mgr().ClearCalendars();
        TCalendarOptionsFactory::SetCalendarOptionsGetter(nullptr);
        SetKdConnectionGetter({});
        GThreadConnection = nullptr;
        FConn.Close();
        CalendarFixture::TearDown();
    }

    TCalendarMgr& Mgr() { return *TCalendarMgr::Sole(); }
    static QList<int> Ids(const QList<TCalendar*>& calendars)
    {
        QList<int> ids;
        for (const TCalendar* c : calendars)
            ids << c->Key();
        return ids;
    }
    // Every row as "id GUID flag", by key.
    QStringList StoredRows()
    {
        // Reads the table with plain SQL and not through the calendar records, so an error in
        // saving cannot be hidden by a matching error in loading.
        QStringList rows;
        IDataSetSourcePtr set =
            FConn.ExecuteReader("SELECT C_ID, C_CalendarGUID, C_IsGregorianCalendar FROM T_Calendar ORDER BY C_ID");
        for (; !set->Eof(); set->Next())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(set->Fields()[0].AsInteger())
                        .arg(set->Fields()[1].AsString())
                        .arg(set->Fields()[2].AsInteger());
        return rows;
    }

    QTemporaryDir FDir;
    TqxFIBConnection FConn;
    TFakeCalendarOptions Options;
};

TEST_P(CalendarRecords, TheDefaultRowsAreSavedAndReadBack)
{
    // No generator exists: the rows keep the keys they were given.
    SaveDefaultCalendars();
    EXPECT_EQ(StoredRows(), (QStringList{"1 {18BDB340-2564-4BF5-8C92-B18201693949} 1",
                                         "2 {F4507597-E5E4-434A-AF5A-7507613FEF82} 0"}));

    // Loading twice shows that a load replaces the calendars: adding to them would give four after
    // the second pass.
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        Mgr().LoadCalendars();
        ASSERT_EQ(Mgr().Count(), 2);
        EXPECT_EQ(Mgr().GregorianCalendarID(), 1);
        TCalendar* lunar = Mgr().ItemByCalendarGUID(LunarCalendarGUID);
        ASSERT_NE(lunar, nullptr);
        EXPECT_EQ(lunar->Key(), 2);
        EXPECT_FALSE(lunar->IsGregorianCalendar());
        EXPECT_EQ(lunar->Name(), "Lunar");
    }
    // The records hold their rows after the reader is gone: the date controls reach the lunar arithmetic.
    IqxCalendarStore* store = GetCalendarStore();
    EXPECT_EQ(Iso(store->ToGregorian(2, 2024, 1, 1)), "2024-02-10");
    // The store takes the Gregorian name from the resource strings.
    EXPECT_EQ(store->GetCalendarName(1), TKdRSStore::Sole().Get("GregorianCalendarName"));
}

struct TChoiceCase {
    const char* Name;
    bool LunarSpare;
    bool AllCalendars;
    QList<int> Active;
    // Expected keys for group 2, the Gregorian calendar with the spare one. It ignores
    // AllCalendars, so it can be shorter than Active.
    QList<int> Kind2;
};

TEST_P(CalendarRecords, TheManagerChoosesFromTheRowsOfTheFile)
{
    // Keys and order of the file, not of a new one; a row of a kind this program does not know.
    for (const char* row :
         {"5, '{F4507597-E5E4-434A-AF5A-7507613FEF82}', 0", "3, '{18BDB340-2564-4BF5-8C92-B18201693949}', 1",
          "9, '{8E7FB2E4-1F16-4A7B-9E9A-4B1B2C3D4E5F}', 0"})
        FConn.ExecuteNonQueryInTrans(
            QStringLiteral("INSERT INTO T_Calendar (C_ID, C_CalendarGUID, C_IsGregorianCalendar) VALUES (%1)")
                .arg(row));
    Mgr().LoadCalendars();
    ASSERT_EQ(Mgr().Count(), 3);
    // The Gregorian calendar is found by its row and not by a fixed key: here it is 3, and in a
    // new file it is 1.
    EXPECT_EQ(Mgr().GregorianCalendarID(), 3);
    EXPECT_EQ(Mgr().ItemByCalendarID(9)->CalendarArithmetic(), nullptr);

    // The row with key 5 was inserted before the one with key 3, yet the lists begin with 3. Key 9
    // appears only when all calendars are wanted, as its kind is unknown and it is never the
    // spare.
    const TChoiceCase cases[] = {
        {"no spare, not all", false, false, {3}, {3}},
        {"lunar spare", true, false, {3, 5}, {3, 5}},
        {"no spare, all", false, true, {3, 5, 9}, {3}},
        {"lunar spare and all", true, true, {3, 5, 9}, {3, 5}},
    };
    for (const TChoiceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.Spare = c.LunarSpare ? LunarCalendarGUID : QUuid();
        Options.AllCalendars = c.AllCalendars;
        EXPECT_EQ(Ids(Mgr().GetActiveCalendars(false)), c.Active);
        // Calendar 5 has no festivals of its own kind and calendar 9 has no arithmetic, so 3 is
        // left whatever the options say.
        EXPECT_EQ(Ids(Mgr().GetActiveCalendars(true)), QList<int>{3});
        EXPECT_EQ(Mgr().GetCalendarIDs(0), c.Active);
        EXPECT_EQ(Mgr().GetCalendarIDs(2), c.Kind2);
        EXPECT_EQ(Mgr().GetCalendarIDs(3), (QList<int>{3, 5, 9}));
    }

    // The next open reads the file as it is then.
    FConn.ExecuteNonQueryInTrans("DELETE FROM T_Calendar WHERE C_ID = 5");
    Mgr().LoadCalendars();
    // The spare now names a calendar that has no row in the file. It is left out without an error,
    // and the Gregorian calendar remains.
    Options.Spare = LunarCalendarGUID;
    Options.AllCalendars = false;
    EXPECT_EQ(Ids(Mgr().GetActiveCalendars(false)), QList<int>{3});
    EXPECT_FALSE(Mgr().CalendarExists(5));
    Mgr().ClearCalendars();
    EXPECT_EQ(Mgr().Count(), 0);
    EXPECT_EQ(Mgr().GregorianCalendarID(), -1);
}

TEST_P(CalendarRecords, AFailedReadKeepsTheCalendarsLoaded)
{
    SaveDefaultCalendars();
    Mgr().LoadCalendars();
    TqxFIBConnection withoutTable;
    // A second database in the folder that SetUp made, under another file name so that it does not
    // meet the first. No table is created in it.
    withoutTable.Open(TestSupport::CreateEmbeddedDatabase(FDir.path(), "other.fdb"), TestSupport::EmbeddedUser,
                      QString());
    const struct {
        const char* Name;
        TqxConnectionBase* Conn;
    } cases[] = {
        {"no connection on this thread", nullptr},
        {"a file without the table", &withoutTable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        GThreadConnection = c.Conn;
        // The load must fail before the old list is given up: the two calendars and the Gregorian
        // key are still there afterwards.
        EXPECT_THROW(Mgr().LoadCalendars(), Exception);
        EXPECT_EQ(Mgr().Count(), 2);
        EXPECT_EQ(Mgr().GregorianCalendarID(), 1);
        // Put back after each case, because TearDown expects the usual connection and withoutTable
        // ends with this test.
        GThreadConnection = &FConn;
    }
}

// The layout name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, CalendarRecords, ::testing::ValuesIn(Layouts),
                         [](const ::testing::TestParamInfo<TLayout>& info) { return std::string(info.param.Name); });

}  // namespace
