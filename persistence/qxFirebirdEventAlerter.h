#pragma once
// Handlers of Firebird database events by name (names compared ignoring letter case), called on the main thread
// in the order they registered. Created by the connection on first request and owned by it.

#include "qxClasses.h"
#include "qxDB.h"

#include <map>
#include <memory>

class TFbDatabase;
class TFbEventListener;

class TFirebirdEventAlerter : public IDBEventAlerter {
public:
    explicit TFirebirdEventAlerter(TFbDatabase& ADatabase);
    ~TFirebirdEventAlerter() override;

    // A handler registered twice for a name is called twice.
    void RegisterEvents(const QStringList& AEventNames, const TqxProc& AHandler) override;
    // Removes one registration of the handler per name; unknown names are ignored.
    void UnregisterEvents(const QStringList& AEventNames, const TqxProc& AHandler) override;

    // The names registered with the server now.
    QStringList RegisteredEvents() const;
    // The server has confirmed the registration of every name: what is posted from now on is heard.
    bool Listening() const;
    // The connection's attachment ends, or was made (again): the registration follows it.
    void Detach();
    void Attach();

private:
    void Alert(const QString& AEventName);
    void UpdateListener();

    std::unique_ptr<TFbEventListener> FFIBEventAlerter;
    // Upper-case name to its handlers; a name is here exactly while it has a handler.
    std::map<QString, TMethodList<>> FEventNames;
    QStringList FNameOrder;  // the names as first registered, in that order
};
