/*
 * Manages server accounts through a services attachment that is opened with the connection's user
 * and password. The account calls go through Service, which attaches when needed and repeats the
 * work once after a lost connection. The password is kept here as well, because every new
 * attachment needs it.
 */
#include "qxFirebirdUserManager.h"

#include "qxDBUtils.h"
#include "qxFIBDB.h"
#include "qxFbClient.h"
#include "qxFbServices.h"

TFirebirdUserManager::TFirebirdUserManager(TqxFIBConnection& AConnection)
    : FConnection(AConnection), FSecurityService(std::make_unique<TFbServices>()), FPassword(AConnection.Password())
{
    EnsureActive();
    // The list itself is dropped; the request is made at once so that a failure ends the
    // construction rather than the first real call.
    FSecurityService->Users();
    FSecurityService->WaitWhileRunning();
}

TFirebirdUserManager::~TFirebirdUserManager() = default;

QString TFirebirdUserManager::ServerName() const
{
    // The site part of "host[/port]:path"; empty for a local file.
    QString server, file;
    TDBUtils::ExtractDataSource(FConnection.DatabaseName(), server, file);
    return server;
}

void TFirebirdUserManager::EnsureActive()
{
    if (!FSecurityService->Attached())
        FSecurityService->Attach(ServerName(), FConnection.UserName(), FPassword);
}

// A server that stopped and came back (the lost-connection wait brought the database connection back) knows the
// services attachment no more: it is made again once and the call repeated.
template <class F>
auto TFirebirdUserManager::Service(F&& AWork) -> decltype(AWork())
{
    // The work may run twice, so it should do nothing besides its service call. Other errors, and
    // any error of the second run, go to the caller.
    EnsureActive();
    try {
        return AWork();
    } catch (const EFbError& e) {
        if (!e.IsLostConnection())
            throw;
        // EnsureActive attaches only when there is no attachment, so the old one has to be dropped
        // first.
        FSecurityService->Detach();
        EnsureActive();
        return AWork();
    }
}

void TFirebirdUserManager::AddUser(const QString& AUserName, const QString& APassword, const QString& AFirstName,
                                   const QString& AMiddleName, const QString& ALastName)
{
    Service([&] { FSecurityService->AddUser({AUserName, AFirstName, AMiddleName, ALastName}, APassword); });
}

void TFirebirdUserManager::ModifyUser(const QString& AUserName, const QString& AFirstName, const QString& AMiddleName,
                                      const QString& ALastName)
{
    Service([&] { FSecurityService->ModifyUser({AUserName, AFirstName, AMiddleName, ALastName}); });
}

void TFirebirdUserManager::ChangePassword(const QString& AUserName, const QString& APassword)
{
    Service([&] { FSecurityService->ChangePassword(AUserName, APassword); });
    // Reached only when the server accepted the change; after a failure the connection and this
    // object keep the old password.
    if (AUserName.compare(FConnection.UserName(), Qt::CaseInsensitive) == 0) {
        // Later calls log in with the new password.
        FConnection.SetPassword(APassword);
        FPassword = APassword;
        FSecurityService->Detach();
        EnsureActive();
    }
}

void TFirebirdUserManager::DeleteUser(const QString& AUserName)
{
    Service([&] { FSecurityService->DeleteUser(AUserName); });
}

void TFirebirdUserManager::GetUser(const QString& AUserName, TDBUserInfo& AInfo)
{
    // Cleared first, so an unknown user leaves an empty record and not the caller's earlier
    // values.
    AInfo = TDBUserInfo();
    for (const TFbUserInfo& user : Service([&] { return FSecurityService->Users(AUserName); }))
        if (user.UserName.compare(AUserName, Qt::CaseInsensitive) == 0) {
            AInfo = {user.UserName, user.FirstName, user.MiddleName, user.LastName};
            return;
        }
}

TDBUserInfoDynArray TFirebirdUserManager::GetUsers()
{
    TDBUserInfoDynArray users;
    for (const TFbUserInfo& user : Service([&] { return FSecurityService->Users(); }))
        users.append({user.UserName, user.FirstName, user.MiddleName, user.LastName});
    return users;
}

bool TFirebirdUserManager::UserExists(const QString& AUserName)
{
    for (const TFbUserInfo& user : Service([&] { return FSecurityService->Users(AUserName); }))
        if (user.UserName.compare(AUserName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Asks the database connection, not the services attachment, so Service and its repetition play no
// part.
QStringList TFirebirdUserManager::GetConnectedUserNames() { return FConnection.Database().AttachedUserNames(); }
