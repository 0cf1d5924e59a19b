/*
 * Looks up and stores logins in one INI file, through a TRememberedPasswordManager made anew for
 * each call, so nothing is held in memory between calls. An entry is found by its section and an
 * argument text, which for server logins is joined from server, file and kind. Registration then
 * hands two of these functions to the data-file layer: the lookup of a server login, and the hook
 * that drops the old history section.
 */
#include "KdRememberedPasswordManager.h"

#include "AppInfo.h"
#include "KdDBFileBase.h"
#include "DataFileLog.h"
#include "KdDataFileEnvironment.h"
#include "qxException.h"
#include "qxRememberedPasswordManager.h"

namespace {

// The section names are part of the stored format: under a changed name, entries already written
// would no longer be found.
const QString FileSection = QStringLiteral("File");
const QString HistorySection = QStringLiteral("History");
const QString ServerSection = QStringLiteral("Server");
const QString FilePasswordSection = QStringLiteral("FilePassword");
const QString CrLf = QStringLiteral("\r\n");

// The joined text is the lookup key of entries already on disk, so the order of the parts, the
// line breaks and the kind must stay as they are.
QString ServerArgument(const QString& AServer, const QString& ADatabaseFile, const QString& AKind)
{
    return AServer + CrLf + ADatabaseFile + CrLf + AKind;
}

QString UserArgument(const QString& AServer, const QString& ADatabaseFile, const QString& AUsername)
{
    // The user name joins the file on the second line: for user bob and a.tcfx that line is
    // "a.tcfx:bob", which keeps his password apart from the one stored for the connection under
    // plain "a.tcfx".
    return AServer + CrLf + ADatabaseFile + ':' + AUsername + CrLf + QStringLiteral("p");
}

QString Get(const QString& ASection, const QString& AArgument)
{
    TRememberedPasswordManager manager(TKdRememberedPasswordManager::FileName());
    // The value is read before Modified is asked, since it is the reading that may rewrite an old
    // value. A plain lookup can therefore write the file, and raise when that fails.
    const QString password = manager.GetPassword(ASection, AArgument);
    // A value of an older file was written again under the user's key.
    if (manager.Modified())
        manager.Save();
    return password;
}

void Set(const QString& ASection, const QString& AArgument, const QString& APassword)
{
    TRememberedPasswordManager manager(TKdRememberedPasswordManager::FileName());
    manager.SetPassword(ASection, AArgument, APassword);
    manager.Save();
}

}  // namespace

// The two parts are joined without a separator, so AppDataPath has to end with one.
QString TKdRememberedPasswordManager::FileName() { return TAppInfo::AppDataPath() + QStringLiteral("LoginInfo.ini"); }

QString TKdRememberedPasswordManager::GetPasswordForOpenFile(const QString& AFile) { return Get(FileSection, AFile); }

void TKdRememberedPasswordManager::SavePasswordForOpenFile(const QString& AFile, const QString& APassword)
{
    Set(FileSection, AFile, APassword);
}

void TKdRememberedPasswordManager::SavePasswordForHistoryFile(const QString&, const QString&)
{
    // Runs inside every open of a file: a file that cannot be written must not fail the open.
    try {
        TRememberedPasswordManager manager(FileName());
        manager.EraseSection(HistorySection);
        // Saved only on a change, so that an open with nothing to drop need not rewrite the file.
        if (manager.Modified())
            manager.Save();
    } catch (const Exception& e) {
        // The section stays in the file after a failure, and the next open tries again.
        qCWarning(lcDataFile) << "Cannot drop the stored history of file passwords:" << e.Message();
    }
}

// Found by GUID, a password still belongs to its file after the file is moved or renamed, unlike
// the entries of section "File", which go by path.
QString TKdRememberedPasswordManager::GetRememberedFilePassword(const QString& AFileGUID)
{
    return Get(FilePasswordSection, AFileGUID);
}

void TKdRememberedPasswordManager::RememberFilePassword(const QString& AFileGUID, const QString& APassword)
{
    Set(FilePasswordSection, AFileGUID, APassword);
}

QString TKdRememberedPasswordManager::GetUsernameForConnectServer(const QString& AServer, const QString& ADatabaseFile)
{
    return Get(ServerSection, ServerArgument(AServer, ADatabaseFile, QStringLiteral("u")));
}

QString TKdRememberedPasswordManager::GetPasswordForConnectServer(const QString& AServer, const QString& ADatabaseFile)
{
    return Get(ServerSection, ServerArgument(AServer, ADatabaseFile, QStringLiteral("p")));
}

void TKdRememberedPasswordManager::SaveUsernameAndPasswordForConnectServer(const QString& AServer,
                                                                           const QString& ADatabaseFile,
                                                                           const QString& AUsername,
                                                                           const QString& APassword)
{
    // One manager takes both values and saves once. Two calls of Set would write the file in
    // between, with the new user name beside the old password.
    TRememberedPasswordManager manager(FileName());
    manager.SetPassword(ServerSection, ServerArgument(AServer, ADatabaseFile, QStringLiteral("u")), AUsername);
    manager.SetPassword(ServerSection, ServerArgument(AServer, ADatabaseFile, QStringLiteral("p")), APassword);
    manager.Save();
}

QString TKdRememberedPasswordManager::GetPasswordForUser(const QString& AServer, const QString& ADatabaseFile,
                                                         const QString& AUsername)
{
    return Get(ServerSection, UserArgument(AServer, ADatabaseFile, AUsername));
}

void TKdRememberedPasswordManager::SavePasswordForUser(const QString& AServer, const QString& ADatabaseFile,
                                                       const QString& AUsername, const QString& APassword)
{
    Set(ServerSection, UserArgument(AServer, ADatabaseFile, AUsername), APassword);
}

void RegisterRememberedPasswordManager()
{
    TKdDataFileEnvironment environment = TKdDataFileEnvironment::Current();
    environment.RememberedServerLogin = [](const QString& AServer, const QString& AFile, QString& AUsername,
                                           QString& APassword) {
        // The user name decides: without one the password is not looked up and the result is
        // false, while a name with an empty password still counts as a remembered login.
        AUsername = TKdRememberedPasswordManager::GetUsernameForConnectServer(AServer, AFile);
        APassword =
            AUsername.isEmpty() ? QString() : TKdRememberedPasswordManager::GetPasswordForConnectServer(AServer, AFile);
        return !AUsername.isEmpty();
    };
    TKdDataFileEnvironment::Set(std::move(environment));
    TKdDBFileBase::Hooks().SavePasswordForHistoryFile = &TKdRememberedPasswordManager::SavePasswordForHistoryFile;
}

void UnregisterRememberedPasswordManager()
{
    TKdDataFileEnvironment environment = TKdDataFileEnvironment::Current();
    // The member comes from a freshly made environment, so it returns to its default and not to
    // whatever was installed before registration.
    environment.RememberedServerLogin = TKdDataFileEnvironment().RememberedServerLogin;
    TKdDataFileEnvironment::Set(std::move(environment));
    TKdDBFileBase::Hooks().SavePasswordForHistoryFile = nullptr;
}
