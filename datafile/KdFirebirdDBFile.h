#pragma once
// The third data-file generation, the first stored as a Firebird database, and the base of the current one: what
// both Firebird generations share. Creating the database and its connection, the password check record inside
// the file, changing the password of the open file, the generator operations of filling and upgrading a file, and
// reaching a file on a database server. A third-generation file is never made for use: only as the intermediate
// file of an upgrade, and opened only to be upgraded.

#include "KdDBFileBase.h"

#include <QString>
#include <functional>

// What the generation needs of later layers; each member is installed at start-up by its layer. Without a member
// the generation does without (named beside each).
struct TKdFirebirdDBFileHooks {
    // Re-enciphers the stored secrets of the password-like records on AConn from the old file password to the new
    // one, inside the password change's transaction. Without it the records' secrets stay as they are.
    std::function<void(TqxConnectionBase& AConn, const QString& AOldPassword, const QString& ANewPassword)>
        ReEncipherRecordSecrets;
    // Runs the server manager's set-up of the local database server and waits for it (at most a minute); false
    // when there is no server manager program. Without it a refused local login is not retried.
    std::function<bool()> SetUpLocalServer;
};

// The parameters of a database the generation creates.
struct TKdDBCreateParams {
    QString UserName;
    QString Password;
    // 0 for the engine's default.
    int PageSize = 0;
    // Empty for none (the engine's NONE).
    QString DefaultCharSet;
};

class TKdFirebirdDBFile : public TKdDBFileBase {
public:
    // The format flag of the Firebird generations, stored in T_Common.C_FileFlag.
    static QString FileFlag();
    // The key of the user-password cipher (T_User.C_Password, the file-wide options' T and P). A setting, so that
    // a site can change it; its default is the file flag, which every client of a shared file has.
    static QString UserPasswordCipherKey();
    static void SetUserPasswordCipherKey(const QString& AKey);
    static TKdFirebirdDBFileHooks& FirebirdHooks();

    QString GetFileFlag() const override { return FileFlag(); }
    int GetMajorVer() const override { return 3; }
    int GetMinorVer() const override { return 0; }
    int GetRevisionVer() const override { return 0; }
    bool NeedsCheckCloseOK() const override { return false; }
    QString GetPasswordAffix() const override { return QString(); }
    int GetMaxRealPasswordLen() const override { return 16; }
    QString GetDefaultFileExt() const override { return QStringLiteral(".tcfx"); }
    // The engine password is the user's password.
    QString GetRealPassword(const QString& APassword) const override { return APassword; }
    QString GetEncryptionSeed() const override;
    // The upgrader from the Access generations (TAccessDBFileUpgrader).
    std::unique_ptr<IDBFileUpgrader> UpgradeFromFileOfPreviousVer(const TCreateKdDBFileProc& AOriginalDBFile,
                                                                  const QString& AOriginalFile,
                                                                  const QString& ATargetFile) override;

    // The password check record in T_GlobalFileOptions.C_OtherOptions: whether APassword opens the file (no row or
    // no record: every password does; a record that does not read: none), and writing it for a password.
    static bool PasswordMatches(TqxConnectionBase& AConn, const QString& APassword);
    static void WritePasswordCheckRecord(TqxConnectionBase& AConn, const QString& APassword);
    // The next key of a table from its generator ("G" + the table name from its second character + "_ID");
    // the upgraders number rows with it.
    static int NextID(TqxConnectionBase& AConn, const QString& ATableName);
    // The initial rows of a third-generation file, which the upgrader from the Access generations writes instead
    // of a new file's.
    void InitThirdGenerationFileRecords(TqxConnectionBase& AConn, const QString& APassword);

private:
    // Accepted through a derivation of the empty password: the record an earlier version wrote for no password.
    enum class TPasswordCheck { Refused, Accepted, AcceptedSlowHashOfNoPassword };
    static TPasswordCheck CheckPassword(TqxConnectionBase& AConn, const QString& APassword);

protected:
    virtual void FillDBParams(TKdDBCreateParams& AParams) const;
    virtual bool UseUTF8Connection() const { return false; }

    void CreateDatabaseFile(const QString& AFilePathName, const QString& APassword) override;
    void CreateTables(TqxConnectionBase& AConn) override;
    void InitNewFile(TqxConnectionBase& AConn, const QString& APassword) override;
    std::unique_ptr<TqxConnectionBase> CreateConnection() override;
    int NextID(TqxConnectionBase& AConn, const QString& ATableName, int ALastID) override;
    void SetGenerator(TqxConnectionBase& AConn, const QString& ATableName, int AValue) override;
    std::unique_ptr<TqxConnectionBase> DoNew(const QString& AFilePathName, const QString& APassword) override;
    void CheckFile(TqxConnectionBase& AConn, const QString& APassword, const QString& AUserName,
                   const QString& AServer) override;
    void AfterOpen() override;
    void DoChangePassword(const QString& AOldPassword, const QString& ANewPassword) override;
    // A damaged file is mended on copies: the engine's own mend, then a backup that skips what cannot be read,
    // restored into a new file that replaces it. Raises what the tools say when no copy comes about; the file
    // is then as it was.
    void DoRepair(const QString& AFilePathName, const QString& AOldPassword, const QString& ANewPassword,
                  const QString& ARealOldPassword, const QString& ARealNewPassword) override;
    void TryConnectToServer(TqxConnectionBase& AConn, const QString& AServer, const QString& AFilePathName,
                            const QString& AUsername, const QString& APassword, QString& AActualServer) override;

    // The file password into this user's secrets (TKdRememberedPasswordManager, by the file's GUID) and the time
    // now, enciphered, into the file-wide options' T; their P, where older versions kept the password for every
    // user of the file to read, is emptied. The options are saved (by a user who may write them).
    void RememberFilePassword(const QString& APassword);
};
