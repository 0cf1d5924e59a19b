#include "KdModificationTrackObjectMapperBase.h"

#include "KdModificationTrackObjectBase.h"

namespace {
void Stamp(TDomainObject& AObject)
{
    if (auto* tracked = dynamic_cast<TKdModificationTrackObjectBase*>(&AObject))
        tracked->UpdateCreationTimeAndLastModificationTime();
}
}  // namespace

void TKdModificationTrackObjectMapperBase::DoUpdate(TDomainObject& AObject)
{
    Stamp(AObject);
    TKdDataMapper::DoUpdate(AObject);
}

void TKdModificationTrackObjectMapperBase::DoInsert(TDomainObject& AObject)
{
    Stamp(AObject);
    TKdDataMapper::DoInsert(AObject);
}
