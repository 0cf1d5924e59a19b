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

QString DeletedFlagFieldName(bool checkDeletedFlag)
{
    return checkDeletedFlag ? QStringLiteral("C_DeletedFlag") : QString();
}
}  // namespace

QList<int> GetDeletedByOtherUserRecordIDs(TDomainClass domainClass, const QList<int>& keys, bool checkDeletedFlag)
{
    if (!Shared())
        return {};
    return TOtherUserDeletedRecordMgr::GetDeletedByOtherUserRecordIDs(
        TKdDataGateway::GetConn(), domainClass->GetTableName(), keys, domainClass->GetKeyFieldName(),
        DeletedFlagFieldName(checkDeletedFlag));
}

bool RecordHasDeletedByOtherUser(TDomainObject& object, bool checkDeletedFlag)
{
    return RecordHasDeletedByOtherUser(object.DomainClassType(), object.Key(), checkDeletedFlag);
}

bool RecordHasDeletedByOtherUser(TDomainClass domainClass, int key, bool checkDeletedFlag)
{
    if (!Shared())
        return false;
    return TOtherUserDeletedRecordMgr::RecordHasDeletedByOtherUser(TKdDataGateway::GetConn(),
                                                                   domainClass->GetTableName(), key,
                                                                   domainClass->GetKeyFieldName(),
                                                                   DeletedFlagFieldName(checkDeletedFlag));
}

void CheckIfRecordDeletedByOtherUser(TDomainClass domainClass, int key, bool checkDeletedFlag, bool abort)
{
    if (!RecordHasDeletedByOtherUser(domainClass, key, checkDeletedFlag))
        return;
    TOtherUserDeletedRecordMgr::ShowInfoOfRecordHasDeletedByOtherUser();
    if (abort)
        Abort();
}

void CheckIfRecordsDeletedByOtherUser(TDomainClass domainClass, const QList<int>& keys, bool checkDeletedFlag,
                                      bool abort)
{
    if (GetDeletedByOtherUserRecordIDs(domainClass, keys, checkDeletedFlag).isEmpty())
        return;
    TOtherUserDeletedRecordMgr::ShowInfoOfSomeRecordsHasDeletedByOtherUser();
    if (abort)
        Abort();
}

void CheckIfRecordsDeletedByOtherUser(TDomainClass domainClass, std::initializer_list<int> keys,
                                      bool checkDeletedFlag, bool abort)
{
    CheckIfRecordsDeletedByOtherUser(domainClass, QList<int>(keys), checkDeletedFlag, abort);
}

}  // namespace TKdOtherUserDeletedRecordMgr
