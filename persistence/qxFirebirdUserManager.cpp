#include "qxFirebirdUserManager.h"

#include "qxDBUtils.h"
#include "qxFIBDB.h"
#include "qxFbClient.h"
#include "qxFbServices.h"

TFirebirdUserManager::TFirebirdUserManager(TqxFIBConnection& connection)
    : FConnection(connection), FSecurityService(std::make_unique<TFbServices>()), FPassword(connection.Password())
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

void TFirebirdUserManager::AddUser(const QString& userName, const QString& password, const QString& firstName,
                                   const QString& middleName, const QString& lastName)
{
    EnsureActive();
    FSecurityService->AddUser({userName, firstName, middleName, lastName}, password);
}

void TFirebirdUserManager::ModifyUser(const QString& userName, const QString& firstName, const QString& middleName,
                                      const QString& lastName)
{
    EnsureActive();
    FSecurityService->ModifyUser({userName, firstName, middleName, lastName});
}

void TFirebirdUserManager::ChangePassword(const QString& userName, const QString& password)
{
    EnsureActive();
    FSecurityService->ChangePassword(userName, password);
    if (userName.compare(FConnection.UserName(), Qt::CaseInsensitive) == 0) {
        // Later calls log in with the new password.
        FConnection.SetPassword(password);
        FPassword = password;
        FSecurityService->Detach();
        EnsureActive();
    }
}

void TFirebirdUserManager::DeleteUser(const QString& userName)
{
    EnsureActive();
    FSecurityService->DeleteUser(userName);
}

void TFirebirdUserManager::GetUser(const QString& userName, TDBUserInfo& info)
{
    EnsureActive();
    info = TDBUserInfo();
    for (const TFbUserInfo& user : FSecurityService->Users(userName))
        if (user.UserName.compare(userName, Qt::CaseInsensitive) == 0) {
            info = {user.UserName, user.FirstName, user.MiddleName, user.LastName};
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

bool TFirebirdUserManager::UserExists(const QString& userName)
{
    EnsureActive();
    for (const TFbUserInfo& user : FSecurityService->Users(userName))
        if (user.UserName.compare(userName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList TFirebirdUserManager::GetConnectedUserNames()
{
    return FConnection.Database().AttachedUserNames();
}
