#pragma once
// What the product utilities, the application paths and the attachment options ask of the data file. The open
// file, its login user and the login user's per-file options they read from the sole file (TKdDBFileBase::Sole(),
// TFileOptions) directly. What only the data-file layer knows (the current generation's extension and user-
// password key, the remembered server logins) is a hook it installs at start-up (and tests theirs) over a
// default-made object, whose members give the least behaviour: the current generation's extension, no key,
// nothing remembered.

#include <QString>
#include <QVariant>
#include <functional>

class TKdDBFileBase;
class TUser;

class TKdDataFileEnvironment {
public:
    // The default extension of the current data-file class, with its dot (".tcfw").
    std::function<QString()> DefaultFileExt = [] { return QStringLiteral(".tcfw"); };
    // The key of the user-password cipher (the file flag of the Firebird data-file classes); empty while the
    // data-file layer has not installed it.
    std::function<QString()> UserPasswordCipherKey = [] { return QString(); };
    // The user name and password remembered for a file on a server; false when none are.
    std::function<bool(const QString& AServer, const QString& AFile, QString& AUsername, QString& APassword)>
        RememberedServerLogin = [](const QString&, const QString&, QString&, QString&) { return false; };

    static const TKdDataFileEnvironment& Current();
    static void Set(TKdDataFileEnvironment AEnvironment);
    // Back to the least behaviour.
    static void Reset();

    // The sole data file while it is open; null otherwise.
    static TKdDBFileBase* OpenFile();
    // The open file's login user; null while no file is open or no user record is loaded.
    static TUser* LoginUser();
    // A published property of the login user's general options of the open file ("AutoCopyAttachFiles"...);
    // ADefault while no file is open or the options object has no such property.
    static QVariant GeneralFileOption(const char* AName, const QVariant& ADefault);
    // Kept in the options object, saved with the per-file options; nothing while no file is open.
    static void SetGeneralFileOption(const char* AName, const QVariant& AValue);
};
