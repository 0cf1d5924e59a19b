#pragma once
// The upgrade of a third-generation data file (".tcfx") into a new current-generation file: a fresh database from
// the current script, every table copied by column name in batches of rows by key, the columns that were renamed,
// merged or shortened translated, record-type and calendar ids mapped through their GUIDs. The old file is only
// read. Made by TKd5FirebirdDBFile::UpgradeFromFileOfPreviousVer and owned by the upgrade driver.
//
// Nothing is lost in silence: a row the new file refuses, a value that does not convert and a text cut to its
// column are each named in UpgradeReport(); a table of the old file that cannot be read fails the upgrade.

#include "KdDBFileBase.h"
#include "KdDBFileUpgrader.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TGlobalGeneralFileOptions;
class TqxField;

// What the upgrader needs of later work; installed at start-up. Without a member it does without, as named.
struct TKd3FirebirdDBFileUpgraderHooks {
    // Adds the contact custom fields of the old file (eight titles, in order) as text fields of contacts to the
    // new file's definitions, with their columns C_Custom1 to C_Custom8 on T_Contact and its view, and saves the
    // definitions. Without it the columns are added to T_Contact only and the definitions written beside them.
    std::function<void(TqxConnectionBase& AConn, const QStringList& ATitles)> AddContactCustomFields;
};

class TKd3FirebirdDBFileUpgrader final : public IDBFileUpgrader {
public:
    TKd3FirebirdDBFileUpgrader(TCreateKdDBFileProc AOriginalDBFile, QString AOriginalFile, QString ATargetFile,
                               bool ARepairMode);
    // Closes both files; never raises.
    ~TKd3FirebirdDBFileUpgrader() override;

    static TKd3FirebirdDBFileUpgraderHooks& Hooks();

    void StartUpgrade() override;
    void Cancel() override { FCancel = true; }
    QString GetOriginalFile() override { return FOriginalFile; }
    QStringList GetUpgradeItemTypes() override { return FUpgradeItemTypes; }
    bool OffersPureFirebirdFileOption() override { return false; }
    bool ShowsItemProgress(int AItemIndex) override { return AItemIndex == 1 || AItemIndex == 2; }
    void SetProgressReporter(IDBFileUpgradeProgressReporter* AReporter) override { FProgressReporter = AReporter; }
    QStringList UpgradeReport() override { return FReport; }

    // The source reads of the last run per table: how many batches each table took.
    int BatchesRead(const QString& ATableName) const { return FBatchesRead.value(ATableName.toUpper()); }
    int MaxRecordCountsInCache() const { return FMaxRecordCountsInCache; }

private:
    using TRowProc = void (TKd3FirebirdDBFileUpgrader::*)(TqxDataSet& ASource, TqxDataSet& ATarget);

    void DoStartUpgrade();
    void Prepare();
    void AddContactCustomFields();
    void RunItem(int AItemIndex, const std::function<void()>& ACopy);
    void CopyTable(const QString& ATableName, TRowProc ARowProc, double AShare, int AItemIndex, bool AReport);
    // Copies one source row into the target row under insert; notes what does not arrive as it stood.
    void CopyRow(const QString& ATableName, TqxDataSet& ASource, TqxDataSet& ATarget);
    void CopyValue(const QString& AWhere, TqxField& ASource, TqxField& ATarget);
    void MergeColumns(const QString& AWhere, TqxDataSet& ASource, TqxDataSet& ATarget, const QStringList& AColumns,
                      const QStringList& ALabels);
    // The second post of a row the target refused; false when the table has none (the row is dropped).
    bool PrepareSecondPost(const QString& ATableName, TqxDataSet& ATarget);
    void SetGenerators();
    void Progress(const QString& ACaption, double AFraction);
    void CheckCancel();
    void Note(const QString& ALine);

    void UserRowProc(TqxDataSet& ASource, TqxDataSet& ATarget);
    void FolderRowProc(TqxDataSet& ASource, TqxDataSet& ATarget);
    void ContactRowProc(TqxDataSet& ASource, TqxDataSet& ATarget);
    void ContactPhotoRowProc(TqxDataSet& ASource, TqxDataSet& ATarget);
    void TaskRowProc(TqxDataSet& ASource, TqxDataSet& ATarget);
    void EventRowProc(TqxDataSet& ASource, TqxDataSet& ATarget);
    void EventItemRowProc(TqxDataSet& ASource, TqxDataSet& ATarget);
    void ReminderRowProc(TqxDataSet& ASource, TqxDataSet& ATarget);
    void SecretRowProc(TqxDataSet& ASource, TqxDataSet& ATarget);

    int MapInfoTypeID(int AID) const;
    int MapCalendarID(int AID) const;
    // The row as the report names it: its key, or the first columns of a link row.
    QString RowKey(TqxDataSet& ASource) const;

    int FMaxRecordCountsInCache = 100;
    QStringList FUpgradeItemTypes;
    IDBFileUpgradeProgressReporter* FProgressReporter = nullptr;
    bool FCancel = false;
    TCreateKdDBFileProc FCreateKdDBFileProc;
    QString FOriginalFile;
    QString FTargetFile;
    bool FRepairMode = false;
    bool FOriginalIsKd5Firebird = false;
    std::unique_ptr<TKdDBFileBase> FKd5FirebirdDBFile;
    std::unique_ptr<TKdDBFileBase> FKd3FirebirdDBFile;
    std::unique_ptr<TGlobalGeneralFileOptions> FKd3GlobalFileOptions;
    // T_InfoType and T_Calendar of both files.
    TKdIDsByGUID FInfoTypeIDs, FCalendarIDs;
    QStringList FReport;
    QHash<QString, int> FBatchesRead;
    QString FCurrentTable;
};
