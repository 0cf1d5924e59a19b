#pragma once
// The deleted-by-another-user checks for record classes on the open data file. Only a file shared through a
// database server can lose rows to another user: for any other file every check answers that nothing was deleted
// and asks the database nothing.

#include "qxDomainClass.h"

#include <QList>
#include <initializer_list>

namespace TKdOtherUserDeletedRecordMgr {

// checkDeletedFlag: a record in the recycle bin counts as deleted.
QList<int> GetDeletedByOtherUserRecordIDs(TDomainClass domainClass, const QList<int>& keys, bool checkDeletedFlag);
bool RecordHasDeletedByOtherUser(TDomainObject& object, bool checkDeletedFlag);
bool RecordHasDeletedByOtherUser(TDomainClass domainClass, int key, bool checkDeletedFlag);
// Tells the user when the record is gone; with abort, then raises the silent abort.
void CheckIfRecordDeletedByOtherUser(TDomainClass domainClass, int key, bool checkDeletedFlag, bool abort);
// One message for any number of gone records; with abort, then raises the silent abort.
void CheckIfRecordsDeletedByOtherUser(TDomainClass domainClass, const QList<int>& keys, bool checkDeletedFlag,
                                      bool abort);
void CheckIfRecordsDeletedByOtherUser(TDomainClass domainClass, std::initializer_list<int> keys,
                                      bool checkDeletedFlag, bool abort);

}  // namespace TKdOtherUserDeletedRecordMgr
