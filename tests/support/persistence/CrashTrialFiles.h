#pragma once
// What the crash trials' helpers and their checks agree on: the files a trial works on, the rows one whole run
// writes, and the open of a file whose last program was killed.

#include "KdDBFileBase.h"

#include <QString>

namespace CrashTrialFiles {

// A third-generation file and its tasks, upgraded into the current generation beside it.
inline const QString OldFile = QStringLiteral("Old.tcfx");
inline constexpr int OldTasks = 400;
// A data file and the CSV file of RunRows events imported into it, their subject ImportedSubject.
inline const QString ImportFile = QStringLiteral("Import.tcfw");
inline const QString ImportCSV = QStringLiteral("Import.csv");
inline const QString ImportedSubject = QStringLiteral("imported");
// Two data files synchronised; each run adds RunRows events of the subject SyncedSubject to the first.
inline const QString SyncFileA = QStringLiteral("SyncA.tcfw");
inline const QString SyncFileB = QStringLiteral("SyncB.tcfw");
inline const QString SyncedSubject = QStringLiteral("synced");
inline constexpr int RunRows = 20;

// A file whose program was killed while it had it open carries no clean-close mark: repaired as the open route
// repairs it, then opened.
inline void OpenAfterKill(const QString& AFile, const QString& APassword = QString())
{
    try {
        TKdDBFileBase::Sole().Open(AFile, APassword);
    } catch (const EKdDBFileNotCloseOK&) {
        TKdDBFileBase::Sole().Repair(AFile, APassword, APassword);
        TKdDBFileBase::Sole().Open(AFile, APassword);
    }
}

}  // namespace CrashTrialFiles
