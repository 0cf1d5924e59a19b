#pragma once
// Database events (POST_EVENT) received for one attachment. The client library signals on a thread of its own;
// the listener hands every posted event to the thread that owns it (its QObject thread, the main thread in the
// programs) and calls OnEvent there.
//
// A request is never cancelled (isc_cancel_events). On the embedded engine a cancel that meets the engine's delivery
// of that same request (the engine takes the request off its list, calls back, then cleans up; a post a moment before
// the cancel is enough) corrupts the engine's event state: signals are lost, "invalid events id", an abort or a crash
// in the next isc_que_events. From outside the delivery cannot be seen coming, so no cancel is safe. A request that is
// no longer wanted is given up instead: it stays with the engine until one of its names is posted or the attachment
// ends, and its answer is dropped; the registration that replaces it is sent with the counts reported so far, so
// the server reports the same posts to it. The callback runs on the client's thread: it copies the counts and queues
// them to the owner, calls nothing of the client and never waits for the owner.

#include "qxFbClient.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class TFbEventListener : public QObject {
    Q_OBJECT
public:
    explicit TFbEventListener(TFbDatabase& ADatabase, QObject* AParent = nullptr);
    ~TFbEventListener() override;

    // Registers the names anew with the server; an empty list gives the registration up. A name kept from the last list
    // keeps its count, so what was posted while the registration changed is still reported.
    void SetEvents(const QStringList& ANames);
    const QStringList& Events() const { return FEvents; }
    // A registration is queued with the server.
    bool Registered() const;
    // The server has answered every name once (the first answer gives the count so far and is not reported): what is
    // posted from now on is heard.
    bool Listening() const;
    // The attachment was made anew (after a lost connection): the names are registered again on it.
    void Reattach();
    // The attachment is about to end: the registration is given up, the names kept for Reattach.
    void Detach();

    // An event and how often it was posted since it was last reported.
    std::function<void(const QString& AName, int ACount)> OnEvent;

private:
    friend void FbEventSignalled(void* AArg, unsigned short ALength, const unsigned char* AUpdated);
    struct TBlock;
    void GiveUpAll();
    void Build();
    void Queue(TBlock& ABlock);
    void Delivered(quint64 ARequest, const QByteArray& AResult);

    TFbDatabase& FDatabase;
    QStringList FEvents;
    std::vector<std::unique_ptr<TBlock>> FBlocks;
    // The count the server last reported for each name on this attachment. A name without one is new: the server's
    // first answer for it only gives the count.
    QHash<QString, quint32> FCounts;
};
