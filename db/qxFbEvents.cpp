#include "qxFbEvents.h"

#include "qxFbIsc.h"
#include "qxForms.h"

#include <QMetaObject>
#include <mutex>
#include <unordered_map>

using namespace FbIsc;

namespace {

// The client library allows 15 names per registration.
constexpr int NamesPerBlock = 15;

// The client's signalling thread finds its listener through this table by block id, so a signal that comes
// after the listener died finds nothing instead of a dangling pointer.
std::mutex& TargetsLock()
{
    static std::mutex lock;
    return lock;
}

std::unordered_map<quint64, TFbEventListener*>& Targets()
{
    static std::unordered_map<quint64, TFbEventListener*> targets;
    return targets;
}

quint64 NewBlockId()
{
    static std::atomic<quint64> next{1};
    return next++;
}

QByteArray EventParams(const TFbDatabase& ADb, const QStringList& ANames)
{
    QByteArray epb;
    epb.append(char(1));  // EPB_version1
    for (const QString& name : ANames) {
        const QByteArray bytes = ADb.EncodeText(name).left(255);
        epb.append(char(bytes.size()));
        epb.append(bytes);
        epb.append(4, '\0');  // the count, filled by the server
    }
    return epb;
}

}  // namespace

struct TFbEventListener::TBlock {
    quint64 Id = NewBlockId();
    QStringList Names;
    QByteArray EventBuffer;
    ISC_LONG EventId = 0;
    bool Queued = false;
    bool Baseline = true;  // the first signal after registering gives the current counts only
};

void FbEventSignalled(void* AArg, unsigned short ALength, const unsigned char* AUpdated)
{
    if (ALength == 0 || !AUpdated)
        return;
    const quint64 id = quint64(reinterpret_cast<quintptr>(AArg));
    const QByteArray result(reinterpret_cast<const char*>(AUpdated), ALength);
    std::lock_guard<std::mutex> guard(TargetsLock());
    auto it = Targets().find(id);
    if (it == Targets().end())
        return;
    TFbEventListener* listener = it->second;
    // Queued to the listener's thread; Qt drops the call if the listener is gone by then.
    QMetaObject::invokeMethod(
        listener, [listener, id, result]() { Application::Guarded([&] { listener->Delivered(id, result); }); },
        Qt::QueuedConnection);
}

TFbEventListener::TFbEventListener(TFbDatabase& ADatabase, QObject* AParent) : QObject(AParent), FDatabase(ADatabase) {}

TFbEventListener::~TFbEventListener()
{
    Unregister();
}

bool TFbEventListener::Registered() const
{
    for (const auto& b : FBlocks)
        if (b->Queued)
            return true;
    return false;
}

void TFbEventListener::SetEvents(const QStringList& ANames)
{
    Unregister();
    FEvents = ANames;
    Build();
}

void TFbEventListener::Build()
{
    FBlocks.clear();
    for (int i = 0; i < FEvents.size(); i += NamesPerBlock) {
        auto block = std::make_unique<TBlock>();
        block->Names = FEvents.mid(i, NamesPerBlock);
        block->EventBuffer = EventParams(FDatabase, block->Names);
        {
            std::lock_guard<std::mutex> guard(TargetsLock());
            Targets()[block->Id] = this;
        }
        FBlocks.push_back(std::move(block));
    }
    for (auto& block : FBlocks)
        Queue(*block);
}

void TFbEventListener::Unregister()
{
    {
        std::lock_guard<std::mutex> guard(TargetsLock());
        for (const auto& block : FBlocks)
            Targets().erase(block->Id);
    }
    for (auto& block : FBlocks) {
        if (block->Queued && FDatabase.Connected()) {
            ISC_STATUS_ARRAY status;
            isc_cancel_events(status, FDatabase.Handle(), &block->EventId);
        }
        block->Queued = false;
    }
    FBlocks.clear();
}

void TFbEventListener::Detach()
{
    Unregister();
}

void TFbEventListener::Reattach()
{
    {
        std::lock_guard<std::mutex> guard(TargetsLock());
        for (const auto& block : FBlocks)
            Targets().erase(block->Id);
    }
    // The old registrations died with the old attachment.
    FBlocks.clear();
    Build();
}

void TFbEventListener::Queue(TBlock& ABlock)
{
    if (!FDatabase.Connected())
        return;
    ISC_STATUS_ARRAY status;
    isc_que_events(status, FDatabase.Handle(), &ABlock.EventId, short(ABlock.EventBuffer.size()),
                   reinterpret_cast<const ISC_UCHAR*>(ABlock.EventBuffer.constData()), FbEventSignalled,
                   reinterpret_cast<void*>(quintptr(ABlock.Id)));
    Check(status);
    ABlock.Queued = true;
}

void TFbEventListener::Delivered(quint64 ABlockId, const QByteArray& AResult)
{
    auto it = std::find_if(FBlocks.begin(), FBlocks.end(), [&](const auto& AB) { return AB->Id == ABlockId; });
    if (it == FBlocks.end())
        return;
    TBlock& block = **it;
    block.Queued = false;
    ISC_ULONG counts[NamesPerBlock] = {};
    QByteArray updated = AResult;
    updated.resize(block.EventBuffer.size());
    isc_event_counts(counts, short(block.EventBuffer.size()), reinterpret_cast<ISC_UCHAR*>(block.EventBuffer.data()),
                     reinterpret_cast<const ISC_UCHAR*>(updated.constData()));
    QList<std::pair<QString, int>> fired;
    if (!block.Baseline)
        for (int i = 0; i < block.Names.size(); ++i)
            if (counts[i] > 0)
                fired.append({block.Names[i], int(counts[i])});
    block.Baseline = false;
    Queue(block);
    // Handlers may change the registration; the block is not touched after this point.
    if (OnEvent)
        for (const auto& [name, count] : fired)
            OnEvent(name, count);
}
