#include "KdDataMapperBase.h"

#include <atomic>
#include <mutex>

namespace {

struct TGetter {
    std::mutex Lock;
    TKdConnectionGetter Getter;
    // Raised by every installation: the threads' copies of an older getter are taken again.
    std::atomic<quint64> Generation{1};
};

TGetter& Getter()
{
    static TGetter getter;
    return getter;
}

}  // namespace

void SetKdConnectionGetter(TKdConnectionGetter AGetter)
{
    std::lock_guard guard(Getter().Lock);
    Getter().Getter = std::move(AGetter);
    Getter().Generation.fetch_add(1, std::memory_order_release);
}

TqxConnectionBase& KdConnection()
{
    // Every save asks several times: each thread calls its own copy of the getter, taken again only after another
    // one was installed, so no call waits for the lock or copies the getter.
    thread_local quint64 seen = 0;
    thread_local TKdConnectionGetter getter;
    if (seen != Getter().Generation.load(std::memory_order_acquire)) {
        std::lock_guard guard(Getter().Lock);
        getter = Getter().Getter;
        seen = Getter().Generation.load(std::memory_order_relaxed);
    }
    TqxConnectionBase* conn = getter ? getter() : nullptr;
    if (!conn)
        throw EqxDBException(QStringLiteral("No data file is open"));
    return *conn;
}
