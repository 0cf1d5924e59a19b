#include "PersistenceRegistration.h"

#include "FirebirdKeyGenerator.h"
#include "KdDataMapperBase.h"
#include "KdDataSchema.h"
#include "qxDomainNotificationMgr.h"

void RegisterPersistence()
{
    TMapperRegistry::RegisterDefaultMapperClass(TMapperRegistry::MapperClass<TKdDataMapper>());
    TKeyGeneratorBase::RegisterSoleClass<TFirebirdKeyGenerator>();
    TDomainNotificationMgr::Sole();
    TqxDataSchema::RegisterSoleClass<TKdDataSchema>();
}
