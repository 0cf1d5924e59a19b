#pragma once
// Whether rows that a list or an editor still shows were deleted meanwhile by another user of a shared file.
// A deleted-flag column, when named, makes a row in the recycle bin count as deleted.

#include "qxDB.h"

#include <QList>
#include <QString>

namespace TOtherUserDeletedRecordMgr {

// The keys of the list, in list order, that name no present row; the null identifier is never reported.
QList<int> GetDeletedByOtherUserRecordIDs(TqxConnectionBase& AConn, const QString& ATableName, const QList<int>& AKeys,
                                          const QString& AKeyFieldName, const QString& ADeletedFlagFieldName = {});
// False for the null identifier.
bool RecordHasDeletedByOtherUser(TqxConnectionBase& AConn, const QString& ATableName, int AKey,
                                 const QString& AKeyFieldName, const QString& ADeletedFlagFieldName = {});
void ShowInfoOfRecordHasDeletedByOtherUser();
void ShowInfoOfSomeRecordsHasDeletedByOtherUser();

}  // namespace TOtherUserDeletedRecordMgr
