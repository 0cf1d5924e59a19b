/*
 * Implements the folder record over its named columns, deriving the shown name and path and
 * filling in what a new or unsaved folder lacks. DisplayNameOf holds the naming rule for both
 * GetName, which works on this object, and PathName, which works on parent rows read from the
 * database.
 */
#include "Folder.h"

#include "FolderGateway.h"
#include "InfoTypeMgr.h"
#include "KdDBFileBase.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"

#include <QSet>

QX_DEFINE_DOMAIN_CLASS(TFolder, TKdModificationTrackObjectBase)

QString TFolderMeta::RecordTypePluralName() const { return TKdRSStore::Sole().Get(QStringLiteral("Folders")); }

int TFolder::InfoTypeID() const { return FieldByName(QStringLiteral("C_InfoTypeID")).AsInteger(); }

void TFolder::SetInfoTypeID(int AValue) { FieldByName(QStringLiteral("C_InfoTypeID")).SetAsInteger(AValue); }

bool TFolder::Visible() const { return FieldByName(QStringLiteral("C_Visible")).AsBoolean(); }

void TFolder::SetVisible(bool AValue) { FieldByName(QStringLiteral("C_Visible")).SetAsBoolean(AValue); }

bool TFolder::IsDefault() const { return FieldByName(QStringLiteral("C_IsDefault")).AsBoolean(); }

QString TFolder::DisplayNameOf(bool AIsDefault, int AInfoTypeID, const QString& AName)
{
    return AIsDefault ? TInfoTypeMgr::GetDefaultFolderName(AInfoTypeID) : AName;
}

QString TFolder::GetName() const
{
    return DisplayNameOf(IsDefault(), InfoTypeID(), TKdModificationTrackObjectBase::GetName());
}

QString TFolder::PathName() const
{
    QString path = GetName();
    // Starting with the folder's own key makes a loop end: if 7 has parent 3 and 3 has parent 7,
    // row 3 is read once and the walk stops on returning to 7.
    QSet<int> seen{Key()};
    for (int parent = ParentID(); parent != TqxUtils::InvalidID && !seen.contains(parent);) {
        seen.insert(parent);
        // One row is read per level without building a folder object. The indexes used below
        // follow the order of this column list.
        const IDataSetSourcePtr row =
            TKdDataGateway::Find(ClassType()->GetTableName(), ClassType()->GetKeyFieldName(), parent, dstReader,
                                 QStringLiteral("C_ParentID,C_InfoTypeID,C_Name,C_IsDefault"));
        if (row->Eof())
            break;
        path = DisplayNameOf(row->Fields()[3].AsBoolean(), row->Fields()[1].AsInteger(), row->Fields()[2].AsString()) +
               u'\\' + path;
        parent = row->Fields()[0].IsNull() ? TqxUtils::InvalidID : row->Fields()[0].AsInteger();
    }
    return path;
}

void TFolder::PrepareForSave()
{
    TKdModificationTrackObjectBase::PrepareForSave();
    // Only an unset order is filled, so saving a folder again, or after its order was swapped,
    // keeps its place.
    if (Order() == TqxUtils::InvalidID)
        SetOrder(TFolderGateway::GetNextOrder());
}

void TFolder::InitNew()
{
    TKdModificationTrackObjectBase::InitNew();
    FieldByName(QStringLiteral("C_IsDefault")).SetAsBoolean(false);
    SetVisible(true);
    // With no data file object the creator falls back to user id 1.
    const TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    SetCreator(file ? file->UserID() : 1);
    SetModifier(Creator());
}
