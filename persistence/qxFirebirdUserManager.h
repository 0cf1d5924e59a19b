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
    explicit TFirebirdUserManager(TqxFIBConnection& AConnection);
    ~TFirebirdUserManager() override;

    void AddUser(const QString& AUserName, const QString& APassword, const QString& AFirstName,
                 const QString& AMiddleName, const QString& ALastName) override;
    void ModifyUser(const QString& AUserName, const QString& AFirstName, const QString& AMiddleName,
                    const QString& ALastName) override;
    // Changing the logged-in user's own password logs in to the services interface again with the new one.
    void ChangePassword(const QString& AUserName, const QString& APassword) override;
    void DeleteUser(const QString& AUserName) override;
    void GetUser(const QString& AUserName, TDBUserInfo& AInfo) override;
    TDBUserInfoDynArray GetUsers() override;
    bool UserExists(const QString& AUserName) override;
    QStringList GetConnectedUserNames() override;

private:
    void EnsureActive();
    template <class F>
    auto Service(F&& AWork) -> decltype(AWork());
    QString ServerName() const;

    TqxFIBConnection& FConnection;
    std::unique_ptr<TFbServices> FSecurityService;
    QString FPassword;
};
