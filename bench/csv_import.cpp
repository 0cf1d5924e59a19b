// Importing CSV rows of events (subject, place, start and end, a folder) into a new data file of the current
// generation through the import engine (each record through its mapper in a save point, its folder link, one
// transaction), beside bare fbclient INSERTs of the same rows and their folder links, prepared once with bound
// parameters, in one transaction. The file is read before the clock runs in both. 100,000 rows, and 10,000 for a
// quick look on a loaded machine.
#include "BenchApplication.h"
#include "BenchBareAttachment.h"
#include "BenchEventsCSV.h"
#include "CSVFileReader.h"
#include "Event.h"
#include "ImportFieldMatchRule.h"
#include "ImportInfoHelper.h"
#include "Importer.h"
#include "InfoTypeMgr.h"
#include "KdDBFileBase.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <stdexcept>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString CSVFile(int ARows) { return EventsCSVFile(Folder().path(), ARows); }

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
    {"C_Subject", "Subject"},         {"C_Location", "Location"},   {"StartTime_Date", "Start Date"},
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

// Bare fbclient on the same kind of file: an attachment of its own, one INSERT per table prepared once, every
// cell bound as a text parameter (the server converts the dates), the new key taken by RETURNING.
class TBareEventInserts : public TBenchBareAttachment {
public:
    explicit TBareEventInserts(const QString& APath) : TBenchBareAttachment(APath)
    {
        Begin();
        FEvent = Prepare("INSERT INTO T_Event (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, "
                         "C_DeletedFlag, C_AttachmentFlag, C_HasSpecialItem, C_Subject, C_Location, C_StartTime, "
                         "C_EndTime, C_AllDayFlag, C_Priority, C_RemindType, C_RecurrencePattern, C_CalendarID, "
                         "C_Workdays, C_FirstDayOfWeek, C_Folders) VALUES (GEN_ID(G_Event_ID, 1), 0, "
                         "CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, UUID_TO_CHAR(GEN_UUID()), 0, 0, 0, ?, ?, ?, ?, 0, 2, "
                         "0, 0, 1, 31, 1, ?) RETURNING C_ID");
        FLink = Prepare("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (2, ?, ?)");
        FEventParams = Describe(FEvent, 5);
        FLinkParams = Describe(FLink, 2);
        FKeyRow = Allocate(1);
        FKeyRow->sqld = 1;
        FKeyRow->sqlvar[0].sqltype = SQL_LONG + 1;
        FKeyRow->sqlvar[0].sqllen = sizeof(ISC_LONG);
        FKeyRow->sqlvar[0].sqldata = reinterpret_cast<char*>(&FKey);
        FKeyRow->sqlvar[0].sqlind = &FKeyNull;
        Commit();
    }
    ~TBareEventInserts()
    {
        for (isc_stmt_handle* s : {&FEvent, &FLink})
            isc_dsql_free_statement(FStatus, s, DSQL_drop);
        for (XSQLDA* area : {FEventParams, FLinkParams, FKeyRow})
            std::free(area);
    }
    // Subject, location, start, end: the row's texts as read from the file.
    void Insert(const QByteArray& ASubject, const QByteArray& ALocation, const QByteArray& AStart,
                const QByteArray& AEnd, const QByteArray& AFolderID)
    {
        Bind(FEventParams, {&ASubject, &ALocation, &AStart, &AEnd, &AFolderID});
        Check(isc_dsql_execute2(FStatus, &FTr, &FEvent, SQLDA_VERSION1, FEventParams, FKeyRow));
        const QByteArray key = QByteArray::number(FKey);
        Bind(FLinkParams, {&key, &AFolderID});
        Check(isc_dsql_execute(FStatus, &FTr, &FLink, SQLDA_VERSION1, FLinkParams));
    }

private:
    static XSQLDA* Allocate(int ACount)
    {
        auto* area = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(ACount)));
        area->version = SQLDA_VERSION1;
        area->sqln = short(ACount);
        return area;
    }
    // The parameters as described once; each is then bound as text in the parameter's character set.
    XSQLDA* Describe(isc_stmt_handle& AStatement, int ACount)
    {
        XSQLDA* area = Allocate(ACount);
        Check(isc_dsql_describe_bind(FStatus, &AStatement, SQLDA_VERSION1, area));
        for (int i = 0; i < ACount; ++i) {
            XSQLVAR& var = area->sqlvar[i];
            if ((var.sqltype & ~1) != SQL_TEXT && (var.sqltype & ~1) != SQL_VARYING)
                var.sqlsubtype = 0;
            var.sqltype = SQL_TEXT;
            var.sqlscale = 0;
        }
        return area;
    }
    static void Bind(XSQLDA* AArea, std::initializer_list<const QByteArray*> AValues)
    {
        int i = 0;
        for (const QByteArray* value : AValues) {
            XSQLVAR& var = AArea->sqlvar[i++];
            var.sqllen = short(value->size());
            var.sqldata = const_cast<char*>(value->constData());
        }
    }
    isc_stmt_handle FEvent = 0, FLink = 0;
    XSQLDA* FEventParams = nullptr;
    XSQLDA* FLinkParams = nullptr;
    XSQLDA* FKeyRow = nullptr;
    ISC_LONG FKey = 0;
    short FKeyNull = 0;
};

void BM_BareInsertsOfTheRows(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    for (auto _ : AState) {
        AState.PauseTiming();
        OpenNewFile();
        const IImportDataProviderPtr provider = TCSVFileReader::Create(CSVFile(rows));
        const QByteArray folderID = QByteArray::number(TInfoTypeMgr::Sole()->GetDefaultFolderID(2));
        const QString path = TKdDBFileBase::Sole().FilePathName();
        TKdDBFileBase::Sole().TempClose();
        {
            TBareEventInserts bare(path);
            AState.ResumeTiming();
            bare.Begin();
            for (provider->First(); !provider->Eof(); provider->Next()) {
                const auto text = [&](int AIndex) { return provider->GetFieldValue(AIndex).toString().toUtf8(); };
                bare.Insert(text(0), text(1), text(2) + ' ' + text(3), text(4) + ' ' + text(5), folderID);
            }
            bare.Commit();
            AState.PauseTiming();
        }
        QFile::remove(path);
        AState.ResumeTiming();
    }
    AState.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ImportCSV)->Arg(10000)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_BareInsertsOfTheRows)->Arg(10000)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv, RegisterBenchDataFileLibraries, FinalizeBenchDataFileLibraries);
}
