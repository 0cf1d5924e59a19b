#include "KdModificationTrackObjectMapperBase.h"

#include "KdModificationTrackObjectBase.h"

namespace {
void Stamp(TDomainObject& object)
{
    if (auto* tracked = dynamic_cast<TKdModificationTrackObjectBase*>(&object))
        tracked->UpdateCreationTimeAndLastModificationTime();
}
}  // namespace

void TKdModificationTrackObjectMapperBase::DoUpdate(TDomainObject& object)
{
    Stamp(object);
    TKdDataMapper::DoUpdate(object);
}

void TKdModificationTrackObjectMapperBase::DoInsert(TDomainObject& object)
{
    Stamp(object);
    TKdDataMapper::DoInsert(object);
}
