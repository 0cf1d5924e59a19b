#pragma once
// The accounts of the Firebird server behind a connection, through the services interface. Created by the
// connection on first request and owned by it.

#include "qxDB.h"

#include <memory>

class TqxFIBConnection;
class TFbServices;

class TFirebirdUserManager : public IDBUserManager {
public:
    // Logs in to the services interface with the connection's user and password; fails with the client's error
    // when the interface cannot be reached.
    explicit TFirebirdUserManager(TqxFIBConnection& connection);
    ~TFirebirdUserManager() override;

    void AddUser(const QString& userName, const QString& password, const QString& firstName,
                 const QString& middleName, const QString& lastName) override;
    void ModifyUser(const QString& userName, const QString& firstName, const QString& middleName,
                    const QString& lastName) override;
    // Changing the logged-in user's own password logs in to the services interface again with the new one.
    void ChangePassword(const QString& userName, const QString& password) override;
    void DeleteUser(const QString& userName) override;
    void GetUser(const QString& userName, TDBUserInfo& info) override;
    TDBUserInfoDynArray GetUsers() override;
    bool UserExists(const QString& userName) override;
    QStringList GetConnectedUserNames() override;

private:
    void EnsureActive();
    QString ServerName() const;

    TqxFIBConnection& FConnection;
    std::unique_ptr<TFbServices> FSecurityService;
    QString FPassword;
};
