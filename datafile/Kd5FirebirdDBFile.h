#pragma once
// The current data-file generation, the class of the one data file of the process (RegisterDataFile): version
// 5.1.5, ".tcfw", a Firebird database with page size 8192 and the default character set UTF8 whose schema is the
// current script. It adds to the third generation a structural test of every opened file and the in-place
// upgrades of older files of the same major version.

#include "KdFirebirdDBFile.h"

class TKd5FirebirdDBFile : public TKdFirebirdDBFile {
public:
    static constexpr char DefaultFileExt[] = ".tcfw";

    int GetMajorVer() const override { return 5; }
    int GetMinorVer() const override { return 1; }
    int GetRevisionVer() const override { return 5; }
    QString GetDefaultFileExt() const override { return QString::fromLatin1(DefaultFileExt); }
    // The upgrader from the third generation (TKd3FirebirdDBFileUpgrader).
    std::unique_ptr<IDBFileUpgrader> UpgradeFromFileOfPreviousVer(const TCreateKdDBFileProc& AOriginalDBFile,
                                                                  const QString& AOriginalFile,
                                                                  const QString& ATargetFile) override;

protected:
    void FillDBParams(TKdDBCreateParams& AParams) const override;
    bool UseUTF8Connection() const override { return true; }
    void CreateTables(TqxConnectionBase& AConn) override;
    // The inherited checks, then the schema: a file without the foreign key FK_TASK_PARENTID (an upgrade that
    // stopped half-way) is no file of this generation. A file made before the current rules (the views over side
    // tables, the triggers that check rights) gets them here, as an in-place upgrade (the administrator's, on a
    // server), its stored user passwords cleared and every user's privileges given again.
    void CheckFile(TqxConnectionBase& AConn, const QString& APassword, const QString& AUserName,
                   const QString& AServer) override;
    // Also every 5.0 file.
    bool NeedsMinorUpgrade(int AMajorVer, int AMinorVer, int ARevisionVer) const override;
    // The steps above the file's revision: 1 the synchronisation state, 2 the record GUIDs, 3 the contact custom
    // fields, 4 a rights bit for every user, 5 the indexes of the reminder rows by their record
    // and of the events by their pattern with their start or end time.
    void MinorUpgrade(TqxConnectionBase& AConn, int AMajorVer, int AMinorVer, int ARevisionVer,
                      const QString& APassword) override;
};
