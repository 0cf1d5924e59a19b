#pragma once
// The upgrade of an Access data file (first or second generation, read through the Jet reader) into an
// intermediate third-generation file, which the third-generation upgrader then carries to the current one.
// Record keys are kept; record-type and calendar ids are mapped through their GUIDs; the secrets come out of
// their blobs (or, in files older than the blobs, out of their scrambled columns); attachment and photo files
// of the file's attachment folder become rows. Made by TKdFirebirdDBFile::UpgradeFromFileOfPreviousVer, owned by
// the upgrade driver. The old file is only read; only files inside its attachment folder are read.

#include "KdDBFileBase.h"
#include "KdDBFileUpgrader.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TKdFirebirdDBFile;
class TKdSerializedPasswords;
class TqxDataSet;

// What the upgrader needs of the record layers; installed at start-up. Without a member: as named.
struct TAccessDBFileUpgraderHooks {
    // Whether a diary icon kind is one of the weather kinds. Without it no kind is.
    std::function<bool(int AIconKind)> IsWeatherIconKind;
    // A desktop note's appearance and window bounds from the old columns (by name) as the settings texts of
    // C_Settings and C_FormBounds. Without it both stay empty (the note shows with the default look), reported.
    std::function<QPair<QString, QString>(const QHash<QString, QVariant>& AColumns)> StickyNoteSettings;
    // The next occurrence of a recurring event on or after ANotBefore (after it when AAfter), as the event's
    // source row gives it (columns by upper-case name), months and years counted in the calendar of the GUID;
    // deleted occurrences are passed over; empty for none. Without it recurring events get no reminder row,
    // reported.
    std::function<std::optional<TDateTime>(const QHash<QString, QVariant>& AEvent, const QString& ACalendarGUID,
                                           TDateTime ANotBefore, bool AAfter)>
        NextOccurrence;
    // Asked for a file above 10 MiB: true to embed it, false to keep it a link; empty to drop it. Default: the
    // large-attachment prompt.
    std::function<std::optional<bool>(const QString& AFile)> EmbedLargeFile;
};

class TAccessDBFileUpgrader final : public IDBFileUpgrader {
public:
    // Opens the source (null: EAbort) and makes the target with the source's password and the third
    // generation's initial rows. AOriginalFile is the old file's path: its attachment folder is read.
    TAccessDBFileUpgrader(const TCreateKdDBFileProc& AOriginalDBFile, QString AOriginalFile, QString ATargetFile);
    ~TAccessDBFileUpgrader() override;

    static TAccessDBFileUpgraderHooks& Hooks();
    // Files up to this size are embedded without a question.
    static constexpr qint64 MaxEmbeddedFileSize = 10 * 1024 * 1024;

    void StartUpgrade() override;
    void Cancel() override { FCancel = true; }
    QString GetOriginalFile() override { return FOriginalFile; }
    QStringList GetUpgradeItemTypes() override { return FUpgradeItemTypes; }
    // A file with a password may become a plain Firebird file for a server.
    bool OffersPureFirebirdFileOption() override;
    bool ShowsItemProgress(int AItemIndex) override { return AItemIndex == 1 || AItemIndex == 2; }
    void SetProgressReporter(IDBFileUpgradeProgressReporter* AReporter) override { FProgressReporter = AReporter; }
    QStringList UpgradeReport() override { return FReport; }

private:
    using TRowProc = std::function<void(TqxDataSet& ASource, TqxDataSet& ATarget)>;

    void DoStartUpgrade();
    void LoadLookups();
    // What a file older than the second generation's last revision keeps otherwise: read here and converted in
    // memory while upgrading, since the old file is never changed.
    void LoadOlderFormat();
    // The first generation's rows of an old table by their owner's key, in key order.
    QHash<int, QVariantList> ReadOldTable(const QString& ATable, const QString& AOwnerColumn,
                                          const QString& AValueColumn);
    // The list text (attachments, photos) of a source row's column, or what the first generation's old table holds
    // for the row.
    QString SourceList(TqxDataSet& ASource, const char* AColumn, const QHash<int, QVariantList>& AOldRows) const;
    // The first generation's priorities, label ids and whole-day flags of events, event items and tasks.
    void FirstGenerationEventTaskValues(TqxDataSet& ASource, TqxDataSet& ATarget, bool AEventLabels);
    bool FirstGeneration() const { return FSourceMajorVer < 2; }
    void CopyFileOptions();
    void CopyFolders();
    void CopyViewSettings();
    void CopyLabels(const QString& ATable);
    void RunItem(int AItemIndex, const std::function<void()>& ACopy);
    // Copies every source row by column name, then the row procedure; posts each row into the target.
    // Rows the target refuses are dropped and reported; a table that cannot be read fails the upgrade.
    // AAfterPost runs once the row is written, in its transaction: for rows that refer to it.
    void CopyTable(const QString& ATable, int AItemIndex, const TRowProc& ARowProc, const TRowProc& AAfterPost = {});
    void CommonLinks(int ASourceInfoTypeID, TqxDataSet& ASource, TqxDataSet& ATarget, const QString& ARowName);
    // A row of T_Attachment or T_ContactPhoto; its new key.
    int InsertBlobRow(const QString& ATable, const QString& AOwnerColumn, int AOwnerID, int AInfoTypeID,
                      const QByteArray& AData);
    // One statement in a transaction of its own.
    void Exec(const QString& ASql);
    QString Attachments(const QString& AList, int AInfoTypeID, int AInfoID, const QString& ARowName);
    // The bytes of a file of the attachment folder; empty (and ALink set) for anything else.
    std::optional<QByteArray> ReadAttachFile(const QString& ALine, bool& AKeepAsLink, const QString& ARowName);
    void Secrets(TqxDataSet& ATarget, const QString& AColumn, const TKdSerializedPasswords& AStore);
    void ReminderRow(const QHash<QString, QVariant>& ARecord, int AInfoTypeID, bool AIsTask);
    void InsertLinks(const QString& ATable, const QString& AColumn);
    void SetGenerators();
    void Progress(const QString& ACaption, double AFraction);
    void Note(const QString& ALine) { FReport << ALine; }
    int MapInfoTypeID(int AID) const;
    int MapCalendarID(int AID) const;
    TqxConnectionBase& Source();
    TqxConnectionBase& Target();

    QStringList FUpgradeItemTypes;
    IDBFileUpgradeProgressReporter* FProgressReporter = nullptr;
    bool FCancel = false;
    QString FOriginalFile;
    QString FTargetFile;
    QString FAttachFolder;
    std::unique_ptr<TKdDBFileBase> FAccessDBFile;
    std::unique_ptr<TKdFirebirdDBFile> FFirebirdDBFile;
    TKdIDsByGUID FInfoTypeIDs, FCalendarIDs;
    int FSourceMajorVer = 2;
    int FSourceRevisionVer = 8;
    QHash<int, QVariantList> FOldPhotos, FOldEventAttachments, FOldTaskAttachments, FOldDeletedOccurrences;
    // The first generation's event label ids to the new file's, after the label types were reordered.
    QHash<int, int> FEventLabelIDs;
    std::vector<std::unique_ptr<TKdSerializedPasswords>> FSecretStores;
    QStringList FReport;
};
