#pragma once
// The first data-file generation: an Access (Jet) database, version 1.0.0, ".kdf". Opened only to be upgraded,
// read through libmdb: creating, compacting, re-keying and repairing Jet files are not available here.
// Its password affix and scrambler seed are settings with the generation's defaults.

#include "KdDBFileBase.h"

class TKdAccessDBFile : public TKdDBFileBase {
public:
    // The format flag of both Access generations in T_Common.C_FileFlag.
    static QString FileFlag();
    // Put before the password to make the engine password.
    static QString PasswordAffix1();
    static void SetPasswordAffix1(const QString& AValue);
    // The scrambler seed of the secret columns of first-generation rows.
    static int EncryptionSeed1();
    static void SetEncryptionSeed1(int AValue);

    QString GetFileFlag() const override { return FileFlag(); }
    int GetMajorVer() const override { return 1; }
    int GetMinorVer() const override { return 0; }
    int GetRevisionVer() const override { return 0; }
    // A legacy file is only read; one not closed cleanly cannot be repaired here and reads as it is.
    bool NeedsCheckCloseOK() const override { return false; }
    QString GetPasswordAffix() const override { return PasswordAffix1(); }
    int GetMaxRealPasswordLen() const override { return 20; }
    QString GetDefaultFileExt() const override { return QStringLiteral(".kdf"); }
    QString GetRealPassword(const QString& APassword) const override { return PasswordAffix1() + APassword; }
    QString GetEncryptionSeed() const override { return QString::number(EncryptionSeed1()); }
    // The legacy files keep no user passwords.

protected:
    // Not available: no Jet file is written here.
    void CreateDatabaseFile(const QString& AFilePathName, const QString& APassword) override;
    void CreateTables(TqxConnectionBase& AConn) override;
    std::unique_ptr<TqxConnectionBase> CreateConnection() override;
    // The in-place upgrades of an older revision would write the file: the upgrader converts in memory instead.
    bool NeedsMinorUpgrade(int, int, int) const override { return false; }
    void DoCompact(const QString& AFilePathName, const QString& AOldPassword, const QString& ANewPassword,
                   const QString& AOldRealPassword, const QString& ANewRealPassword) override;
    void DoChangeFilePassword(const QString& AFilePathName, const QString& AOldPassword, const QString& ANewPassword,
                              const QString& AOldRealPassword, const QString& ANewRealPassword) override;
    void DoRepair(const QString& AFilePathName, const QString& AOldPassword, const QString& ANewPassword,
                  const QString& AOldRealPassword, const QString& ANewRealPassword) override;
    // What cannot be done to a Jet file here.
    [[noreturn]] static void NotAvailable(const QString& AWhat);
};
