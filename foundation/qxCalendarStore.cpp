#include "qxCalendarStore.h"

namespace {

TCalendarStoreGetter& StoreGetter()
{
    static TCalendarStoreGetter getter;
    return getter;
}

}  // namespace

void SetCalendarStoreGetter(TCalendarStoreGetter AGetter)
{
    StoreGetter() = std::move(AGetter);
}

IqxCalendarStore* GetCalendarStore()
{
    return StoreGetter() ? StoreGetter()() : nullptr;
}
