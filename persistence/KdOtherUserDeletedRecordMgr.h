#pragma once
// The deleted-by-another-user checks for record classes on the open data file. Only a file shared through a
// database server can lose rows to another user: for any other file every check answers that nothing was deleted
// and asks the database nothing.

#include "qxDomainClass.h"

#include <QList>
#include <initializer_list>

namespace TKdOtherUserDeletedRecordMgr {

// checkDeletedFlag: a record in the recycle bin counts as deleted.
QList<int> GetDeletedByOtherUserRecordIDs(TDomainClass ADomainClass, const QList<int>& AKeys, bool ACheckDeletedFlag);
bool RecordHasDeletedByOtherUser(TDomainObject& AObject, bool ACheckDeletedFlag);
bool RecordHasDeletedByOtherUser(TDomainClass ADomainClass, int AKey, bool ACheckDeletedFlag);
// Tells the user when the record is gone; with abort, then raises the silent abort.
void CheckIfRecordDeletedByOtherUser(TDomainClass ADomainClass, int AKey, bool ACheckDeletedFlag, bool AAbort);
// One message for any number of gone records; with abort, then raises the silent abort.
void CheckIfRecordsDeletedByOtherUser(TDomainClass ADomainClass, const QList<int>& AKeys, bool ACheckDeletedFlag,
                                      bool AAbort);
void CheckIfRecordsDeletedByOtherUser(TDomainClass ADomainClass, std::initializer_list<int> AKeys,
                                      bool ACheckDeletedFlag, bool AAbort);

}  // namespace TKdOtherUserDeletedRecordMgr
