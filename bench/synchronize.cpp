// The synchroniser's cost on 10,000 changed notes: applying them on the receiving side (inside the run's
// transaction, rolled back after each round) beside the bare SELECT of those rows and bare INSERTs of them, and the
// JSON data-set object encoded and decoded beside bare QJsonDocument calls. items_per_second is rows.

#include "BenchApplication.h"
#include "KdDBSynchronizer.h"
#include "KdFirebirdDBFile.h"
#include "qxDataSet.h"
#include "qxFIBDB.h"
#include "qxFormat.h"
#include "qxTransaction.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>
#include <optional>

namespace {

// Sets how many notes the fixture puts into A and also scales each SetItemsProcessed call, so the
// reported rates stay rows per second when it is changed.
constexpr int RowCount = 10000;

// A data file of the current generation on its own connection, with every right.
class TBenchSyncFile : public TKdDBSyncFile {
public:
    explicit TBenchSyncFile(const QString& APath) : FPath(APath)
    {
        // Each object opens its path on a connection of its own instead of through
        // TKdDBFileBase::Sole(), which lets A and B be open side by side.
        FConn.Open(APath, QStringLiteral("SYSDBA"), QString());
    }
    ~TBenchSyncFile() override { FConn.Close(); }
    TqxConnectionBase& Conn() override { return FConn; }
    // Read from the file on each call, so the new GUID the fixture writes into B after opening it
    // is the one handed out.
    QString GUID() override
    {
        return FConn.ExecuteReader("SELECT C_GUID FROM T_Common")->Fields()[0].AsString().trimmed();
    }
    int Timezone() override { return 0; }
    QString Password() override { return {}; }
    QString FileName() override { return QFileInfo(FPath).fileName(); }
    int LoginUserID() override { return 1; }
    bool MayChange(bool, int) override { return true; }
    // Takes the first row without testing for an empty result: the file must hold a default folder
    // for the type asked for. The fixture asks for type 6, the one its note links are stored
    // under.
    int DefaultFolderID(int AInfoTypeID) override
    {
        return FConn
            .ExecuteReader(Format("SELECT C_ID FROM T_Folder WHERE C_InfoTypeID=%d AND C_IsDefault=1", {AInfoTypeID}))
            ->Fields()[0]
            .AsInteger();
    }
    int NextID(const QString& ATableName) override { return TKdFirebirdDBFile::NextID(FConn, ATableName); }
    TDateTime AdjustedCreationTime(TDateTime ANow) override { return ANow; }
    void UpdateLastSyncTime() override {}

private:
    QString FPath;
    TqxFIBConnection FConn;
};

// Two new files, A with RowCount notes in the default folder, B without; and A's packet of them.
struct TFixture {
    // Declared before A and B because members are destroyed in reverse order: the connections go
    // before the directory and the files in it.
    QTemporaryDir Dir;
    std::unique_ptr<TBenchSyncFile> A, B;
    QString Packet;
    QJsonObject DataSet;
    QString DataSetText;

    TFixture()
    {
        const QString pathA = Dir.filePath("a.tcfw");
        const QString pathB = Dir.filePath("b.tcfw");
        // The new file is closed before it is copied, so the copy is taken from a file this
        // program no longer holds open.
        TKdDBFileBase::Sole().New(pathA, QString());
        TKdDBFileBase::Sole().TempClose();
        QFile::copy(pathA, pathB);
        A = std::make_unique<TBenchSyncFile>(pathA);
        B = std::make_unique<TBenchSyncFile>(pathB);
        // B is a byte copy and so starts with A's GUID; a fresh one makes the two distinct files
        // to the synchroniser. It is written in braces and upper case.
        B->Conn().ExecuteNonQueryInTrans(
            Format("UPDATE T_Common SET C_GUID = '%s'", {QUuid::createUuid().toString(QUuid::WithBraces).toUpper()}));
        // The loop runs inside the database as one statement, so filling A needs no round trip per
        // note. Each pass draws an ID from G_Note_ID and uses it for the note, its folder link and
        // its texts: ID 7 gives 'note 7'. The two %d take RowCount and the default folder.
        A->Conn().ExecuteNonQueryInTrans(Format(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE k INTEGER; BEGIN WHILE (i < %d) DO BEGIN "
            "k = GEN_ID(G_Note_ID, 1); INSERT INTO T_Note (C_ID, C_Private, C_CreationTime, C_LastModificationTime, "
            "C_GUID, C_DeletedFlag, C_AttachmentFlag, C_Priority, C_Title, C_ContentPlainText) VALUES (:k, 0, "
            "CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, '{' || UUID_TO_CHAR(GEN_UUID()) || '}', 0, 0, 2, 'note ' || :k, 'text of note ' "
            "|| :k); INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (6, :k, %d); i = i + 1; "
            "END END",
            {RowCount, A->DefaultFolderID(6)}));
        // Must follow both the new GUID and the inserts: the sender is given B's device info and
        // reads the notes from A.
        TKdDBSynchronizer sender(nullptr, {}, TSynchronizeDirection::Bidirectional,
                                 TKdDBSynchronizer::GetLocalDeviceInfoJSON(A->GUID(), *B), false, nullptr, nullptr, *A);
        Packet = sender.BuildPacket(TSyncStep::Note);
        // The data set is the packet's "Updated" object. It is encoded again by itself, so the
        // decoding benchmarks parse only the rows and not the rest of the packet.
        DataSet = QJsonDocument::fromJson(Packet.toUtf8()).object().value("Updated").toObject();
        DataSetText = TKdDBSynchronizer::GetJSONAsString(DataSet);
    }
};

// Built on the first call and shared by the benchmarks. They call it before their timed loops, so
// the filling is not measured, and they must leave both files as they found them.
TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

// Stands in for the transport: the message's name goes into Hint and its body into StringValue.
TRemoteResource Message(const QString& AName, const QString& AText)
{
    TRemoteResource resource;
    resource.Hint = AName;
    resource.StringValue = AText;
    return resource;
}

// B applies A's packet: a lookup by GUID (on the file's index of T_Note.C_GUID), an insert and a folder link per row.
void BM_SyncApplyChangedRows(benchmark::State& AState)
{
    TFixture& f = Fixture();
    for (auto _ : AState) {
        QString status;
        // A new receiver for each round, since the cancelled one has ended its run; making it is
        // part of the measured time.
        TKdDBSynchronizer receiver(
            nullptr, {}, TSynchronizeDirection::Bidirectional,
            TKdDBSynchronizer::GetLocalDeviceInfoJSON(f.B->GUID(), *f.A), true,
            [&status](const QString& AStatus, bool) { status = AStatus; }, nullptr, *f.B);
        receiver.Synchronize();
        // The time message goes in after Synchronize and before the notes, with the same value for
        // both directions.
        TRemoteResource time = Message("SyncTime", R"({"LocalToRemote":46000,"RemoteToLocal":46000})");
        receiver.ResourceReceived(time);
        TRemoteResource packet = Message("T_Note", f.Packet);
        receiver.ResourceReceived(packet);
        // A run that has stopped by now did not take the packet. The last status text becomes the
        // benchmark's error, so a failed round is not reported as a fast one.
        if (!receiver.Synchronizing()) {
            AState.SkipWithError(status.toUtf8().constData());
            break;
        }
        AState.PauseTiming();
        // Ends the run untimed and drops its changes, leaving B without the notes for the next
        // user of the fixture.
        receiver.Cancel();
        AState.ResumeTiming();
    }
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

// A builds the packet: the query of the changed rows and their JSON text.
void BM_SyncBuildPacket(benchmark::State& AState)
{
    TFixture& f = Fixture();
    // Made once outside the loop, so only BuildPacket is timed.
    TKdDBSynchronizer sender(nullptr, {}, TSynchronizeDirection::Bidirectional,
                             TKdDBSynchronizer::GetLocalDeviceInfoJSON(f.A->GUID(), *f.B), false, nullptr, nullptr,
                             *f.A);
    for (auto _ : AState)
        benchmark::DoNotOptimize(sender.BuildPacket(TSyncStep::Note));
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

// The same rows read with a bare SELECT, every column touched.
void BM_BareSelectOfTheRows(benchmark::State& AState)
{
    TFixture& f = Fixture();
    for (auto _ : AState) {
        int cells = 0;
        // Testing each field for null touches every cell, and the count is kept so the reads
        // cannot be optimised away.
        for (IDataSetSourcePtr rows = f.A->Conn().ExecuteReader("SELECT * FROM T_Note"); !rows->Eof(); rows->Next())
            for (int i = 0; i < rows->FieldCount(); ++i)
                cells += rows->Fields()[i].IsNull() ? 0 : 1;
        benchmark::DoNotOptimize(cells);
    }
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

// The same rows written into B with bare INSERTs, rolled back after each round.
void BM_BareInsertOfTheRows(benchmark::State& AState)
{
    TFixture& f = Fixture();
    TqxConnectionBase& conn = f.B->Conn();
    for (auto _ : AState) {
        // Held in an optional so that reset can end it, uncommitted, while the clock is paused.
        // The rollback matters: each round inserts the same IDs, 100001 to 110000.
        std::optional<TqxTransaction> transaction(std::in_place, conn);
        for (int i = 1; i <= RowCount; ++i)
            conn.ExecuteNonQuery(Format(
                "INSERT INTO T_Note (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_DeletedFlag, "
                "C_AttachmentFlag, C_Priority, C_Title, C_ContentPlainText) VALUES (%d, 0, CURRENT_TIMESTAMP, "
                "CURRENT_TIMESTAMP, '{' || UUID_TO_CHAR(GEN_UUID()) || '}', 0, 0, 2, 'note %d', 'text of note %d')",
                {100000 + i, i, i}));
        AState.PauseTiming();
        transaction.reset();
        AState.ResumeTiming();
    }
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

// Encoding: the rows as a data-set object and its text, beside the text of the same object alone.
void BM_EncodeDataSet(benchmark::State& AState)
{
    TFixture& f = Fixture();
    // The rows are fetched before the loop, so no query time is counted; First rewinds them for
    // each round.
    const IDataSetSourcePtr rows = f.A->Conn().ExecuteOffline("SELECT * FROM T_Note");
    for (auto _ : AState) {
        rows->First();
        benchmark::DoNotOptimize(TKdDBSynchronizer::GetJSONAsString(TKdDBSynchronizer::DataSetToJSON(rows->DataSet())));
    }
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

void BM_BareJsonToText(benchmark::State& AState)
{
    TFixture& f = Fixture();
    for (auto _ : AState)
        benchmark::DoNotOptimize(QJsonDocument(f.DataSet).toJson(QJsonDocument::Compact));
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

// Decoding: the text parsed and every cell read by column name, beside the bare parse.
void BM_DecodeDataSet(benchmark::State& AState)
{
    TFixture& f = Fixture();
    for (auto _ : AState) {
        const QJsonObject object = QJsonDocument::fromJson(f.DataSetText.toUtf8()).object();
        // The column names are read once from "Fields"; each row in "Data" is a plain array of
        // cells, looked up through them.
        const TJSONDataSetFields fields(object.value("Fields").toArray());
        qsizetype length = 0;
        for (const QJsonValue& row : object.value("Data").toArray()) {
            const QJsonArray cells = row.toArray();
            for (const QString& name : fields.FieldNames())
                length += fields.GetStrValue(name, cells).size();
        }
        benchmark::DoNotOptimize(length);
    }
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

// Includes the same UTF-8 conversion as the decoding benchmark, so the difference between them is
// the cell reading.
void BM_BareJsonParse(benchmark::State& AState)
{
    TFixture& f = Fixture();
    for (auto _ : AState)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(f.DataSetText.toUtf8()));
    AState.SetItemsProcessed(AState.iterations() * RowCount);
}

// Held to a single round, while the benchmarks below let the library choose their number.
BENCHMARK(BM_SyncApplyChangedRows)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncBuildPacket)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelectOfTheRows)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareInsertOfTheRows)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeDataSet)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonToText)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDataSet)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonParse)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv, RegisterBenchDataFileLibraries, [] {
        // The static fixture outlives main, so its connections are closed here, before the
        // libraries they use are finalised.
        Fixture().A.reset();
        Fixture().B.reset();
        FinalizeBenchDataFileLibraries();
    });
}
