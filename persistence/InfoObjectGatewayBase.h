#pragma once
// The queries every list of info objects needs, on the calling thread's connection to the open data file: the
// records outside and inside the recycle bin, those of a folder or linked to a contact, emptying the recycle bin,
// the child and parent chains of records that form a tree, and the plan of a move in user order.
//
// User order: a type with an order column (tasks) sorts by it; the orders are one sequence over all rows of the
// table, read through its "_All" view (every user's rows, private and deleted ones too). A moved record goes
// halfway between its new neighbours, or swaps with a direct neighbour; where two neighbours lie too close for a
// midpoint the orders around them are spread first (a transaction of its own, told as updates after its commit).
// TInfoObjectMapper::ExecuteMoveRecord carries a plan out.

#include "InfoObjectBase.h"
#include "qxDB.h"

#include <limits>

// The plan of one move.
struct TRecordNewOrderInfo {
    // The order of the record to move before or after.
    double MoveToBeforeOrAfterRecordOrder = std::numeric_limits<double>::quiet_NaN();
    bool NeedsSetNewOrder = true;
    // The moved record's new order; after an exchange, the order the partner receives.
    double NewOrder = std::numeric_limits<double>::quiet_NaN();
    bool NeedsExchangeOrder = false;
    int ExchangeOrderWithRecordID = TqxUtils::InvalidID;
    // The partner's order, which the moved record receives.
    double OrderOfExchangeWithRecord = std::numeric_limits<double>::quiet_NaN();
    // Then one more swap, with the target.
    bool ReNeedsExchangeOrder = false;
    int ReExchangeOrderWithRecordID = TqxUtils::InvalidID;
    double OrderOfReExchangeWithRecord = std::numeric_limits<double>::quiet_NaN();
};

namespace TInfoObjectGateway {

// AOrderBy is appended after a blank (an ORDER BY clause or nothing).
IDataSetSourcePtr FindAllExcludeDeleted(const QString& ATableName, TqxDataSetType ADataSetType,
                                        const QString& AOrderBy = {});
IDataSetSourcePtr FindDeleted(const QString& ATableName, TqxDataSetType ADataSetType, const QString& AOrderBy = {});
IDataSetSourcePtr FindByFolderID(const QString& ATableName, int AInfoTypeID, int AFolderID, TqxDataSetType ADataSetType,
                                 const QString& AOrderBy = {});
IDataSetSourcePtr FindByFolderIDs(const QString& ATableName, int AInfoTypeID, const QList<int>& AFolderIDs,
                                  TqxDataSetType ADataSetType, const QString& AOrderBy = {});
IDataSetSourcePtr FindByContactID(const QString& ATableName, int AInfoTypeID, int AContactID,
                                  TqxDataSetType ADataSetType, const QString& AOrderBy = {});

// Removes the class's records in the recycle bin that the login user sees, in one transaction, and tells the
// observers of records deleted by key after the commit. The schema's triggers remove their links, attachment
// rows and reminders and log them; sub-records go by cascade.
void ClearDeletedInfos(TInfoClass AInfoClass);

// The children of the record in the order the database gives them; with ARecurse every descendant, each before
// its ancestors. A parent chain that loops ends at the first record met twice.
QList<int> GetChildRecordIDs(const QString& ATableName, const QString& AKeyFieldName, const QString& AParentIDFieldName,
                             int AKey, bool ARecurse);
// The parent first, then (with ARecurse) its ancestors, read through the "_All" view.
QList<int> GetParentRecordIDs(const QString& ATableName, const QString& AKeyFieldName,
                              const QString& AParentIDFieldName, int AKey, bool ARecurse);

// NaN when there is no such row.
double GetRecordOrder(TInfoClass AInfoClass, int AKey);
// The plans to put the moved record directly after (before) the target; spreading, when needed, commits first.
// "AdjustOrderErrorMsg" (an Exception) when the orders cannot be spread.
TRecordNewOrderInfo GetNewOrderAfterARecord(TInfoClass AInfoClass, int AMovedKey, int ATargetKey);
TRecordNewOrderInfo GetNewOrderBeforeARecord(TInfoClass AInfoClass, int AMovedKey, int ATargetKey);

}  // namespace TInfoObjectGateway
