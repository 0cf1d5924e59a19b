// Events in a data file of the current generation. (1) One month of the calendar over 10,000 events, 30 % of them
// recurring: the occurrence query of the event gateway plus the expansion of each recurring row into its
// occurrences of the month, beside the bare SELECT of the same rows through the connection's reader. (2) Saving a
// public event that reminds three active users through the event mapper (row, folder link, three reminder rows,
// the broadcasts), beside the same rows written with bare statements on the same connection. (3) The calendar's
// month load of the same month: the scheduler adapter's ForceLoadData making one item per occurrence. (4) The
// Today page's week of events: the date-range data set with one row per occurrence, beside the bare SELECT of the
// same week, and the page's event list over it (data set, model and day groups). Real time.
#include "BenchApplication.h"
#include "DateRangeViewDataSets.h"
#include "Event.h"
#include "KdCxSchedulerStorage.h"
#include "KdDBFileBase.h"
#include "TodayEventTaskViewBaseFrame.h"
#include "qxDateUtils.h"
#include "qxTransaction.h"

#include <QTemporaryDir>
#include <QTreeView>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

TqxConnectionBase& Conn() { return *TKdDBFileBase::Sole().Conn(); }

const TDateTime MonthStart = EncodeDate(2024, 6, 1);
const TDateTime MonthEnd = EncodeDate(2024, 6, 30);

// A new open file with users 2 and 3 beside the administrator and, when asked, 10,000 events over two years.
void OpenNewFile(bool AWithEvents)
{
    const QString path = Folder().filePath(QStringLiteral("bench%1.tcfw").arg(QDateTime::currentMSecsSinceEpoch()));
    TKdDBFileBase::Sole().New(path, QString());
    TqxConnectionBase& conn = Conn();
    TqxTransaction transaction(conn);
    for (int id : {2, 3})
        conn.ExecuteNonQuery(QStringLiteral("INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, "
                                            "C_CanEditFolder, C_CanEditLabelType, C_Rights, C_Level) VALUES "
                                            "(%1, 'USER%1', 1, 0, 0, 0, 0, 0, 0)")
                                 .arg(id));
    if (AWithEvents) {
        for (int i = 0; i < 10000; ++i) {
            const bool recurring = i % 10 < 3;
            const TDateTime start = EncodeDate(2023, 7, 1) + (i * 73) % 730 + (i % 20) / 48.0 + 8 / 24.0;
            conn.ExecuteNonQuery(
                QStringLiteral(
                    "INSERT INTO T_Event (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_DeletedFlag, "
                    "C_AttachmentFlag, C_HasSpecialItem, C_Subject, C_StartTime, C_EndTime, C_AllDayFlag, C_Priority, "
                    "C_RemindType, C_RecurrencePattern, C_RecurrenceFrequency, C_RecurrenceSubPattern, C_CalendarID, "
                    "C_Workdays, C_FirstDayOfWeek, C_RecurrenceRangeType, C_RecurrenceStartDate) VALUES (GEN_ID(G_Event_ID, "
                    "1), 0, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, UUID_TO_CHAR(GEN_UUID()), 0, 0, 0, 'event %1', %2, %3, 0, "
                    "2, 0, %4, 1, %5, 1, 62, 1, 0, %6)")
                    .arg(i)
                    .arg(conn.DateTimeToSQL(start), conn.DateTimeToSQL(start + 1 / 24.0))
                    .arg(recurring ? (i % 2 ? rpWeekly : rpDaily) : rpOnce)
                    .arg(recurring && i % 2 ? QString::number(1 << (1 + i % 7)) : QStringLiteral("0"))
                    .arg(recurring ? conn.DateTimeToSQL(TDateUtils::DateOf(start)) : QStringLiteral("NULL")));
        }
    }
    transaction.Commit();
}

void BM_MonthOfOccurrences(benchmark::State& AState)
{
    OpenNewFile(true);
    for (auto _ : AState) {
        int occurrences = 0;
        IDataSetSourcePtr rows =
            TEventGateway::FindOccursInRange(MonthStart, MonthEnd, {}, {}, {}, TqxDataSetType::dstOffline);
        TDomainPtr<TEvent> event = TDomainObject::CreateOver<TEvent>(rows, false, false, true, true);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            if (event->RecurrencePattern() == rpOnce) {
                ++occurrences;
                continue;
            }
            const TEventTaskBase::TSeriesSnapshot series(*event);
            for (TDateTime at = event->GetThisOrNextDueDateTime(MonthStart);
                 !TDateUtils::InvalidDateTime(at) && TDateUtils::CompareDateTime(at, MonthEnd + 1) < 0;
                 at = event->GetNextDueDateTime(at))
                ++occurrences;
        }
        benchmark::DoNotOptimize(occurrences);
    }
    TKdDBFileBase::Sole().TempClose();
}

void BM_SchedulerMonthLoad(benchmark::State& AState)
{
    OpenNewFile(true);
    // Created in the year 100, the adapter's first twelve months meet no event.
    SetNowProvider([] { return EncodeDate(100, 6, 15); });
    int items = 0;
    std::unique_ptr<TKdCxSchedulerStorage> storage;
    for (auto _ : AState) {
        // The previous adapter is freed untimed: the bare side keeps no result either.
        AState.PauseTiming();
        storage.reset();
        storage = std::make_unique<TKdCxSchedulerStorage>(nullptr);
        AState.ResumeTiming();
        storage->ForceLoadData(MonthStart, MonthEnd);
        items = storage->cxSchedulerStorage().Count();
        benchmark::DoNotOptimize(items);
    }
    storage.reset();
    AState.counters["items"] = items;
    SetNowProvider({});
    TKdDBFileBase::Sole().TempClose();
}

// The candidate rows of the days from AFrom to ATo, as the event gateway selects them.
QString RangeSelect(TDateTime AFrom, TDateTime ATo)
{
    TqxConnectionBase& conn = Conn();
    return QStringLiteral(
               "SELECT * FROM V_Event WHERE (C_DeletedFlag = 0) AND ((C_RecurrencePattern = 0) AND (C_StartTime >= %1) AND "
               "(C_StartTime < %2) OR (C_RecurrencePattern = 0) AND (C_StartTime < %1) AND (C_EndTime > %1) OR "
               "(C_RecurrencePattern <> 0) AND (C_HasSpecialItem = 0) AND (C_RecurrenceStartDate < %2) OR "
               "(C_RecurrencePattern <> 0) AND (C_HasSpecialItem <> 0))")
        .arg(conn.DateTimeToSQL(AFrom), conn.DateTimeToSQL(ATo + 1));
}

void BareSelect(benchmark::State& AState, TDateTime AFrom, TDateTime ATo)
{
    OpenNewFile(true);
    TqxConnectionBase& conn = Conn();
    const QString sql = RangeSelect(AFrom, ATo);
    for (auto _ : AState) {
        int rows = 0;
        for (IDataSetSourcePtr reader = conn.ExecuteReader(sql); !reader->Eof(); reader->Next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    TKdDBFileBase::Sole().TempClose();
}

void BM_BareSelectOfTheMonth(benchmark::State& AState) { BareSelect(AState, MonthStart, MonthEnd); }

const TDateTime WeekStart = EncodeDate(2024, 6, 10);
const TDateTime WeekEnd = EncodeDate(2024, 6, 16);

void BM_TodayWeekOfEvents(benchmark::State& AState)
{
    OpenNewFile(true);
    int rows = 0;
    for (auto _ : AState) {
        const std::unique_ptr<TDateRangeEventViewDataSet> week =
            TDateRangeEventViewDataSet::Create(WeekStart, WeekEnd, QString(), QStringLiteral("*"), QString(), false);
        rows = week->DataSet().RecordCount();
        benchmark::DoNotOptimize(rows);
    }
    AState.counters["rows"] = rows;
    TKdDBFileBase::Sole().TempClose();
}

// The file's options show seven days, the same week.
void BM_TodayPageEventList(benchmark::State& AState)
{
    OpenNewFile(true);
    int groups = 0;
    {
        TTodayEventViewFrame frame(nullptr);
        for (auto _ : AState) {
            frame.Refresh(WeekStart);
            groups = frame.tvEvents->model()->rowCount();
            benchmark::DoNotOptimize(groups);
        }
    }
    AState.counters["days"] = groups;
    TKdDBFileBase::Sole().TempClose();
}

void BM_BareSelectOfTheWeek(benchmark::State& AState) { BareSelect(AState, WeekStart, WeekEnd); }

void BM_EventSaveWithReminders(benchmark::State& AState)
{
    OpenNewFile(false);
    int i = 0;
    for (auto _ : AState) {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(QStringLiteral("event %1").arg(++i));
        event->SetStartTime(EncodeDateTime(2030, 6, 3, 9, 0, 0, 0));
        event->SetEndTime(EncodeDateTime(2030, 6, 3, 10, 0, 0, 0));
        event->SetRemindType(rtBeforeStartTime);
        event->SetRemindBeforeMinutes(15);
        event->Save();
    }
    TKdDBFileBase::Sole().TempClose();
}

void BM_BareEventInserts(benchmark::State& AState)
{
    OpenNewFile(false);
    TqxConnectionBase& conn = Conn();
    int i = 0;
    for (auto _ : AState) {
        TqxTransaction transaction(conn);
        ++i;
        conn.ExecuteNonQuery(
            QStringLiteral(
                "INSERT INTO T_Event (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_DeletedFlag, "
                "C_AttachmentFlag, C_HasSpecialItem, C_Subject, C_StartTime, C_EndTime, C_AllDayFlag, C_Priority, "
                "C_RemindType, C_RemindBeforeMinutes, C_RecurrencePattern, C_CalendarID, C_Workdays, C_FirstDayOfWeek, "
                "C_Folders) VALUES (GEN_ID(G_Event_ID, 1), 0, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, "
                "UUID_TO_CHAR(GEN_UUID()), 0, 0, 0, 'event %1', '2030-06-03 09:00:00', '2030-06-03 10:00:00', 0, 2, 1, 15, "
                "0, 1, 62, 1, '2')")
                .arg(i));
        conn.ExecuteNonQuery(QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES "
                                            "(2, GEN_ID(G_Event_ID, 0), 2)"));
        for (int user : {1, 2, 3})
            conn.ExecuteNonQuery(
                QStringLiteral(
                    "INSERT INTO T_Reminder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_SyncFlag, C_UserID, "
                    "C_InfoTypeID, C_InfoID, C_Subject, C_AllDayFlag, C_DueTime, C_RemindTime) VALUES "
                    "(GEN_ID(G_Reminder_ID, 1), CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, UUID_TO_CHAR(GEN_UUID()), 0, %1, 2, "
                    "GEN_ID(G_Event_ID, 0), 'event', 0, '2030-06-03 09:00:00', '2030-06-03 08:45:00')")
                    .arg(user));
        transaction.Commit();
    }
    TKdDBFileBase::Sole().TempClose();
}

BENCHMARK(BM_MonthOfOccurrences)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchedulerMonthLoad)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelectOfTheMonth)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodayWeekOfEvents)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodayPageEventList)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelectOfTheWeek)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventSaveWithReminders)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEventInserts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv, RegisterBenchDataFileLibraries, FinalizeBenchDataFileLibraries);
}
