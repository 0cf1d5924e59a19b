#include "qxFirebirdUserManager.h"

#include "qxDBUtils.h"
#include "qxFIBDB.h"
#include "qxFbClient.h"
#include "qxFbServices.h"

TFirebirdUserManager::TFirebirdUserManager(TqxFIBConnection& AConnection)
    : FConnection(AConnection), FSecurityService(std::make_unique<TFbServices>()), FPassword(AConnection.Password())
{
    EnsureActive();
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

void TFirebirdUserManager::AddUser(const QString& AUserName, const QString& APassword, const QString& AFirstName,
                                   const QString& AMiddleName, const QString& ALastName)
{
    EnsureActive();
    FSecurityService->AddUser({AUserName, AFirstName, AMiddleName, ALastName}, APassword);
}

void TFirebirdUserManager::ModifyUser(const QString& AUserName, const QString& AFirstName, const QString& AMiddleName,
                                      const QString& ALastName)
{
    EnsureActive();
    FSecurityService->ModifyUser({AUserName, AFirstName, AMiddleName, ALastName});
}

void TFirebirdUserManager::ChangePassword(const QString& AUserName, const QString& APassword)
{
    EnsureActive();
    FSecurityService->ChangePassword(AUserName, APassword);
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
    EnsureActive();
    FSecurityService->DeleteUser(AUserName);
}

void TFirebirdUserManager::GetUser(const QString& AUserName, TDBUserInfo& AInfo)
{
    EnsureActive();
    AInfo = TDBUserInfo();
    for (const TFbUserInfo& user : FSecurityService->Users(AUserName))
        if (user.UserName.compare(AUserName, Qt::CaseInsensitive) == 0) {
            AInfo = {user.UserName, user.FirstName, user.MiddleName, user.LastName};
            return;
        }
}

TDBUserInfoDynArray TFirebirdUserManager::GetUsers()
{
    EnsureActive();
    TDBUserInfoDynArray users;
    for (const TFbUserInfo& user : FSecurityService->Users())
        users.append({user.UserName, user.FirstName, user.MiddleName, user.LastName});
    return users;
}

bool TFirebirdUserManager::UserExists(const QString& AUserName)
{
    EnsureActive();
    for (const TFbUserInfo& user : FSecurityService->Users(AUserName))
        if (user.UserName.compare(AUserName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList TFirebirdUserManager::GetConnectedUserNames()
{
    return FConnection.Database().AttachedUserNames();
}
