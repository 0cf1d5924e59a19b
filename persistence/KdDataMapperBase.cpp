#include "KdDataMapperBase.h"

#include <mutex>

namespace {

struct TGetter {
    std::mutex Lock;
    TKdConnectionGetter Getter;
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
}

TqxConnectionBase& KdConnection()
{
    TKdConnectionGetter getter;
    {
        std::lock_guard guard(Getter().Lock);
        getter = Getter().Getter;
    }
    TqxConnectionBase* conn = getter ? getter() : nullptr;
    if (!conn)
        throw EqxDBException(QStringLiteral("No data file is open"));
    return *conn;
}
