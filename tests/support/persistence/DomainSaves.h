#pragma once
// Counts the saves of one record class that reach the change broadcast (updates of stored records), and how many
// of them were made behind the progress window. Registered for its lifetime.

#include "qxBusyForm.h"
#include "qxDomainNotificationMgr.h"

class TDomainSaves : public IDomainObserver {
public:
    explicit TDomainSaves(TDomainClass ADomainClass) : FDomainClass(ADomainClass)
    {
        TDomainNotificationMgr::Sole().UpdateNotification(this, FDomainClass);
    }
    ~TDomainSaves() { TDomainNotificationMgr::Sole().RemoveUpdateNotification(this, FDomainClass); }
    TDomainSaves(const TDomainSaves&) = delete;
    TDomainSaves& operator=(const TDomainSaves&) = delete;

    void DomainInserted(TDomainObject*) override {}
    void DomainUpdated(TDomainObject*) override
    {
        ++Count;
        Busy += TqxBusyForm::Current() != nullptr;
    }
    void DomainDeleted(TDomainObject*) override {}

    int Count = 0;
    int Busy = 0;

private:
    TDomainClass FDomainClass;
};
