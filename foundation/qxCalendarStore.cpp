/*
 * Reaches the calendar store through one process-wide getter, called anew at each request, and
 * finds a calendar's first and last year by converting its date limits.
 */
#include "qxCalendarStore.h"

namespace {

TCalendarStoreGetter& StoreGetter()
{
    static TCalendarStoreGetter getter;
    return getter;
}

}  // namespace

void SetCalendarStoreGetter(TCalendarStoreGetter AGetter) { StoreGetter() = std::move(AGetter); }

// Null when no getter is installed; the year functions below need a real store.
IqxCalendarStore* GetCalendarStore() { return StoreGetter() ? StoreGetter()() : nullptr; }

namespace {

int YearOf(IqxCalendarStore* AStore, int ACalendarID, TDateTime ADate)
{
    int y = 0, m = 0, d = 0;
    AStore->FromGregorian(ACalendarID, ADate, y, m, d);
    return y;
}

}  // namespace

int GetCalendarMinYear(IqxCalendarStore* AStore, int ACalendarID)
{
    return YearOf(AStore, ACalendarID, AStore->GetMinDate(ACalendarID));
}

int GetCalendarMaxYear(IqxCalendarStore* AStore, int ACalendarID)
{
    return YearOf(AStore, ACalendarID, AStore->GetMaxDate(ACalendarID));
}
