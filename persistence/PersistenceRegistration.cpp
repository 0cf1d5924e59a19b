#include "PersistenceRegistration.h"

#include "Attachment.h"
#include "FIBLostConnectionWait.h"
#include "FileOptions.h"
#include "FirebirdKeyGenerator.h"
#include "Folder.h"
#include "FolderMapper.h"
#include "GridViewSetting.h"
#include "InfoTypeMgr.h"
#include "KdDBFileBase.h"
#include "KdDataMapperBase.h"
#include "KdDataSchema.h"
#include "OptionsNotificationMgr.h"
#include "PasteInfoObjectMgr.h"
#include "qxDBBinding.h"
#include "qxDomainClipbrd.h"
#include "qxDomainNotificationMgr.h"
#include "qxFIBDB.h"

void RegisterPersistence()
{
    TMapperRegistry::RegisterDefaultMapperClass(TMapperRegistry::MapperClass<TKdDataMapper>());
    TKeyGeneratorBase::RegisterSoleClass<TFirebirdKeyGenerator>();
    TDomainNotificationMgr::Sole();
    RegisterDataBinding();
    TGridViewSetting::SetSortInfoFactory([] { return std::make_unique<TDataSetSortInfo>(); });
    TqxDataSchema::RegisterSoleClass<TKdDataSchema>();
    SetKdConnectionGetter([]() -> TqxConnectionBase* {
        TKdDBFileBase* file = TKdDBFileBase::Sole(false);
        return file ? file->Conn() : nullptr;
    });
    // The file's own options load first after an open and save last before a close.
    TFileOptions::Sole();
    TGlobalFileOptions::Sole();
    TOptionsNotificationMgr::Sole();
    TMapperRegistry::RegisterMapperClass(TFolder::ClassType(), TMapperRegistry::MapperClass<TFolderMapper>());
    TMapperRegistry::RegisterMapperClass(TAttachment::ClassType(), TMapperRegistry::MapperClass<TAttachmentMapper>());
    TInfoTypeMgr::Sole();
    TqxFIBConnection::SetLostConnectionHandler(&TFIBLostConnectionWait::Run);
}

void FinalizePersistence()
{
    TqxFIBConnection::SetLostConnectionHandler({});
    TOptionsNotificationMgr::FreeSole();
    TDomainClipboard::FreeSole();
    TPasteInfoObjectMgr::FreeSole();
    TKdDBFileBase::FreeSole();
    TInfoTypeMgr::FreeSole();
    TFileOptions::FreeSole();
    TGlobalFileOptions::FreeSole();
    TqxDataSchema::RegisterSoleFactory({});
}
