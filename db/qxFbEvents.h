#pragma once
// Database events (POST_EVENT) received for one attachment. The client library signals on a thread of its own;
// the listener hands every posted event to the thread that owns it (its QObject thread, the main thread in the
// programs) and calls OnEvent there.

#include "qxFbClient.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class TFbEventListener : public QObject {
    Q_OBJECT
public:
    explicit TFbEventListener(TFbDatabase& ADatabase, QObject* AParent = nullptr);
    ~TFbEventListener() override;

    // Replaces the names waited for; an empty list ends the registration with the server.
    void SetEvents(const QStringList& ANames);
    const QStringList& Events() const { return FEvents; }
    bool Registered() const;
    // The attachment was made anew (after a lost connection): the names are registered again on it.
    void Reattach();
    // The attachment is about to end: the registration is cancelled, the names kept for Reattach.
    void Detach();

    // An event and how often it was posted since the last call.
    std::function<void(const QString& AName, int ACount)> OnEvent;

private:
    friend void FbEventSignalled(void* AArg, unsigned short ALength, const unsigned char* AUpdated);
    struct TBlock;
    void Unregister();
    void Build();
    void Queue(TBlock& ABlock);
    void Delivered(quint64 ABlockId, const QByteArray& AResult);

    TFbDatabase& FDatabase;
    QStringList FEvents;
    std::vector<std::unique_ptr<TBlock>> FBlocks;
};
