#include "KdModificationTrackObjectBase.h"

#include "KdDBFileBase.h"
#include "qxDBUtils.h"
#include "qxDateTime.h"

QX_DEFINE_DOMAIN_CLASS(TKdModificationTrackObjectBase, TDomainObject)

QString TKdModificationTrackObjectBase::GUID() const { return FieldByName(QStringLiteral("C_GUID")).AsString(); }

void TKdModificationTrackObjectBase::SetGUID(const QString& AValue)
{
    FieldByName(QStringLiteral("C_GUID")).SetAsString(AValue);
}

void TKdModificationTrackObjectBase::InitNew()
{
    TDomainObject::InitNew();
    SetGUID(TqxUtils::GetNewGUIDAsString());
    FieldByName(QStringLiteral("C_SyncFlag")).SetAsInteger(0);
}

void TKdModificationTrackObjectBase::SetAsNew()
{
    TDomainObject::SetAsNew();
    SetGUID(TqxUtils::GetNewGUIDAsString());
}

void TKdModificationTrackObjectBase::UpdateCreationTimeAndLastModificationTime()
{
    const bool stampCreation = TDBUtils::IsNullDateTime(CreationTime());
    const bool stampModification =
        NeedsUpdateLastModificationTime() || TDBUtils::IsNullDateTime(LastModificationTime());
    if (!stampCreation && !stampModification)
        return;
    // One clock reading under the creation rule for both columns, so a new row gets two equal stamps.
    const TDateTime stamp = TKdDBFileBase::Sole().GetAdjustedCreationTimeOfInfo(Now());
    if (stampCreation)
        SetCreationTime(stamp);
    if (stampModification)
        SetLastModificationTime(stamp);
}
