#include "PasteInfoObjectMgr.h"

#include "Folder.h"
#include "InfoObjectBase.h"
#include "InfoTypeMgr.h"
#include "KdDBFileBase.h"
#include "KdDataGatewayBase.h"
#include "qxDateTime.h"

#include <memory>

namespace {

std::unique_ptr<TPasteInfoObjectMgr>& SoleSlot()
{
    static std::unique_ptr<TPasteInfoObjectMgr> sole;
    return sole;
}

}  // namespace

TPasteInfoObjectMgr* TPasteInfoObjectMgr::Sole(bool ACreate)
{
    std::unique_ptr<TPasteInfoObjectMgr>& sole = SoleSlot();
    if (!sole && ACreate)
        sole = std::make_unique<TPasteInfoObjectMgr>();
    return sole.get();
}

void TPasteInfoObjectMgr::FreeSole() { SoleSlot().reset(); }

void TPasteInfoObjectMgr::BeforePaste(TDomainObject& AObject)
{
    auto& info = dynamic_cast<TInfoObject&>(AObject);
    info.EnsureEditMode();
    const TDateTime now = Now();
    info.SetCreationTime(now);
    info.SetLastModificationTime(now);
    info.SetDeletedFlag(false);
    // The copy is a new record of the login user's, whoever made the one copied (a shared file's server refuses
    // a record said to be made by another user).
    const TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    info.SetCreator(file ? file->UserID() : 1);
    info.SetModifier(info.Creator());

    TInfoFolders& folders = info.Folders();
    if (!TqxUtils::IsInvalidID(FDefaultFolderID) && !folders.ContainsID(FDefaultFolderID)) {
        folders.Clear();
        folders.Add(FDefaultFolderID);
    } else {
        for (int i = folders.Count() - 1; i >= 0; --i)
            if (!TKdDataGateway::ContainsDomainObject(TFolder::ClassType(), folders.GetAssociatedInfo(i)->ID()))
                folders.Delete(i);
        if (folders.Count() == 0) {
            const int typeID = info.InfoTypeID();
            folders.Add(TInfoTypeMgr::Sole()->GetDefaultFolderID(typeID), TInfoTypeMgr::GetDefaultFolderName(typeID),
                        true);
        }
    }

    const TInfoClass infoClass = info.InfoClassType();
    if (!infoClass->GetParentIDFieldName().isEmpty() && !TqxUtils::IsInvalidID(info.ParentID())) {
        const QVariant deleted = TKdDataGateway::GetFieldValue(infoClass->GetTableName(), infoClass->GetKeyFieldName(),
                                                               info.ParentID(), QStringLiteral("C_DeletedFlag"));
        // A parent gone or in the recycle bin: the pasted record becomes a root record.
        if (!deleted.isValid() || deleted.toBool())
            info.SetParentID(TqxUtils::InvalidID);
    }
    // The insert then gives the pasted record the default order of its new key: after the existing records.
    if (const QString order = infoClass->GetOrderFieldName(); !order.isEmpty())
        info.DataHolder()->DataSet().FieldByName(order).Clear();
}
