// Importing CSV rows of events (subject, place, start and end, a folder) into a new data file of the current
// generation through the import engine (each record through its mapper in a save point, its folder link, one
// transaction), beside bare INSERT statements of the same rows and their folder links on the same connection in
// one transaction. The file is read before the clock runs in both. Rows default to 100,000 (argument: rows).
#include "BenchApplication.h"
#include "CSVFileReader.h"
#include "Event.h"
#include "ImportFieldMatchRule.h"
#include "ImportInfoHelper.h"
#include "Importer.h"
#include "InfoTypeMgr.h"
#include "KdDBFileBase.h"
#include "qxTransaction.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString CSVFile(int ARows)
{
    const QString path = Folder().filePath(QStringLiteral("events%1.csv").arg(ARows));
    if (QFile::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the CSV file");
    file.write("Subject,Location,Start Date,Start Time,End Date,End Time,Group\r\n");
    for (int i = 0; i < ARows; ++i)
        file.write(QStringLiteral("\"Event %1, planned\",Room %2,2030-01-%3,09:%4,2030-01-%3,10:%4,Folder %2\r\n")
                       .arg(i)
                       .arg(i % 10)
                       .arg(1 + i % 28, 2, 10, QChar('0'))
                       .arg(i % 60, 2, 10, QChar('0'))
                       .toUtf8());
    return path;
}

void OpenNewFile()
{
    TKdDBFileBase::Sole().New(
        Folder().filePath(QStringLiteral("import%1.tcfw").arg(QDateTime::currentMSecsSinceEpoch())), QString());
}

void CloseAndRemoveFile()
{
    const QString path = TKdDBFileBase::Sole().FilePathName();
    TKdDBFileBase::Sole().TempClose();
    QFile::remove(path);
}

const TFieldNameDisplayNamePairDynArray Targets{
    {"C_Subject", "Subject"},       {"C_Location", "Location"},   {"StartTime_Date", "Start Date"},
    {"StartTime_Time", "Start Time"}, {"EndTime_Date", "End Date"}, {"EndTime_Time", "End Time"},
    {"C_FolderID", "Group"},
};

void BM_ImportCSV(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    RegisterImportInfoHelpers();
    int saved = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        OpenNewFile();
        const IImportDataProviderPtr provider = TCSVFileReader::Create(CSVFile(rows));
        QStringList columns;
        for (int i = 0; i < provider->GetFieldCount(); ++i)
            columns << provider->GetFieldName(i);
        const TImportTableDataFieldMapping mapping(columns, TImportFieldBaseMatchRule(), Targets);
        const TImportOriginalDataParser parser(QStringLiteral("T_Event"));
        const int typeID = AsInfoClass(TEvent::ClassType())->InfoTypeID();
        const int folderID = TInfoTypeMgr::Sole()->GetDefaultFolderID(typeID);
        AState.ResumeTiming();
        saved = TImporter::Execute(mapping, *provider, parser, typeID, folderID, false, 0, {}).Saved;
        AState.PauseTiming();
        CloseAndRemoveFile();
        AState.ResumeTiming();
    }
    if (saved != rows)
        AState.SkipWithError("not every row was imported");
    AState.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BareInsertsOfTheRows(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    for (auto _ : AState) {
        AState.PauseTiming();
        OpenNewFile();
        const IImportDataProviderPtr provider = TCSVFileReader::Create(CSVFile(rows));
        TqxConnectionBase& conn = *TKdDBFileBase::Sole().Conn();
        const int folderID = TInfoTypeMgr::Sole()->GetDefaultFolderID(2);
        AState.ResumeTiming();
        TqxTransaction transaction(conn);
        for (provider->First(); !provider->Eof(); provider->Next()) {
            const auto text = [&](int AIndex) { return conn.StrToSQL(provider->GetFieldValue(AIndex).toString()); };
            const auto moment = [&](int ADate, int ATime) {
                return QStringLiteral("'%1 %2'").arg(provider->GetFieldValue(ADate).toString(),
                                                     provider->GetFieldValue(ATime).toString());
            };
            conn.ExecuteNonQuery(QStringLiteral(
                "INSERT INTO T_Event (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_DeletedFlag, "
                "C_AttachmentFlag, C_HasSpecialItem, C_Subject, C_Location, C_StartTime, C_EndTime, C_AllDayFlag, "
                "C_Priority, C_RemindType, C_RecurrencePattern, C_CalendarID, C_Workdays, C_FirstDayOfWeek, "
                "C_Folders) VALUES (GEN_ID(G_Event_ID, 1), 0, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, "
                "UUID_TO_CHAR(GEN_UUID()), 0, 0, 0, %1, %2, %3, %4, 0, 2, 0, 0, 1, 31, 1, '%5')")
                                     .arg(text(0), text(1), moment(2, 3), moment(4, 5))
                                     .arg(folderID));
            conn.ExecuteNonQuery(QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) "
                                                "VALUES (2, GEN_ID(G_Event_ID, 0), %1)")
                                     .arg(folderID));
        }
        transaction.Commit();
        AState.PauseTiming();
        CloseAndRemoveFile();
        AState.ResumeTiming();
    }
    AState.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ImportCSV)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_BareInsertsOfTheRows)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv, RegisterBenchDataFileLibraries, FinalizeBenchDataFileLibraries);
}
