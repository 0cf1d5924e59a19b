/*
 * Keeps the open file's info types and default folders in memory and answers lookups on them.
 * Opening the current file fills both through Load, closing it empties them through Clear, and
 * records handed out by the lookups belong to FItems, so a caller must not keep them past either.
 * The static functions use the fixed GUID table and the registry instead, so they need no open
 * file.
 */
#include "InfoTypeMgr.h"

#include "FolderGateway.h"
#include "InfoTypeRegistry.h"
#include "KdDBFileObserverSole.h"
#include "KdDataGatewayBase.h"
#include "KdInfoTypeGUIDs.h"
#include "KdRSStore.h"
#include "qxClasses.h"
#include "qxValueUtils.h"

TInfoTypeMgr* TInfoTypeMgr::Sole(bool ACreate)
{
    return TKdDBFileObserverSole<TInfoTypeMgr>::Get(ACreate, [] { return new TInfoTypeMgr; });
}

void TInfoTypeMgr::FreeSole() { TKdDBFileObserverSole<TInfoTypeMgr>::Free(); }

// Takes the object off the observer list, so that no later file event reaches a destroyed object.
TInfoTypeMgr::~TInfoTypeMgr() { TKdDBFileBase::UnregisterObserver(this); }

TInfoType* TInfoTypeMgr::GetInfoType(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)].get() : nullptr;
}

TInfoType* TInfoTypeMgr::ItemByInfoTypeID(int AInfoTypeID) const
{
    for (const auto& item : FItems)
        if (item->Key() == AInfoTypeID)
            return item.get();
    return nullptr;
}

TInfoType* TInfoTypeMgr::ItemByInfoTypeGUID(const QUuid& AGUID) const
{
    for (const auto& item : FItems)
        if (item->InfoTypeGUID() == AGUID)
            return item.get();
    return nullptr;
}

TInfoType* TInfoTypeMgr::ItemByInfoTypeGUIDString(const QString& AGUIDString) const
{
    // Compares text, not GUID values: a braced and a bare spelling of the same GUID do not match
    // here, while ItemByInfoTypeGUID parses the stored text first.
    for (const auto& item : FItems)
        if (item->InfoTypeGUIDString().compare(AGUIDString.trimmed(), Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

TInfoClass TInfoTypeMgr::GetInfoClass(int AInfoTypeID)
{
    const int count = int(TKdInfoTypeGUIDs::InIDOrder.size());
    if (AInfoTypeID < 1 || AInfoTypeID > count)
        throw Exception(QStringLiteral("%1 is no info type id (1 to %2).").arg(AInfoTypeID).arg(count));
    // Ids start at 1 and the table at 0, so id 3 reads entry 2.
    return TInfoTypeRegistry::GetInfoClass(QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[size_t(AInfoTypeID - 1)]));
}

TInfoClassDynArray TInfoTypeMgr::GetInfoClassesInIDOrder()
{
    TInfoClassDynArray classes;
    for (int id = 1; id <= int(TKdInfoTypeGUIDs::InIDOrder.size()); ++id)
        if (TInfoClass infoClass = GetInfoClass(id))
            classes << infoClass;
    return classes;
}

TInfoClassDynArray TInfoTypeMgr::GetInfoClasses(const QStringList& AClassNames) const
{
    TInfoClassDynArray classes;
    for (const QString& name : AClassNames) {
        TInfoClass found = nullptr;
        for (const auto& item : FItems)
            if (item->InfoClass() && item->InfoClass()->ClassName().compare(name, Qt::CaseInsensitive) == 0) {
                found = item->InfoClass();
                break;
            }
        if (!found)
            throw Exception(
                QStringLiteral("\"%1\" is not the record class of an info type of the open file.").arg(name));
        classes << found;
    }
    return classes;
}

TDefaultFolderInfo TInfoTypeMgr::GetDefaultFolder(int AInfoTypeID) const
{
    if (!FDefaultFolders)
        throw Exception(QStringLiteral("The default folders are not known: no data file is open."));
    // Locate moves the cursor of the one shared data set, even though this method is const.
    TqxDataSet& folders = FDefaultFolders->DataSet();
    if (!folders.Locate(QStringLiteral("C_InfoTypeID"), AInfoTypeID))
        return {TqxUtils::InvalidID, QString()};
    // The name is built from the record type, not read from the folder's row.
    return {folders.FieldByName(QStringLiteral("C_ID")).AsInteger(), GetDefaultFolderName(AInfoTypeID)};
}

QString TInfoTypeMgr::GetDefaultFolderName(int AInfoTypeID)
{
    TInfoClass cls = nullptr;
    // Checked here because GetInfoClass throws outside the range; such an id gets the format with
    // an empty plural name.
    if (AInfoTypeID >= 1 && AInfoTypeID <= int(TKdInfoTypeGUIDs::InIDOrder.size()))
        cls = GetInfoClass(AInfoTypeID);
    return GetDefaultFolderName(cls);
}

QString TInfoTypeMgr::GetDefaultFolderName(TInfoClass AInfoClass)
{
    return TKdRSStore::Sole().Fmt(QStringLiteral("DefaultFolderNameFmt"),
                                  {AInfoClass ? AInfoClass->InfoTypePluralName() : QString()});
}

void TInfoTypeMgr::DBFileOpened(TKdDBFileBase* AFile)
{
    // Events of a file other than the current one leave the loaded rows alone.
    if (AFile == TKdDBFileBase::Sole(false))
        Load();
}

void TInfoTypeMgr::DBFileClosing(TKdDBFileBase* AFile)
{
    if (AFile == TKdDBFileBase::Sole(false))
        Clear();
}

void TInfoTypeMgr::Load()
{
    // Both reads finish before a member changes, so an exception in either leaves the previous
    // types and folders in place together.
    std::vector<TDomainPtr<TInfoType>> items;
    const IDataSetSourcePtr rows = TKdDataGateway::FindAll(TInfoType::ClassType()->GetTableName(), dstReader);
    for (; !rows->Eof(); rows->Next())
        items.push_back(
            TDomainObject::CreateOver<TInfoType>(TDataSetUtils::CopyOfCurrentRow(*rows), false, false, true, false));
    IDataSetSourcePtr defaults = TFolderGateway::FindAllDefaults(dstOffline);
    FItems = std::move(items);
    FDefaultFolders = std::move(defaults);
}

void TInfoTypeMgr::Clear()
{
    FItems.clear();
    FDefaultFolders.reset();
}
