#pragma once
// The second data-file generation: this program's first own file, an Access (Jet) database, version 2.0.8,
// ".tcf". Opened only to be upgraded, read through libmdb. The password is checked twice: the engine password
// against the file's database password (the connection), then the check record in T_FileOptions.C_OtherOptions;
// in repair mode a wrong or missing check record does not fail the open. Its password affix and check-record seed
// are settings with the generation's defaults.

#include "KdAccessDBFile.h"

#include <QByteArray>
#include <QVariant>

class TKd2AccessDBFile : public TKdAccessDBFile {
public:
    // Appended to the password before hashing it into the engine password.
    static QString PasswordAffix2();
    static void SetPasswordAffix2(const QString& AValue);
    // The buffer scrambler's seed of the check record.
    static int CheckRecordSeed();
    static void SetCheckRecordSeed(int AValue);
    // The check record of a password: one entry (null id, SHA1DigestHex of the password), scrambled whole.
    static QByteArray CheckRecord(const QString& APassword);
    static bool CheckRecordMatches(const QVariant& ARecord, const QString& APassword);

    int GetMajorVer() const override { return 2; }
    int GetMinorVer() const override { return 0; }
    int GetRevisionVer() const override { return 8; }
    QString GetPasswordAffix() const override { return PasswordAffix2(); }
    QString GetDefaultFileExt() const override { return QStringLiteral(".tcf"); }
    // The first 10 digits of SHA1DigestHexShort of the password followed by the affix.
    QString GetRealPassword(const QString& APassword) const override;

protected:
    // With the engine password of this generation, else of its older rule (all 20 digits of the short digest), else
    // of the first generation's rule; not re-keyed, since Jet files are only read here.
    void ConnectToDataSource(const QString& ADataSource, const QString& APassword, TqxConnectionBase& AConn) override;
    // The inherited checks, then the check record: EqxDBInvalidPassword ("Invalid password.") when it does not
    // match, except in repair mode.
    void CheckFile(TqxConnectionBase& AConn, const QString& APassword, const QString& AUserName,
                   const QString& AServer) override;
};
