#include "PersistenceRegistration.h"

#include "FirebirdKeyGenerator.h"
#include "GridViewSetting.h"
#include "KdDataMapperBase.h"
#include "qxDomainNotificationMgr.h"

void RegisterPersistence()
{
    TMapperRegistry::RegisterDefaultMapperClass(TMapperRegistry::MapperClass<TKdDataMapper>());
    TKeyGeneratorBase::RegisterSoleClass<TFirebirdKeyGenerator>();
    TDomainNotificationMgr::Sole();
    TGridViewSetting::SetSortInfoFactory([] { return std::make_unique<TDataSetSortInfo>(); });
}
