#pragma once
// The sole object of a class that keeps per-file state: made on first use in its class's slot (qxSoleSlot.h),
// registered as an observer of the data file, and told at once of a file that is already open, so a late first use
// never sees an empty store. Free() frees it; its destructor unregisters it.

#include "KdDBFileBase.h"
#include "qxSoleSlot.h"

template <class T>
class TKdDBFileObserverSole {
public:
    // The instance; when there is none and `ACreate` allows, the one `AMake` answers (a new T). Else null.
    template <class F>
    static T* Get(bool ACreate, F&& AMake)
    {
        bool made = false;
        T* sole = TqxSoleSlot<T>::Get(ACreate, [&] {
            made = true;
            return AMake();
        });
        if (made) {
            TKdDBFileBase::RegisterObserver(sole);
            if (TKdDBFileBase* file = TKdDBFileBase::Sole(false); file && file->Active())
                sole->DBFileOpened(file);
        }
        return sole;
    }
    static void Free() { TqxSoleSlot<T>::Free(); }
};
