#pragma once
// Whether rows that a list or an editor still shows were deleted meanwhile by another user of a shared file.
// A deleted-flag column, when named, makes a row in the recycle bin count as deleted.

#include "qxDB.h"

#include <QList>
#include <QString>

namespace TOtherUserDeletedRecordMgr {

// The keys of the list, in list order, that name no present row; the null identifier is never reported.
QList<int> GetDeletedByOtherUserRecordIDs(TqxConnectionBase& conn, const QString& tableName, const QList<int>& keys,
                                          const QString& keyFieldName, const QString& deletedFlagFieldName = {});
// False for the null identifier.
bool RecordHasDeletedByOtherUser(TqxConnectionBase& conn, const QString& tableName, int key,
                                 const QString& keyFieldName, const QString& deletedFlagFieldName = {});
void ShowInfoOfRecordHasDeletedByOtherUser();
void ShowInfoOfSomeRecordsHasDeletedByOtherUser();

}  // namespace TOtherUserDeletedRecordMgr
