#include "qxFbEvents.h"

#include "DBLog.h"
#include "qxFbIsc.h"
#include "qxForms.h"

#include <QMetaObject>
#include <atomic>
#include <mutex>
#include <unordered_map>

using namespace FbIsc;

namespace {

// The client library allows 15 names per registration.
constexpr int NamesPerBlock = 15;

// Every queued request has an id of its own, the callback's argument. The client's thread finds the request's
// listener through this table; a request that was given up, or whose listener died, is no longer in it, so its answer
// finds nothing instead of a dangling pointer. The lock is never held while the client library is called.
std::mutex& RequestsLock()
{
    static std::mutex lock;
    return lock;
}

std::unordered_map<quint64, TFbEventListener*>& Requests()
{
    static std::unordered_map<quint64, TFbEventListener*> requests;
    return requests;
}

quint64 NewRequestId()
{
    static std::atomic<quint64> next{1};
    return next++;
}

// An event parameter buffer: version 1, then per name its length, its bytes and its count (4 bytes, low first).
QByteArray EventParams(const QList<QByteArray>& ANames, const QList<quint32>& ACounts)
{
    QByteArray epb;
    epb.append(char(1));
    for (qsizetype i = 0; i < ANames.size(); ++i) {
        epb.append(char(ANames[i].size()));
        epb.append(ANames[i]);
        const quint32 count = ACounts[i];
        for (int shift = 0; shift < 32; shift += 8)
            epb.append(char((count >> shift) & 0xFF));
    }
    return epb;
}

// The counts of a buffer laid out as EventParams writes it; empty when it is not.
QList<quint32> EventCounts(const QByteArray& ABuffer, qsizetype ANames)
{
    QList<quint32> counts;
    qsizetype at = 1;
    for (qsizetype i = 0; i < ANames; ++i) {
        if (at >= ABuffer.size())
            return {};
        at += 1 + quint8(ABuffer[at]);
        if (at + 4 > ABuffer.size())
            return {};
        quint32 count = 0;
        for (int b = 3; b >= 0; --b)
            count = (count << 8) | quint8(ABuffer[at + b]);
        counts.append(count);
        at += 4;
    }
    return counts;
}

}  // namespace

struct TFbEventListener::TBlock {
    QStringList Names;
    QList<QByteArray> NameBytes;
    QList<quint32> Counts;  // as sent with the request: what the server answers against
    quint64 Request = 0;    // the queued request, 0 for none
};

void FbEventSignalled(void* AArg, unsigned short ALength, const unsigned char* AUpdated)
{
    const quint64 id = quint64(reinterpret_cast<quintptr>(AArg));
    // Without counts: the attachment ended.
    if (ALength == 0 || !AUpdated)
        return;
    std::lock_guard<std::mutex> guard(RequestsLock());
    auto it = Requests().find(id);
    if (it == Requests().end())
        return;
    TFbEventListener* listener = it->second;
    const QByteArray result(reinterpret_cast<const char*>(AUpdated), ALength);
    // Queued to the listener's thread; Qt drops the call if the listener is gone by then.
    QMetaObject::invokeMethod(
        listener, [listener, id, result]() { Application::Guarded([&] { listener->Delivered(id, result); }); },
        Qt::QueuedConnection);
}

TFbEventListener::TFbEventListener(TFbDatabase& ADatabase, QObject* AParent) : QObject(AParent), FDatabase(ADatabase) {}

TFbEventListener::~TFbEventListener() { GiveUpAll(); }

bool TFbEventListener::Registered() const
{
    for (const auto& b : FBlocks)
        if (b->Request)
            return true;
    return false;
}

bool TFbEventListener::Listening() const
{
    if (FBlocks.empty())
        return false;
    for (const auto& b : FBlocks)
        if (!b->Request)
            return false;
    for (const QString& name : FEvents)
        if (!FCounts.contains(name))
            return false;
    return true;
}

void TFbEventListener::SetEvents(const QStringList& ANames)
{
    GiveUpAll();
    for (auto it = FCounts.begin(); it != FCounts.end();)
        it = ANames.contains(it.key()) ? std::next(it) : FCounts.erase(it);
    FEvents = ANames;
    Build();
}

void TFbEventListener::Build()
{
    FBlocks.clear();
    for (int i = 0; i < FEvents.size(); i += NamesPerBlock) {
        auto block = std::make_unique<TBlock>();
        block->Names = FEvents.mid(i, NamesPerBlock);
        for (const QString& name : block->Names) {
            block->NameBytes.append(FDatabase.EncodeText(name).left(255));
            block->Counts.append(FCounts.value(name, 0));
        }
        FBlocks.push_back(std::move(block));
    }
    for (auto& block : FBlocks)
        Queue(*block);
}

void TFbEventListener::GiveUpAll()
{
    // Not cancelled: the request stays with the engine until one of its names is posted or the attachment ends, and
    // its answer then finds nothing here.
    {
        std::lock_guard<std::mutex> guard(RequestsLock());
        for (const auto& block : FBlocks)
            Requests().erase(block->Request);
    }
    FBlocks.clear();
}

void TFbEventListener::Detach() { GiveUpAll(); }

void TFbEventListener::Reattach()
{
    // The old requests and counts died with the old attachment.
    GiveUpAll();
    FCounts.clear();
    Build();
}

void TFbEventListener::Queue(TBlock& ABlock)
{
    if (!FDatabase.Connected())
        return;
    // In the table before the request exists: the answer may come before isc_que_events returns.
    const quint64 id = NewRequestId();
    {
        std::lock_guard<std::mutex> guard(RequestsLock());
        Requests()[id] = this;
    }
    const QByteArray epb = EventParams(ABlock.NameBytes, ABlock.Counts);
    ISC_STATUS_ARRAY status;
    ISC_LONG eventId = 0;
    isc_que_events(status, FDatabase.Handle(), &eventId, short(epb.size()),
                   reinterpret_cast<const ISC_UCHAR*>(epb.constData()), FbEventSignalled,
                   reinterpret_cast<void*>(quintptr(id)));
    if (status[0] == 1 && status[1]) {
        {
            std::lock_guard<std::mutex> guard(RequestsLock());
            Requests().erase(id);
        }
        Check(status);
    }
    ABlock.Request = id;
}

void TFbEventListener::Delivered(quint64 ARequest, const QByteArray& AResult)
{
    {
        std::lock_guard<std::mutex> guard(RequestsLock());
        Requests().erase(ARequest);
    }
    // An answer to a request replaced meanwhile is dropped: its replacement was sent with the counts reported so far,
    // so the server reports the same posts to it.
    auto it = std::find_if(FBlocks.begin(), FBlocks.end(), [&](const auto& AB) { return AB->Request == ARequest; });
    if (it == FBlocks.end())
        return;
    TBlock& block = **it;
    block.Request = 0;
    const QList<quint32> counts = EventCounts(AResult, block.Names.size());
    QList<std::pair<QString, int>> fired;
    if (counts.isEmpty()) {
        qCWarning(lcDB) << "A database event answer had an unknown layout; the names are registered again";
    } else {
        for (qsizetype i = 0; i < block.Names.size(); ++i) {
            const QString& name = block.Names[i];
            const auto known = FCounts.constFind(name);
            if (known != FCounts.constEnd() && counts[i] > *known)
                fired.append({name, int(counts[i] - *known)});
            FCounts[name] = counts[i];
        }
        block.Counts = counts;
    }
    try {
        Queue(block);
    } catch (const EFbError& error) {
        // The attachment is gone; the connection registers the names again when it reconnects.
        qCWarning(lcDB) << "Registering database events again failed:" << error.Message();
    }
    // Handlers may change the registration; the block is not touched after this point.
    if (OnEvent)
        for (const auto& [name, count] : fired)
            OnEvent(name, count);
}
