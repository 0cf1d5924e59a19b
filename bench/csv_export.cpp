// The CSV export of 100,000 events: the export engine over the list's data set (rows read offline, each row's
// fields through the event helper and the formatter, the file written through the CSV writer), beside the list's
// data set alone, the bare SELECT of the same rows through the connection's reader (every column read as text)
// and a plain write of as many lines of the same length to a file. Real time.
#include "BenchApplication.h"
#include "CSVFileWriter.h"
#include "Event.h"
#include "Exporter.h"
#include "InfoViewDataSet.h"
#include "KdDBFileBase.h"
#include "qxDataSet.h"
#include "qxTransaction.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr int RecordCount = 100000;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

TqxConnectionBase& Conn() { return *TKdDBFileBase::Sole().Conn(); }

// A new open file with the events, a third of them reminding, each in the default folder.
void OpenFileWithEvents()
{
    static int files = 0;
    TKdDBFileBase::Sole().New(Folder().filePath(QStringLiteral("export%1.tcfw").arg(++files)), QString());
    TqxConnectionBase& conn = Conn();
    const int type = AsInfoClass(TEvent::ClassType())->InfoTypeID();
    const int folder = conn.ExecuteReader(QStringLiteral("SELECT C_ID FROM T_Folder WHERE C_InfoTypeID=%1 AND "
                                                         "C_IsDefault=1")
                                              .arg(type))
                           ->Fields()[0]
                           .AsInteger();
    TqxTransaction transaction(conn);
    for (int i = 1; i <= RecordCount; ++i) {
        const TDateTime start = EncodeDate(2024, 1, 1) + i % 700 + (i % 20) / 48.0 + 8 / 24.0;
        conn.ExecuteNonQuery(
            QStringLiteral(
                "INSERT INTO T_Event (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_DeletedFlag, "
                "C_AttachmentFlag, C_HasSpecialItem, C_Subject, C_Location, C_StartTime, C_EndTime, C_AllDayFlag, "
                "C_Priority, C_RemindType, C_RemindBeforeMinutes, C_RecurrencePattern, C_CalendarID, C_Workdays, "
                "C_FirstDayOfWeek, C_RecurrenceRangeType) VALUES (%1, 0, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, "
                "UUID_TO_CHAR(GEN_UUID()), 0, 0, 0, 'event, number %1', 'Room %2', %3, %4, 0, 2, %5, 15, 0, 1, 62, 1, 0)")
                .arg(i)
                .arg(i % 40)
                .arg(conn.DateTimeToSQL(start), conn.DateTimeToSQL(start + 1 / 24.0))
                .arg(i % 3 == 0 ? 1 : 0));
        conn.ExecuteNonQuery(
            QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (%1, %2, %3)")
                .arg(type)
                .arg(i)
                .arg(folder));
    }
    conn.ExecuteNonQuery(QStringLiteral("SET GENERATOR G_Event_ID TO %1").arg(RecordCount));
    transaction.Commit();
}

const QStringList ExportedFields = {"C_Subject",    "C_Location",   "StartTime_Date", "StartTime_Time",
                                    "EndTime_Date", "EndTime_Time", "ReminderOnOff",  "ReminderDate",
                                    "ReminderTime", "C_Priority",   "C_FolderID"};

void BM_ExportEventsToCSV(benchmark::State& AState)
{
    OpenFileWithEvents();
    const TInfoClass events = AsInfoClass(TEvent::ClassType());
    TExportableFieldInfoDynArray fields;
    for (const QString& name : ExportedFields)
        fields.append({name, name, QString(), 0});
    const QString file = Folder().filePath(QStringLiteral("events.csv"));
    for (auto _ : AState) {
        const std::unique_ptr<TInfoViewDataSet> rows = TInfoViewDataSet::Create(QString(), events, QString());
        TCSVFileWriter writer(file);
        TExportFieldFormatter formatter(events->GetTableName());
        benchmark::DoNotOptimize(
            TExporter::Execute(events->InfoTypeID(), rows->DataSetSource(), nullptr, fields, writer, formatter, {}));
    }
    AState.counters["bytes"] = double(QFileInfo(file).size());
    AState.counters["records"] = RecordCount;
    TKdDBFileBase::Sole().TempClose();
}

// The rows as the list's data set reads them, which the export walks.
void BM_ListRowsOfTheEvents(benchmark::State& AState)
{
    OpenFileWithEvents();
    const TInfoClass events = AsInfoClass(TEvent::ClassType());
    for (auto _ : AState)
        benchmark::DoNotOptimize(TInfoViewDataSet::Create(QString(), events, QString())->DataSet().RecordCount());
    TKdDBFileBase::Sole().TempClose();
}

void BM_BareSelectOfTheEvents(benchmark::State& AState)
{
    OpenFileWithEvents();
    for (auto _ : AState) {
        qint64 chars = 0;
        for (IDataSetSourcePtr rows = Conn().ExecuteReader(QStringLiteral("SELECT * FROM V_Event")); !rows->Eof();
             rows->Next())
            for (int i = 0; i < rows->FieldCount(); ++i)
                chars += rows->Fields()[i].AsString().size();
        benchmark::DoNotOptimize(chars);
    }
    TKdDBFileBase::Sole().TempClose();
}

void BM_PlainWriteOfTheLines(benchmark::State& AState)
{
    // Lines as long as the export's: eleven short texts.
    const QString line =
        QStringLiteral("\"event, number 12345\",Room 5,2024/06/03,08:30,2024/06/03,09:30,Yes,2024/06/03,"
                       "08:15,Normal,Default Group");
    const QString file = Folder().filePath(QStringLiteral("plain.csv"));
    for (auto _ : AState) {
        QByteArray bytes("\xEF\xBB\xBF");
        for (int i = 0; i < RecordCount; ++i) {
            bytes += line.toUtf8();
            bytes += "\r\n";
        }
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    }
}

BENCHMARK(BM_ExportEventsToCSV)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListRowsOfTheEvents)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareSelectOfTheEvents)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainWriteOfTheLines)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv, RegisterBenchDataFileLibraries, FinalizeBenchDataFileLibraries);
}
