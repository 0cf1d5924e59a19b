#pragma once
// TKdRememberedPasswordManager: the product's remembered logins in "LoginInfo.ini" of the per-user data folder
// (TAppInfo::AppDataPath): the file passwords the login dialog was asked to remember (section "File", argument the
// file's path) and the server logins of the connect dialog and of new network files (section "Server": the user
// name under "server CR LF file CR LF u", the password under "... CR LF p", and each user's password under
// "server CR LF file:user CR LF p"). Every call reads the file; a call that stores writes it at once, so two
// running programs never hold an old copy. Writing errors reach the caller.
//
// Section "History" (every opened file's password, which nothing reads back) is never written: an older file's
// "History" is dropped at the next write of the data-file layer's remembering hook. Section "FilePassword" keeps the
// password a data file had when it was last opened with one, under the file's GUID (older versions kept it in the
// file itself, where every user of a shared file read it).

#include <QString>

class TKdRememberedPasswordManager {
public:
    static QString FileName();

    static QString GetPasswordForOpenFile(const QString& AFile);
    static void SavePasswordForOpenFile(const QString& AFile, const QString& APassword);
    // The data-file layer's remembering after an open or a password change: stores nothing, and removes what an
    // older version kept in section "History".
    static void SavePasswordForHistoryFile(const QString& AFile, const QString& APassword);

    static QString GetRememberedFilePassword(const QString& AFileGUID);
    static void RememberFilePassword(const QString& AFileGUID, const QString& APassword);

    static QString GetUsernameForConnectServer(const QString& AServer, const QString& ADatabaseFile);
    static QString GetPasswordForConnectServer(const QString& AServer, const QString& ADatabaseFile);
    // The user name first, then the password, then the file is written.
    static void SaveUsernameAndPasswordForConnectServer(const QString& AServer, const QString& ADatabaseFile,
                                                        const QString& AUsername, const QString& APassword);
    static QString GetPasswordForUser(const QString& AServer, const QString& ADatabaseFile, const QString& AUsername);
    static void SavePasswordForUser(const QString& AServer, const QString& ADatabaseFile, const QString& AUsername,
                                    const QString& APassword);
};

// Installs the remembered logins where the record layer and the open data file look for them
// (TKdDataFileEnvironment::RememberedServerLogin, TKdDBFileBase::Hooks().SavePasswordForHistoryFile), keeping the
// other members of the data-file environment; the end step takes them back.
void RegisterRememberedPasswordManager();
void UnregisterRememberedPasswordManager();
