#include "KdOtherUserDeletedRecordMgr.h"

#include "KdDBFileBase.h"
#include "KdDataGatewayBase.h"
#include "qxDomainBase.h"
#include "qxOtherUserDeletedRecordMgr.h"

namespace TKdOtherUserDeletedRecordMgr {

namespace {
bool Shared()
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return file && file->Active() && file->NetworkMode();
}

QString DeletedFlagFieldName(bool ACheckDeletedFlag)
{
    return ACheckDeletedFlag ? QStringLiteral("C_DeletedFlag") : QString();
}
}  // namespace

QList<int> GetDeletedByOtherUserRecordIDs(TDomainClass ADomainClass, const QList<int>& AKeys, bool ACheckDeletedFlag)
{
    if (!Shared())
        return {};
    return TOtherUserDeletedRecordMgr::GetDeletedByOtherUserRecordIDs(
        TKdDataGateway::GetConn(), ADomainClass->GetTableName(), AKeys, ADomainClass->GetKeyFieldName(),
        DeletedFlagFieldName(ACheckDeletedFlag));
}

bool RecordHasDeletedByOtherUser(TDomainObject& AObject, bool ACheckDeletedFlag)
{
    return RecordHasDeletedByOtherUser(AObject.DomainClassType(), AObject.Key(), ACheckDeletedFlag);
}

bool RecordHasDeletedByOtherUser(TDomainClass ADomainClass, int AKey, bool ACheckDeletedFlag)
{
    if (!Shared())
        return false;
    return TOtherUserDeletedRecordMgr::RecordHasDeletedByOtherUser(
        TKdDataGateway::GetConn(), ADomainClass->GetTableName(), AKey, ADomainClass->GetKeyFieldName(),
        DeletedFlagFieldName(ACheckDeletedFlag));
}

void CheckIfRecordDeletedByOtherUser(TDomainClass ADomainClass, int AKey, bool ACheckDeletedFlag, bool AAbort)
{
    if (!RecordHasDeletedByOtherUser(ADomainClass, AKey, ACheckDeletedFlag))
        return;
    TOtherUserDeletedRecordMgr::ShowInfoOfRecordHasDeletedByOtherUser();
    if (AAbort)
        Abort();
}

void CheckIfRecordsDeletedByOtherUser(TDomainClass ADomainClass, const QList<int>& AKeys, bool ACheckDeletedFlag,
                                      bool AAbort)
{
    if (GetDeletedByOtherUserRecordIDs(ADomainClass, AKeys, ACheckDeletedFlag).isEmpty())
        return;
    TOtherUserDeletedRecordMgr::ShowInfoOfSomeRecordsHasDeletedByOtherUser();
    if (AAbort)
        Abort();
}

void CheckIfRecordsDeletedByOtherUser(TDomainClass ADomainClass, std::initializer_list<int> AKeys,
                                      bool ACheckDeletedFlag, bool AAbort)
{
    CheckIfRecordsDeletedByOtherUser(ADomainClass, QList<int>(AKeys), ACheckDeletedFlag, AAbort);
}

}  // namespace TKdOtherUserDeletedRecordMgr
