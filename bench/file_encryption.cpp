// Enciphering and deciphering a 200 MB data file with the layout this system writes (header only, and with its
// content), each through a new file renamed over the old one, beside a plain copy of the same file; and the
// automatic backup at close (rotating the generations, then copying) beside the plain copy. Throughput in MB/s of
// the file's size; real time, so the waits for the disk count.
#include "BenchApplication.h"
#include "KdDBFileEncryption.h"
#include "KdDBFileMgr.h"
#include "Options.h"
#include "qxFbClient.h"
#include "qxFileUtils.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr qint64 FileSize = 200LL * 1000 * 1000;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The header pages of a new Firebird file followed by page-like content up to 200 MB, made once.
QString BigFile()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    const QString small = Folder().filePath(QStringLiteral("small.fdb"));
    TFbDatabase::CreateDatabase(small, QStringLiteral("SYSDBA"), QString(), 8192);
    QFile in(small);
    in.open(QIODevice::ReadOnly);
    const QByteArray head = in.readAll();
    path = Folder().filePath(QStringLiteral("big.tcfw"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(head);
    QByteArray page(8192, '\0');
    for (int i = 0; i < page.size(); i += 7)
        page[i] = char(i * 31);
    for (qint64 written = head.size(); written < FileSize; written += page.size())
        out.write(page);
    return path;
}

void SetBytes(benchmark::State& AState) { AState.SetBytesProcessed(int64_t(AState.iterations()) * FileSize); }

void BM_PlainCopy(benchmark::State& AState)
{
    const QString source = BigFile();
    const QString target = Folder().filePath(QStringLiteral("copy.tcfw"));
    for (auto _ : AState)
        TFileUtils::CopyFileOver(source, target);
    SetBytes(AState);
}

void BM_Encipher(benchmark::State& AState)
{
    const bool content = AState.range(0) != 0;
    const QString file = BigFile();
    for (auto _ : AState) {
        TKdDBFileEncryption3::Encrypt(file, {}, content);
        AState.PauseTiming();
        TKdDBFileEncryption3::Decrypt(file, {});
        AState.ResumeTiming();
    }
    SetBytes(AState);
}

void BM_Decipher(benchmark::State& AState)
{
    const bool content = AState.range(0) != 0;
    const QString file = BigFile();
    for (auto _ : AState) {
        AState.PauseTiming();
        TKdDBFileEncryption3::Encrypt(file, {}, content);
        AState.ResumeTiming();
        TKdDBFileEncryption3::Decrypt(file, {});
    }
    SetBytes(AState);
}

void BM_AutoBackup(benchmark::State& AState)
{
    TOptions::Sole().SetAutoBackupPath(Folder().filePath(QStringLiteral("auto/")));
    const QString file = BigFile();
    for (auto _ : AState)
        TKdDBFileMgr::AutoBackup(file, QString());
    SetBytes(AState);
}

}  // namespace

BENCHMARK(BM_PlainCopy)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encipher)->Arg(0)->Arg(1)->ArgName("content")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decipher)->Arg(0)->Arg(1)->ArgName("content")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoBackup)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(
        argc, argv,
        [] {
            RegisterFoundation();
            RegisterPersistence();
            RegisterRecords();
        },
        [] {
            FinalizeRecords();
            FinalizePersistence();
        });
}
