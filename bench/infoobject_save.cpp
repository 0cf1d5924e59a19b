// Saving an info object (a task of the current data-file generation) with two folder links and one stored
// attachment of 4 KiB through the info-object mapper, one save per transaction and a hundred in one, beside the
// same rows written with bare fbclient statements prepared once (the task row, two link rows, the attachment row
// with its blob, the keys from the same generators). The ratio is what the record layer adds. Real time, so the
// waits for the disk count.
#include "BenchApplication.h"
#include "BenchBareAttachment.h"
#include "InfoObjectMapperBase.h"
#include "InfoTypeRegistry.h"
#include "KdDBFileBase.h"
#include "KdInfoTypeGUIDs.h"
#include "qxAttachmentListEx.h"
#include "qxFIBDB.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <stdexcept>

namespace {

// The record class whose saves are timed. It adds no behaviour of its own: the meta class names
// the table and the columns for name, order and parent, InitNew gives starting values, and main
// ties the class to TInfoObjectMapper, which does the writing.
class TBenchTask : public TInfoObject {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TInfoObjectMeta {
    public:
        using TInfoObjectMeta::TInfoObjectMeta;
        QString GetTableNameWithoutPrefix() const override { return QStringLiteral("Task"); }
        QString GetNameFieldName() const override { return QStringLiteral("C_Subject"); }
        QString GetOrderFieldName() const override { return QStringLiteral("C_Order"); }
        QString GetParentIDFieldName() const override { return QStringLiteral("C_ParentID"); }
        QString InfoTypeGUID() const override { return QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[2]); }
    };

protected:
    // The base class initialises first, then these columns get the values that the bare INSERT in
    // TBareTasks writes as literals: 0 for the ten flags and counters, 1 for the calendar. Change
    // one side and the other must follow, or the two benchmarks no longer store the same row.
    void InitNew() override
    {
        TInfoObject::InitNew();
        for (const char* column :
             {"C_EndTimeIsNull", "C_AllDayFlag", "C_State", "C_CompletedFlag", "C_CompletionPercent", "C_RemindType",
              "C_RecurrencePattern", "C_RecurrenceOnCompletionTime", "C_Workdays", "C_FirstDayOfWeek"})
            FieldByName(QString::fromLatin1(column)).SetAsInteger(0);
        FieldByName(QStringLiteral("C_CalendarID")).SetAsInteger(1);
    }
};
QX_DEFINE_DOMAIN_CLASS(TBenchTask, TInfoObject)

QTemporaryDir& Folder()
{
    // Made on first use and destroyed at program exit, which removes the directory along with the
    // data files left in it.
    static QTemporaryDir dir;
    return dir;
}

const QByteArray& AttachedBytes()
{
    static const QByteArray bytes(4096, 'a');
    return bytes;
}

QString AttachedFile()
{
    // Written on the first call and reused by every later save. A short write counts as a failure,
    // just like a file that cannot be opened.
    static QString path;
    if (path.isEmpty()) {
        path = Folder().filePath(QStringLiteral("attached.bin"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(AttachedBytes()) != AttachedBytes().size())
            throw std::runtime_error("cannot write the attachment file");
    }
    return path;
}

// A new data file, open, with a second task folder (key 12) beside the default one (3).
QString OpenNewFile()
{
    // The clock in the name gives each run of a benchmark function its own file, so rows from an
    // earlier run do not weigh on a later one.
    const QString path = Folder().filePath(QStringLiteral("bench%1.tcfw").arg(QDateTime::currentMSecsSinceEpoch()));
    TKdDBFileBase::Sole().New(path, QString());
    TKdDBFileBase::Sole().Conn()->ExecuteNonQueryInTrans(QStringLiteral(
        "INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_InfoTypeID, C_Order, C_Name, "
        "C_IsDefault) VALUES (12, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, '{00000000-0000-0000-0000-000000000012}', 3, "
        "12, 'Work', 0)"));
    return path;
}

// Builds one task in memory and stores it with the final Save; the folder links and the attachment
// list have to be set before that. Folder 12 is the row OpenNewFile inserted.
void SaveOneTask(int AIndex)
{
    TDomainPtr<TBenchTask> task = TDomainObject::Create<TBenchTask>();
    task->SetName(QStringLiteral("task %1").arg(AIndex));
    task->Folders().Add(3, QStringLiteral("Default Group"), true);
    task->Folders().Add(12, QStringLiteral("Work"), false);
    TqxAttachmentListEx list;
    list.Add(AttachedFile());
    task->SetAttachments(list.AsString());
    task->Save();
}

void BM_InfoObjectSave(benchmark::State& AState)
{
    const int perTransaction = int(AState.range(0));
    OpenNewFile();
    TqxConnectionBase& conn = *TKdDBFileBase::Sole().Conn();
    // Runs on across iterations, so names do not repeat within a file: at 100 per transaction the
    // first iteration saves task 1 to task 100, the second task 101 to task 200.
    int i = 0;
    for (auto _ : AState) {
        if (perTransaction == 1) {
            SaveOneTask(++i);
            continue;
        }
        // One outer transaction spans the whole batch, and its commit falls inside the timed loop,
        // so its cost is spread over perTransaction saves.
        TqxTransaction transaction(conn);
        for (int n = 0; n < perTransaction; ++n)
            SaveOneTask(++i);
        transaction.Commit();
    }
    TKdDBFileBase::Sole().TempClose();
    // Counts tasks, not iterations: 5 iterations of 100 report 500 items, which keeps the rates of
    // both arguments comparable.
    AState.SetItemsProcessed(AState.iterations() * perTransaction);
}

// Bare fbclient on the same kind of file: an attachment of its own, statements prepared once.
class TBareTasks : public TBenchBareAttachment {
public:
    // Preparing needs a running transaction, hence Begin and Commit around the set-up. The
    // prepared statements outlive that commit, so Insert can execute them in any later
    // transaction.
    explicit TBareTasks(const QString& APath) : TBenchBareAttachment(APath)
    {
        Begin();
        // RDB$DATABASE holds exactly one row, so a single fetch brings both new keys.
        FKeys = Prepare("SELECT GEN_ID(G_Task_ID, 1), GEN_ID(G_Attachment_ID, 1) FROM RDB$DATABASE");
        // Takes the task key twice, as C_ID and as C_Order; the factor 1E0 turns the order into a
        // double.
        FTask = Prepare(
            "INSERT INTO T_Task (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_Order, "
            "C_DeletedFlag, C_AttachmentFlag, C_EndTimeIsNull, C_AllDayFlag, C_Priority, C_State, C_CompletedFlag, "
            "C_CompletionPercent, C_RemindType, C_RecurrencePattern, C_RecurrenceOnCompletionTime, C_CalendarID, "
            "C_Workdays, C_FirstDayOfWeek, C_Subject, C_Folders, C_Attachments) VALUES (?, 0, CURRENT_TIMESTAMP, "
            "CURRENT_TIMESTAMP, UUID_TO_CHAR(GEN_UUID()), ? * 1E0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, "
            "'task', '3,12', 'attached.bin')");
        FLink = Prepare("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (3, ?, ?)");
        FAttachment = Prepare("INSERT INTO T_Attachment (C_ID, C_InfoTypeID, C_InfoID, C_Data) VALUES (?, 3, ?, ?)");
        FKeyRow = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(2)));
        FKeyRow->version = SQLDA_VERSION1;
        FKeyRow->sqln = 2;
        Check(isc_dsql_describe(FStatus, &FKeys, SQLDA_VERSION1, FKeyRow));
        for (int c = 0; c < 2; ++c) {
            // Overrides the described type so that both keys arrive as 64-bit integers; the added
            // 1 marks the column as nullable, which makes the client use sqlind. The pointers lead
            // into this object's own arrays, so it must stay where it was built.
            FKeyRow->sqlvar[c].sqltype = SQL_INT64 + 1;
            FKeyRow->sqlvar[c].sqllen = sizeof(ISC_INT64);
            FKeyRow->sqlvar[c].sqldata = reinterpret_cast<char*>(&FKeyValues[c]);
            FKeyRow->sqlvar[c].sqlind = &FKeyNulls[c];
        }
        // Room for three parameters, the most any statement here takes: the attachment row has two
        // integers and a blob.
        FParams = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(3)));
        FParams->version = SQLDA_VERSION1;
        Commit();
    }
    // Runs before the base class destructor, so the statements are dropped while the base's
    // members are still alive.
    ~TBareTasks()
    {
        for (isc_stmt_handle* s : {&FKeys, &FTask, &FLink, &FAttachment})
            isc_dsql_free_statement(FStatus, s, DSQL_drop);
        std::free(FKeyRow);
        std::free(FParams);
    }
    // Writes one task with its links and attachment inside the transaction the caller has begun.
    // With task key 7 the rows are task 7 with order 7, links from 7 to folders 3 and 12, and an
    // attachment pointing to 7.
    void Insert()
    {
        Check(isc_dsql_execute(FStatus, &FTr, &FKeys, SQLDA_VERSION1, nullptr));
        if (isc_dsql_fetch(FStatus, &FKeys, SQLDA_VERSION1, FKeyRow) != 0)
            throw std::runtime_error("no keys");
        // Closes the cursor but keeps the statement prepared. With the cursor left open, the next
        // Insert could not execute it again.
        Check(isc_dsql_free_statement(FStatus, &FKeys, DSQL_close));
        // The parameters are bound as 32-bit integers, so the keys must not exceed 2147483647; in
        // a newly made file they start low.
        const ISC_LONG task = ISC_LONG(FKeyValues[0]);
        const ISC_LONG attachment = ISC_LONG(FKeyValues[1]);
        Execute(FTask, {task, task});
        Execute(FLink, {task, 3});
        Execute(FLink, {task, 12});
        // The blob is created, filled and closed first, because the attachment row stores only the
        // id that isc_create_blob2 puts here. Both steps use the same transaction.
        ISC_QUAD blob{};
        isc_blob_handle handle = 0;
        Check(isc_create_blob2(FStatus, &FDb, &FTr, &handle, &blob, 0, nullptr));
        // A segment's length is an unsigned short, so one call can carry at most 65535 bytes; the
        // 4096 here fit.
        Check(isc_put_segment(FStatus, &handle, static_cast<unsigned short>(AttachedBytes().size()),
                              AttachedBytes().constData()));
        Check(isc_close_blob(FStatus, &handle));
        Execute(FAttachment, {attachment, task}, &blob);
    }

private:
    // Integer parameters in order, then the blob when given.
    void Execute(isc_stmt_handle& AStatement, std::initializer_list<ISC_LONG> AIntegers, ISC_QUAD* ABlob = nullptr)
    {
        FParams->sqln = 3;
        // All statements share FParams, so it is described afresh on each call to set the
        // parameter count and types for this one. Integers and blob together must match the
        // statement's placeholders and not exceed three.
        Check(isc_dsql_describe_bind(FStatus, &AStatement, SQLDA_VERSION1, FParams));
        int i = 0;
        for (ISC_LONG value : AIntegers) {
            FIntegers[i] = value;
            XSQLVAR& var = FParams->sqlvar[i];
            var.sqltype = SQL_LONG + 1;
            var.sqllen = sizeof(ISC_LONG);
            var.sqlscale = 0;
            var.sqldata = reinterpret_cast<char*>(&FIntegers[i]);
            var.sqlind = &FNulls[i];
            ++i;
        }
        // The index has moved past the integers, so for the attachment row the blob id lands in
        // slot 2, the third placeholder. What is bound is the id, not the content.
        if (ABlob) {
            XSQLVAR& var = FParams->sqlvar[i];
            var.sqltype = SQL_BLOB + 1;
            var.sqldata = reinterpret_cast<char*>(ABlob);
            var.sqlind = &FNulls[i];
        }
        Check(isc_dsql_execute(FStatus, &FTr, &AStatement, SQLDA_VERSION1, FParams));
    }
    isc_stmt_handle FKeys = 0, FTask = 0, FLink = 0, FAttachment = 0;
    XSQLDA* FKeyRow = nullptr;
    XSQLDA* FParams = nullptr;
    ISC_INT64 FKeyValues[2]{};
    short FKeyNulls[2]{};
    ISC_LONG FIntegers[3]{};
    // Stays zero throughout, so no parameter is ever sent as null.
    short FNulls[3]{};
};

void BM_BareInfoObjectInserts(benchmark::State& AState)
{
    const int perTransaction = int(AState.range(0));
    const QString path = OpenNewFile();
    // OpenNewFile is used for the tables and the second folder; the program's own connection is
    // closed before the bare attachment opens the file.
    TKdDBFileBase::Sole().TempClose();
    TBareTasks bare(path);
    for (auto _ : AState) {
        bare.Begin();
        for (int n = 0; n < perTransaction; ++n)
            bare.Insert();
        bare.Commit();
    }
    AState.SetItemsProcessed(AState.iterations() * perTransaction);
}

// The argument is the number of tasks per transaction. The time shown is per iteration, so at 100
// it covers a hundred tasks; compare items per second across arguments.
BENCHMARK(BM_InfoObjectSave)->Arg(1)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareInfoObjectInserts)->Arg(1)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(
        argc, argv,
        [] {
            RegisterBenchDataFileLibraries();
            // The mapper can only be found for TBenchTask once both registrations are made: the
            // info type itself, then the mapper class that saves it.
            TInfoTypeRegistry::RegisterInfoType(AsInfoClass(TBenchTask::ClassType()));
            TMapperRegistry::RegisterMapperClass(TBenchTask::ClassType(),
                                                 TMapperRegistry::MapperClass<TInfoObjectMapper>());
        },
        FinalizeBenchDataFileLibraries);
}
