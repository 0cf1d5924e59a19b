#pragma once
// The Firebird services interface: the accounts of a server's security database.

#include "qxFbClient.h"

#include <QList>
#include <QString>

struct TFbUserInfo {
    QString UserName;
    QString FirstName;
    QString MiddleName;
    QString LastName;
};

class TFbServices {
public:
    TFbServices();
    ~TFbServices();
    TFbServices(const TFbServices&) = delete;
    TFbServices& operator=(const TFbServices&) = delete;

    // `server` is "host[/port]", empty for this computer's embedded engine.
    void Attach(const QString& AServer, const QString& AUserName, const QString& APassword);
    void Detach();
    bool Attached() const { return FHandle != 0; }

    void AddUser(const TFbUserInfo& AUser, const QString& APassword);
    void ModifyUser(const TFbUserInfo& AUser);
    void ChangePassword(const QString& AUserName, const QString& APassword);
    void DeleteUser(const QString& AUserName);
    // Every account, or only `userName`'s (none when it does not exist).
    QList<TFbUserInfo> Users(const QString& AUserName = {});

    // Waits while the service reports it is still running, at most `timeoutMs` (then returns as it is).
    void WaitWhileRunning(int ATimeoutMs = 10000);

private:
    void Start(const QByteArray& ARequest);

    TFbHandle FHandle = 0;
};
