#pragma once
// One crash trial: the data-file helper works on a file through the file manager and is killed with SIGKILL after a
// given time; afterwards every file it was writing (the data file, its backup, the automatic-backup generations)
// must open, holding every record the helper reported committed. Used by the bounded test and the long run in bench/.

#include "KdDBFileEncryption.h"
#include "qxFIBDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

namespace CrashTrial {

// The records a closed file holds (deciphered on a copy first); -1 when it does not open, with the reason in AWhy.
inline int RecordsIn(const QString& APath, QString* AWhy = nullptr)
{
    const QString probe = APath + QStringLiteral(".probe");
    QFile::remove(probe);
    if (QFile source(APath); !source.copy(probe)) {
        if (AWhy)
            *AWhy = source.errorString();
        return -1;
    }
    int records = -1;
    try {
        TKdDBFileEncryptionFacade::Decrypt(probe, QStringLiteral("pw"));
        TqxFIBConnection conn;
        conn.Open(probe, QStringLiteral("SYSDBA"), QString());
        records = conn.ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_EventLabel"))->Fields()[0].AsInteger();
        conn.Close();
    } catch (const Exception& e) {
        if (AWhy)
            *AWhy = e.Message();
        records = -1;
    }
    QFile::remove(probe);
    return records;
}

// Runs the helper with the arguments until it has worked AWorkMs after saying "ready", then kills it. Answers the
// last number it reported committed, or -1 when it never got ready or failed on its own.
inline int RunAndKill(const QString& AHelper, const QStringList& AArguments, int AWorkMs, QString& AOutput)
{
    // The embedded engine keeps its lock tables in shared memory under FIREBIRD_LOCK. A helper killed while it holds
    // one of their mutexes would leave every other engine on the machine waiting for ever, so it gets tables of its
    // own; it never shares a data file with another process (the checks below open copies).
    const QTemporaryDir lockFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder.path());
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(AHelper, AArguments);
    QByteArray output;
    while (!output.contains("ready\n") && helper.state() != QProcess::NotRunning && helper.waitForReadyRead(60000))
        output += helper.readAll();
    if (!output.contains("ready\n")) {
        AOutput = QString::fromUtf8(output + helper.readAll());
        helper.kill();
        helper.waitForFinished();
        return -1;
    }
    QThread::msleep(AWorkMs);
    helper.kill();
    helper.waitForFinished();
    output += helper.readAll();
    AOutput = QString::fromUtf8(output);
    if (output.contains("error") || output.contains("usage"))
        return -1;
    const qsizetype at = output.lastIndexOf("committed ");
    return at < 0 ? 0 : output.mid(at + 10).split('\n').first().toInt();
}

// Empty when the file holds its records and every copy of it opens, else what went wrong.
inline QString CheckBackupRun(const QString& AFile, int ABaseRecords, int ACommitted, const QString& ATarget,
                              const QString& AAutoBackupFolder)
{
    QString why;
    const int records = RecordsIn(AFile, &why);
    if (records < ABaseRecords + ACommitted)
        return QStringLiteral("the file holds %1 records, %2 were committed %3")
            .arg(records)
            .arg(ABaseRecords + ACommitted)
            .arg(why);
    const QFileInfo file(AFile);
    QStringList copies = {ATarget};
    for (const char* generation : {"", "-old", "-old-2"})
        copies << QDir(AAutoBackupFolder).filePath(file.completeBaseName() + QLatin1String(generation) + '.' + file.suffix());
    // A copy may be of an earlier close, with fewer records: it must open.
    for (const QString& copy : copies)
        if (QFileInfo::exists(copy) && RecordsIn(copy, &why) < 0)
            return QStringLiteral("%1 does not open: %2").arg(copy, why);
    return {};
}

}  // namespace CrashTrial
