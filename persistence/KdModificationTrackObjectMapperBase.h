#pragma once
// The mapper of tracked records: stamps the record's times inside the save's transaction, after the record's own
// save preparation and before its row is written, so the stamps go out with the other changed columns.

#include "KdDataMapperBase.h"

class TKdModificationTrackObjectMapperBase : public TKdDataMapper {
protected:
    void DoUpdate(TDomainObject& AObject) override;
    void DoInsert(TDomainObject& AObject) override;
    // The stamps change columns only.
    const std::type_info& OneStatementSaveClass() const override
    {
        return typeid(TKdModificationTrackObjectMapperBase);
    }
};
