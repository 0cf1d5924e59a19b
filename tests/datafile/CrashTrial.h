#pragma once
// Crash trials: a helper process works on files through the program's own code and is killed with SIGKILL after a
// given time; afterwards every file it was writing must open and hold the state before a run or the state after
// it, never a mix, and the original of a copy must be as it was. The operations: backup and restore (the data-file
// helper, the test generation), encipher at close (the same), the upgrade of an older file, the CSV import and the
// synchronisation (the exchange helper, the current generation). Used by the bounded test and the long run in bench/.

#include "CrashTrialFiles.h"
#include "KdDBFileEncryption.h"
#include "qxFIBDB.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <vector>

namespace CrashTrial {

// The first column of the first row of ASql in a closed file (deciphered on a copy first); -1 when the file does
// not open, with the reason in AWhy.
inline int CountIn(const QString& APath, const QString& ASql, QString* AWhy = nullptr)
{
    const QString probe = APath + QStringLiteral(".probe");
    QFile::remove(probe);
    if (QFile source(APath); !source.copy(probe)) {
        if (AWhy)
            *AWhy = source.errorString();
        return -1;
    }
    int count = -1;
    try {
        TKdDBFileEncryptionFacade::Decrypt(probe, QStringLiteral("pw"));
        TqxFIBConnection conn;
        conn.Open(probe, QStringLiteral("SYSDBA"), QString());
        count = conn.ExecuteReader(ASql)->Fields()[0].AsInteger();
        conn.Close();
    } catch (const Exception& e) {
        if (AWhy)
            *AWhy = e.Message();
        count = -1;
    }
    QFile::remove(probe);
    return count;
}

// The records a closed file of the test generation holds.
inline int RecordsIn(const QString& APath, QString* AWhy = nullptr)
{
    return CountIn(APath, QStringLiteral("SELECT COUNT(*) FROM T_EventLabel"), AWhy);
}

inline QByteArray DigestOf(const QString& APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Runs the helper with the arguments until it has worked AWorkMs after saying "ready", then kills it (AWorkMs -1:
// until it ends by itself). Answers the last number it reported with "committed <n>" or "done <n>", or -1 when it
// never got ready or failed on its own.
inline int RunAndKill(const QString& AHelper, const QStringList& AArguments, int AWorkMs, QString& AOutput)
{
    // The embedded engine keeps its lock tables in shared memory under FIREBIRD_LOCK. A helper killed while it holds
    // one of their mutexes would leave every other engine on the machine waiting for ever, so it gets tables of its
    // own; it never shares a data file with another process (the checks below open copies). Its settings go to a
    // home of its own too.
    const QTemporaryDir lockFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder.path());
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(QLatin1String(name), lockFolder.path() + QLatin1Char('/') + QLatin1String(name));
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(AHelper, AArguments);
    QByteArray output;
    while (!output.contains("ready\n") && helper.state() != QProcess::NotRunning && helper.waitForReadyRead(120000))
        output += helper.readAll();
    if (AWorkMs < 0 && output.contains("ready\n"))
        helper.waitForFinished(600000);
    if (!output.contains("ready\n") || AWorkMs < 0) {
        AOutput = QString::fromUtf8(output + helper.readAll());
        helper.kill();
        helper.waitForFinished();
        return output.contains("ready\n") && helper.exitCode() == 0 ? 0 : -1;
    }
    QThread::msleep(AWorkMs);
    helper.kill();
    helper.waitForFinished();
    output += helper.readAll();
    AOutput = QString::fromUtf8(output);
    if (output.contains("error") || output.contains("usage"))
        return -1;
    qsizetype at = output.lastIndexOf("committed ");
    qsizetype length = 10;
    if (const qsizetype done = output.lastIndexOf("done "); done > at) {
        at = done;
        length = 5;
    }
    return at < 0 ? 0 : output.mid(at + length).split('\n').first().toInt();
}

// The trials of one run, on files in a folder of their own made on first use; each answers an empty text when every
// file is as before or after a run, else what went wrong (and what the helper said).
class TCrashTrials {
public:
    TCrashTrials() : FFolder(FDir.path() + QLatin1Char('/')) {}

    struct TOperation {
        const char* Name;
        QString (TCrashTrials::*Trial)(int AWorkMs);
    };
    static const std::vector<TOperation>& Operations()
    {
        static const std::vector<TOperation> operations = {
            {"backup", &TCrashTrials::Backup},   {"restore", &TCrashTrials::Restore}, {"close", &TCrashTrials::Close},
            {"upgrade", &TCrashTrials::Upgrade}, {"import", &TCrashTrials::Import},   {"sync", &TCrashTrials::Sync},
        };
        return operations;
    }
    // Keeps the files for a look at what went wrong.
    void KeepFiles() { FDir.setAutoRemove(false); }
    QString Folder() const { return FFolder; }

    // Over and over a record is added and the file backed up (enciphered at close, automatic backup, copy,
    // deciphered, reopened): the file and every copy open, the file with every record committed.
    QString Backup(int AWorkMs)
    {
        if (QString why = PrepareDataFiles(); !why.isEmpty())
            return why;
        const QString file = FFolder + QStringLiteral("Crash.tcft");
        const QString target = FFolder + QStringLiteral("Crash.bak");
        const QString autoBackup = FFolder + QStringLiteral("auto/");
        QString output;
        const int before = RecordsIn(file);
        const int committed = RunAndKill(DataFileHelper(), {"backup", file, target, autoBackup}, AWorkMs, output);
        if (committed < 0 || before < BaseRecords)
            return QStringLiteral("the helper failed or the file held %1 records: %2").arg(before).arg(output);
        QString why;
        const int records = RecordsIn(file, &why);
        if (records < before + committed)
            return QStringLiteral("the file holds %1 records, %2 were committed %3: %4")
                .arg(records)
                .arg(before + committed)
                .arg(why, output);
        const QFileInfo info(file);
        QStringList copies = {target};
        for (const char* generation : {"", "-old", "-old-2"})
            copies
                << QDir(autoBackup).filePath(info.completeBaseName() + QLatin1String(generation) + '.' + info.suffix());
        // A copy may be of an earlier close, with fewer records: it must open.
        for (const QString& copy : copies)
            if (QFileInfo::exists(copy) && RecordsIn(copy, &why) < 0)
                return QStringLiteral("%1 does not open: %2; %3").arg(copy, why, output);
        return {};
    }

    // Over and over a backup is restored into the open file: the target is the old file or the restored one, the
    // backup as it was.
    QString Restore(int AWorkMs)
    {
        if (QString why = PrepareDataFiles(); !why.isEmpty())
            return why;
        const QString backup = FFolder + QStringLiteral("Backup.tcft");
        const QString target = FFolder + QStringLiteral("Restored.tcft");
        QString output;
        if (RunAndKill(DataFileHelper(), {"restore", backup, target}, AWorkMs, output) < 0)
            return HelperFailed(output);
        QString why;
        if (const int records = RecordsIn(target, &why); records < BaseRecords)
            return QStringLiteral("the target is neither the old file nor the restored one (%1 records) %2: %3")
                .arg(records)
                .arg(why, output);
        if (DigestOf(backup) != FBackupDigest)
            return QStringLiteral("the backup changed: ") + output;
        return {};
    }

    // Over and over the file is deciphered and opened, a record added and the file closed, sealed whole: it is the
    // plain file or the sealed one, with every record committed.
    QString Close(int AWorkMs)
    {
        if (QString why = PrepareDataFiles(); !why.isEmpty())
            return why;
        const QString file = FFolder + QStringLiteral("Close.tcft");
        QString output;
        const int before = RecordsIn(file);
        const int committed = RunAndKill(DataFileHelper(), {"close", file}, AWorkMs, output);
        if (committed < 0)
            return HelperFailed(output);
        QString why;
        if (const int records = RecordsIn(file, &why); records < before + committed)
            return QStringLiteral("the file holds %1 records, %2 were committed %3: %4")
                .arg(records)
                .arg(before + committed)
                .arg(why, output);
        if (!TKdDBFileEncryption3::IsPlainFirebirdFile(file) && !TKdDBFileEncryption3::IsSealed(file))
            return QStringLiteral("the file is neither plain nor sealed: ") + output;
        return {};
    }

    // Over and over the older file is upgraded into a new one beside it: the older file as it was; the new one
    // absent or whole.
    QString Upgrade(int AWorkMs)
    {
        if (QString why = PrepareCurrentFiles(); !why.isEmpty())
            return why;
        const QString old = FFolder + CrashTrialFiles::OldFile;
        const QString target = FFolder + QFileInfo(old).completeBaseName() + QStringLiteral(".tcfw");
        QString output;
        if (RunAndKill(ExchangeHelper(), {"upgrade", old}, AWorkMs, output) < 0)
            return HelperFailed(output);
        if (DigestOf(old) != FOldDigest)
            return QStringLiteral("the older file changed: ") + output;
        QString why;
        const QString tasks = QStringLiteral("SELECT COUNT(*) FROM T_Task");
        if (CountIn(old, tasks, &why) != CrashTrialFiles::OldTasks)
            return QStringLiteral("the older file does not open: %1; %2").arg(why, output);
        if (QFileInfo::exists(target))
            if (const int count = CountIn(target, tasks, &why); count != CrashTrialFiles::OldTasks)
                return QStringLiteral("the upgraded file holds %1 of %2 tasks %3: %4")
                    .arg(count)
                    .arg(CrashTrialFiles::OldTasks)
                    .arg(why, output);
        return {};
    }

    // Over and over the CSV file's events are imported: the file holds whole imports, each event in its folder.
    QString Import(int AWorkMs)
    {
        if (QString why = PrepareCurrentFiles(); !why.isEmpty())
            return why;
        const QString file = FFolder + CrashTrialFiles::ImportFile;
        const QString subject = QStringLiteral("C_Subject = '%1'").arg(CrashTrialFiles::ImportedSubject);
        QString output;
        const int before = CountIn(file, EventsWhere(subject));
        const int done =
            RunAndKill(ExchangeHelper(), {"import", file, FFolder + CrashTrialFiles::ImportCSV}, AWorkMs, output);
        if (done < 0)
            return HelperFailed(output);
        return WholeRuns(file, subject, before + done * CrashTrialFiles::RunRows, output);
    }

    // Over and over events are added to one file and the two files synchronised: each holds whole runs.
    QString Sync(int AWorkMs)
    {
        if (QString why = PrepareCurrentFiles(); !why.isEmpty())
            return why;
        const QString a = FFolder + CrashTrialFiles::SyncFileA;
        const QString b = FFolder + CrashTrialFiles::SyncFileB;
        const QString subject = QStringLiteral("C_Subject = '%1'").arg(CrashTrialFiles::SyncedSubject);
        QString output;
        const int before = CountIn(a, EventsWhere(subject));
        const int done = RunAndKill(ExchangeHelper(), {"sync", a, b}, AWorkMs, output);
        if (done < 0)
            return HelperFailed(output);
        if (QString why = WholeRuns(a, subject, before + done * CrashTrialFiles::RunRows, output); !why.isEmpty())
            return why;
        const int inA = CountIn(a, EventsWhere(subject));
        const int least = done > 0 ? before + done * CrashTrialFiles::RunRows : 0;
        if (QString why = WholeRuns(b, subject, least, output); !why.isEmpty())
            return why;
        if (const int inB = CountIn(b, EventsWhere(subject)); inB > inA)
            return QStringLiteral("%1 holds %2 events of %3's %4: %5").arg(b).arg(inB).arg(a).arg(inA).arg(output);
        return {};
    }

private:
    // A helper that failed on its own, before its kill: never an empty answer, which would pass the trial.
    static QString HelperFailed(const QString& AOutput)
    {
        return QStringLiteral("the helper failed before it was killed: ") + AOutput;
    }
    static QString DataFileHelper() { return QStringLiteral(DATAFILE_TEST_HELPER); }
    static QString ExchangeHelper() { return QStringLiteral(EXCHANGE_TEST_HELPER); }
    static QString EventsWhere(const QString& ACondition)
    {
        return QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE ") + ACondition;
    }
    // The events of ACondition come in whole runs, at least ALeast of them, each in a folder.
    static QString WholeRuns(const QString& AFile, const QString& ACondition, int ALeast, const QString& AOutput)
    {
        QString why;
        const int events = CountIn(AFile, EventsWhere(ACondition), &why);
        if (events < 0 || events % CrashTrialFiles::RunRows != 0 || events < ALeast)
            return QStringLiteral("%1 holds %2 events, not whole runs of %3 and at least %4 %5: %6")
                .arg(AFile)
                .arg(events)
                .arg(CrashTrialFiles::RunRows)
                .arg(ALeast)
                .arg(why, AOutput);
        const int unfiled =
            CountIn(AFile, EventsWhere(ACondition + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM "
                                                                   "T_InfoFolder f WHERE f.C_InfoTypeID "
                                                                   "= 2 AND f.C_InfoID = T_Event.C_ID)")));
        if (unfiled != 0)
            return QStringLiteral("%1 holds %2 events without their folder: %3").arg(AFile).arg(unfiled).arg(AOutput);
        return {};
    }
    QString PrepareDataFiles()
    {
        if (!FBackupDigest.isEmpty())
            return {};
        QString output;
        if (RunAndKill(DataFileHelper(), {"prepare", FFolder}, -1, output) < 0)
            return QStringLiteral("the data-file helper made no files: ") + output;
        FBackupDigest = DigestOf(FFolder + QStringLiteral("Backup.tcft"));
        return {};
    }
    QString PrepareCurrentFiles()
    {
        if (!FOldDigest.isEmpty())
            return {};
        QString output;
        if (RunAndKill(ExchangeHelper(), {"prepare", FFolder}, -1, output) < 0)
            return QStringLiteral("the exchange helper made no files: ") + output;
        FOldDigest = DigestOf(FFolder + CrashTrialFiles::OldFile);
        return {};
    }

    // The records each data file of the test generation starts with.
    static constexpr int BaseRecords = 55;
    QTemporaryDir FDir;
    QString FFolder;
    QByteArray FBackupDigest, FOldDigest;
};

}  // namespace CrashTrial
