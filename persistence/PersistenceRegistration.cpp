#include "PersistenceRegistration.h"

#include "FirebirdKeyGenerator.h"
#include "GridViewSetting.h"
#include "KdDataMapperBase.h"
#include "qxDBBinding.h"
#include "qxDomainNotificationMgr.h"

void RegisterPersistence()
{
    TMapperRegistry::RegisterDefaultMapperClass(TMapperRegistry::MapperClass<TKdDataMapper>());
    TKeyGeneratorBase::RegisterSoleClass<TFirebirdKeyGenerator>();
    TDomainNotificationMgr::Sole();
    RegisterDataBinding();
    TGridViewSetting::SetSortInfoFactory([] { return std::make_unique<TDataSetSortInfo>(); });
}
