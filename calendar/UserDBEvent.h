#pragma once
// A database event of the login user ("<prefix><user name>") that other clients post after changing what a manager
// shows; registered only on a file on a server, since the embedded engine has no other clients and registering
// events on its attachment again can crash it.

#include "qxMethod.h"

#include <QString>

class IDBEventAlerter;
class TKdDBFileBase;

class TUserDBEvent {
public:
    TUserDBEvent(QString APrefix, TqxProc AHandler) : FPrefix(std::move(APrefix)), FHandler(std::move(AHandler)) {}
    // Unregisters still registered events; a failure is logged.
    ~TUserDBEvent();
    TUserDBEvent(const TUserDBEvent&) = delete;
    TUserDBEvent& operator=(const TUserDBEvent&) = delete;

    // The event's name for the open file's login user.
    static QString NameFor(const QString& APrefix);
    // Registers the handler on the file's connection once; nothing for an embedded file.
    void Register(TKdDBFileBase& AFile);
    void Unregister();

private:
    const QString FPrefix;
    const TqxProc FHandler;
    IDBEventAlerter* FAlerter = nullptr;
    QString FName;
};
