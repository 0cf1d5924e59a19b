#pragma once
// What the product utilities, the application paths and the attachment options ask of the data-file layer: the
// current data-file class, the open file, its login user, the login user's per-file options and the remembered
// server logins. The data-file layer installs its answers at start-up (and tests theirs) over a default-made
// object, whose members give the least behaviour: no file open, no login user, the per-file defaults, nothing
// remembered.

#include "qxAttachmentOptions.h"
#include "qxValueUtils.h"

#include <QString>
#include <functional>

class TKdDataFileEnvironment {
public:
    // The default extension of the current data-file class, with its dot (".tcfw").
    std::function<QString()> DefaultFileExt = [] { return QStringLiteral(".tcfw"); };
    // The key of the user-password cipher (the file flag of the Firebird data-file classes); empty while the
    // data-file layer has not installed it.
    std::function<QString()> UserPasswordCipherKey = [] { return QString(); };

    // The open file's path; empty while no file is open.
    std::function<QString()> FilePathName = [] { return QString(); };
    // The server of a file opened through a database server; empty for a local file.
    std::function<QString()> Server = [] { return QString(); };
    std::function<bool()> HasPassword = [] { return false; };
    // The attachment folder of the open file ("file.attach/"), made when asked.
    std::function<QString(bool ACreateDir)> AttachFilePath = [](bool) { return QString(); };
    // Writes the data of the T_Attachment row with that key to the file; raises without an open file.
    std::function<void(int AKey, const QString& AFileName)> SaveAttachmentToFile = NoFileOpen;

    std::function<int()> LoginUserID = [] { return TqxUtils::InvalidID; };
    std::function<QString()> LoginUserName = [] { return QString(); };
    // The login user may see every user's data.
    std::function<bool()> LoginUserIsSuperUser = [] { return false; };

    // The login user's per-file options.
    std::function<bool()> AutoCopyAttachFiles = [] { return true; };
    std::function<bool()> AutoCopyAttachFilesBaseOnSize = [] { return true; };
    std::function<int()> NotAutoCopyAttachFileWhenGreaterThanMB = [] { return 20; };
    std::function<TViewStyle()> AttachmentViewStyle = [] { return vsIcon; };
    // Kept in the per-file options object, saved with them.
    std::function<void(TViewStyle)> SetAttachmentViewStyle = [](TViewStyle) {};
    std::function<bool()> HideOtherUsersPrivateData = [] { return false; };
    std::function<bool()> HideOtherUsersTasks = [] { return false; };

    // The user name and password remembered for a file on a server; false when none are.
    std::function<bool(const QString& AServer, const QString& AFile, QString& AUsername, QString& APassword)>
        RememberedServerLogin = [](const QString&, const QString&, QString&, QString&) { return false; };

    static const TKdDataFileEnvironment& Current();
    static void Set(TKdDataFileEnvironment AEnvironment);
    // Back to the least behaviour.
    static void Reset();

private:
    // Raises: there is no stored attachment to read.
    static void NoFileOpen(int AKey, const QString& AFileName);
};
