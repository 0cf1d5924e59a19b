#pragma once
// What the product utilities, the application paths and the attachment options ask of the data-file layer: the
// current data-file class, the open file, its login user, the login user's per-file options and the remembered
// server logins. The data-file layer installs its answers at start-up (and tests theirs); members left empty keep
// the least behaviour: no file open, no login user, the per-file defaults, nothing remembered.

#include "qxAttachmentOptions.h"

#include <QString>
#include <functional>

class TKdDataFileEnvironment {
public:
    // The default extension of the current data-file class, with its dot (".tcfw").
    std::function<QString()> DefaultFileExt;
    // The key of the user-password cipher (the file flag of the Firebird data-file classes); empty while the
    // data-file layer has not installed it.
    std::function<QString()> UserPasswordCipherKey;

    // The open file's path; empty while no file is open.
    std::function<QString()> FilePathName;
    // The server of a file opened through a database server; empty for a local file.
    std::function<QString()> Server;
    std::function<bool()> HasPassword;
    // The attachment folder of the open file ("file.attach/"), made when asked.
    std::function<QString(bool ACreateDir)> AttachFilePath;
    // Writes the data of the T_Attachment row with that key to the file; raises without an open file.
    std::function<void(int AKey, const QString& AFileName)> SaveAttachmentToFile;

    std::function<int()> LoginUserID;
    std::function<QString()> LoginUserName;
    // The login user may see every user's data.
    std::function<bool()> LoginUserIsSuperUser;

    // The login user's per-file options.
    std::function<bool()> AutoCopyAttachFiles;
    std::function<bool()> AutoCopyAttachFilesBaseOnSize;
    std::function<int()> NotAutoCopyAttachFileWhenGreaterThanMB;
    std::function<TViewStyle()> AttachmentViewStyle;
    // Kept in the per-file options object, saved with them.
    std::function<void(TViewStyle)> SetAttachmentViewStyle;
    std::function<bool()> HideOtherUsersPrivateData;
    std::function<bool()> HideOtherUsersTasks;

    // The user name and password remembered for a file on a server; false when none are.
    std::function<bool(const QString& AServer, const QString& AFile, QString& AUsername, QString& APassword)>
        RememberedServerLogin;

    static const TKdDataFileEnvironment& Current();
    // Members left empty in AEnvironment keep their present answers.
    static void Set(TKdDataFileEnvironment AEnvironment);
    static void Reset();
    static TKdDataFileEnvironment Defaults();
};
