/*
 * Builds and runs the SQL for listing info objects, emptying the recycle bin, walking parent and
 * child chains and planning moves in user order. The functions take their connection from
 * TKdDataGateway::GetConn and keep no state between calls. A move is planned by reading the rows
 * around the moved record and the target, then choosing between leaving the order alone, a swap
 * and a midpoint. If the midpoint falls too close to its ends, the orders nearby are spread and
 * committed, and planning starts again from freshly read rows. The plan is only returned; the
 * caller has to write it.
 */
#include "InfoObjectGatewayBase.h"

#include "KdDBFileBase.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "qxDomainNotificationMgr.h"
#include "qxFormat.h"
#include "qxMathUtils.h"

#include <QSet>
#include <cmath>
#include <vector>

namespace {

struct TOrderRow {
    int Key;
    double Order;
};

// Each end is halved before adding, since the sum of two very large orders could overflow while
// the halves cannot. 1 and 2 give 1 + 0.5 = 1.5.
double Midpoint(double AA, double AB) { return AB / 2 + AA / 2; }

// A midpoint is usable when it is the same value as neither end under the data model's tolerance.
bool Usable(double AMidpoint, double AA, double AB)
{
    return !TMathUtils::SameValue(AMidpoint, AA) && !TMathUtils::SameValue(AMidpoint, AB);
}

// Orders are planned against this view because a row the login user does not see still takes up a
// place in the sequence.
QString AllView(TInfoClass AInfoClass) { return AInfoClass->GetTableName() + QStringLiteral("_All"); }

[[noreturn]] void RaiseAdjustOrderError()
{
    throw Exception(TKdRSStore::Sole().Get(QStringLiteral("AdjustOrderErrorMsg")));
}

// The record (first) and the next rows in order (AUp) or in reverse order, up to ACount rows in all.
std::vector<TOrderRow> Neighbours(TInfoClass AInfoClass, int AKey, int ACount, bool AUp)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // Equal orders are included in the comparison, so a neighbour sharing the record's order is
    // not lost. With A to D at 1 to 4, two rows from B are B, C upwards and B, A downwards. An
    // unknown key gives no rows, as the subselect is then NULL and neither condition matches.
    const QString sql = Format(
        QStringLiteral("SELECT %4:s %5:d %0:s, %1:s FROM %2:s_All WHERE (%0:s = %3:d) OR (%1:s %6:s (SELECT %1:s FROM "
                       "%2:s_All WHERE %0:s = %3:d)) ORDER BY %1:s%7:s"),
        {AInfoClass->GetKeyFieldName(), AInfoClass->GetOrderFieldName(), AInfoClass->GetTableName(), AKey,
         conn.GetTopClause(), ACount, AUp ? QStringLiteral(">=") : QStringLiteral("<="),
         AUp ? QString() : QStringLiteral(" DESC")});
    std::vector<TOrderRow> rows;
    for (IDataSetSourcePtr data = conn.ExecuteReader(sql); !data->Eof(); data->Next())
        rows.push_back({data->Fields()[0].AsInteger(), data->Fields()[1].AsFloat()});
    // Rows of an equal order may come first: the record's own row starts the list.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Key == AKey) {
            rows.erase(rows.begin(), rows.begin() + std::ptrdiff_t(i));
            break;
        }
    return rows;
}

// Widens the gap between two adjacent rows, ALower before AUpper in order (see the header), in a transaction of
// its own; the rows whose orders changed are told as updated after the commit.
void SpreadOrders(TInfoClass AInfoClass, int ALower, int AUpper)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    const QString keyColumn = AInfoClass->GetKeyFieldName();
    const QString orderColumn = AInfoClass->GetOrderFieldName();
    std::vector<int> changed;
    {
        TqxTransaction transaction(conn);
        IDataSetSourcePtr data = conn.ExecuteQuery(
            Format(QStringLiteral("SELECT * FROM %s ORDER BY %s"), {AllView(AInfoClass), orderColumn}), dstOnline);
        std::vector<int> keys;
        std::vector<double> orders;
        for (data->First(); !data->Eof(); data->Next()) {
            keys.push_back(data->FieldByName(keyColumn).AsInteger());
            orders.push_back(data->FieldByName(orderColumn).AsFloat());
        }
        const auto indexOf = [&](int AKey) {
            const auto it = std::find(keys.begin(), keys.end(), AKey);
            return it == keys.end() ? -1 : int(it - keys.begin());
        };
        const int a = indexOf(ALower);
        const int b = indexOf(AUpper);
        // PlanMove saw the two rows side by side before this transaction began. If one is gone or
        // another row now stands between them, the pair can no longer be spread.
        if (a < 0 || b != a + 1)
            RaiseAdjustOrderError();
        const int n = int(keys.size());
        // Changes the order in memory and notes the key; the rows are written further down, once a
        // way has been found.
        const auto move = [&](int AIndex, double ANewOrder) {
            orders[size_t(AIndex)] = ANewOrder;
            changed.push_back(keys[size_t(AIndex)]);
        };
        const double orderA = orders[size_t(a)];
        const double orderB = orders[size_t(b)];
        bool done = false;
        // The gap above B.
        if (b + 1 < n) {
            // B goes halfway towards the row above it, if that leaves a usable midpoint between A
            // and the new B. With A and B at 1 and the next row at 3, t is 2, and 1.5 becomes free
            // for the moved record.
            const double t = Midpoint(orderB, orders[size_t(b + 1)]);
            if (Usable(t, orderB, orders[size_t(b + 1)]) && Usable(Midpoint(orderA, t), orderA, t)) {
                move(b, t);
                done = true;
            }
        }
        // The gap below A.
        if (!done && a > 0) {
            const double t = Midpoint(orders[size_t(a - 1)], orderA);
            if (Usable(t, orders[size_t(a - 1)], orderA) && Usable(Midpoint(t, orderB), t, orderB)) {
                move(a, t);
                done = true;
            }
        }
        // A wider gap above: the run from B up to just below it moves up by the same amount.
        for (int w = b + 1, q = b; !done && w < n; q = w, ++w) {
            // Here q is the top row of the run and w the row above it. With orders 1, 1, 1, 5 and
            // the first two rows as A and B, q reaches the third row, t is 3 and shift is 2, so B
            // and the third row both go from 1 to 3. The equal shift keeps the distances inside
            // the run.
            const double qOrder = orders[size_t(q)];
            const double t = Midpoint(qOrder, orders[size_t(w)]);
            const double shift = t - qOrder;
            if (Usable(t, qOrder, orders[size_t(w)]) &&
                Usable(Midpoint(orderA, orderB + shift), orderA, orderB + shift)) {
                // The top row moves first. Rows are written in this same order, so none passes the
                // row above it on the way.
                for (int i = w - 1; i >= b; --i)
                    move(i, orders[size_t(i)] + shift);
                done = true;
            }
        }
        // A wider gap below: the run from just above it up to A moves down.
        for (int w = a - 1, q = a; !done && w >= 0; q = w, --w) {
            // The mirror image: q is the lowest row of the run, and it moves first for the same
            // reason.
            const double qOrder = orders[size_t(q)];
            const double t = Midpoint(orders[size_t(w)], qOrder);
            const double shift = qOrder - t;
            if (Usable(t, orders[size_t(w)], qOrder) &&
                Usable(Midpoint(orderA - shift, orderB), orderA - shift, orderB)) {
                for (int i = w + 1; i <= a; ++i)
                    move(i, orders[size_t(i)] - shift);
                done = true;
            }
        }
        if (changed.empty())
            RaiseAdjustOrderError();
        // A row that cannot be located fails the whole spreading before the commit, rather than
        // leaving a run half moved.
        for (int key : changed) {
            if (!data->DataSet().Locate(keyColumn, key))
                RaiseAdjustOrderError();
            data->Edit();
            data->FieldByName(orderColumn).SetAsFloat(orders[size_t(indexOf(key))]);
            data->Post();
        }
        transaction.Commit();
    }
    for (int key : changed) {
        TDomainObjectPtr record = AInfoClass->Create(key, false);
        TDomainNotificationMgr::Sole().DomainUpdated(record.get(), &conn);
    }
}

// Decides how AMoved gets directly after (AAfter) or before ATarget. Rows are read from the target
// outwards in that direction, so target[1] is the far side of the wanted gap. ADepth counts nested
// calls, made after a spreading and for a target at the end of the sequence.
void PlanMove(TInfoClass AInfoClass, int AMoved, int ATarget, bool AAfter, TRecordNewOrderInfo& APlan, int ADepth)
{
    // Every spreading widens the gap it was called for; a gap that stays too narrow is beyond repair.
    if (ADepth > 16)
        RaiseAdjustOrderError();
    // Nested calls clear the plan too, so anything added to it must be set after they return.
    APlan = {};
    const std::vector<TOrderRow> moved = Neighbours(AInfoClass, AMoved, 2, AAfter);
    const double movedOrder = moved.empty() ? std::nan("") : moved[0].Order;
    const auto swapWith = [&](const TOrderRow& APartner) {
        APlan.NeedsSetNewOrder = false;
        APlan.NewOrder = movedOrder;
        APlan.NeedsExchangeOrder = true;
        APlan.ExchangeOrderWithRecordID = APartner.Key;
        APlan.OrderOfExchangeWithRecord = APartner.Order;
    };
    // The record stands next to the target on the near side, so exchanging orders is enough: A at
    // 1 moved after B at 2 gives A 2 and B 1.
    if (moved.size() >= 2 && moved[1].Key == ATarget) {
        swapWith(moved[1]);
        return;
    }
    const std::vector<TOrderRow> target = Neighbours(AInfoClass, ATarget, 3, AAfter);
    if (target.empty())
        RaiseAdjustOrderError();
    APlan.MoveToBeforeOrAfterRecordOrder = target[0].Order;
    // Example: A, B, C at 1, 2, 3 and A goes after C. Nothing follows C, so the nested call plans
    // the place before C, here a swap with B (A 2, B 1). The swap with C then gives A 3 and C 2,
    // and the sequence is B, C, A.
    if (target.size() < 2) {
        // The target ends the sequence: the record goes to its other side, then swaps with it.
        PlanMove(AInfoClass, AMoved, ATarget, !AAfter, APlan, ADepth + 1);
        APlan.ReNeedsExchangeOrder = true;
        APlan.ReExchangeOrderWithRecordID = ATarget;
        APlan.OrderOfReExchangeWithRecord = APlan.MoveToBeforeOrAfterRecordOrder;
        return;
    }
    const TOrderRow& next = target[1];
    // Already in place, such as B at 2 moved after A at 1: no flag stays set, so no order will be
    // written.
    if (next.Key == AMoved) {
        APlan.NeedsSetNewOrder = false;
        APlan.NewOrder = movedOrder;
        return;
    }
    APlan.NewOrder = Midpoint(target[0].Order, next.Order);
    // SpreadOrders expects the lower row first, and next lies below the target when moving before
    // it. The stored orders change, so the plan is made again from the database.
    if (!Usable(APlan.NewOrder, target[0].Order, next.Order)) {
        if (AAfter)
            SpreadOrders(AInfoClass, ATarget, next.Key);
        else
            SpreadOrders(AInfoClass, next.Key, ATarget);
        PlanMove(AInfoClass, AMoved, ATarget, AAfter, APlan, ADepth + 1);
        return;
    }
    // One row separates the record from its place, so it swaps with that row instead of halving a
    // gap. With A, B, C at 1, 2, 3 and C moved after A, C gets 2 and B gets 3.
    if (target.size() >= 3 && target[2].Key == AMoved)
        swapWith(next);
}

QList<int> ChildrenOf(TqxConnectionBase& AConn, const QString& ATableName, const QString& AKeyFieldName,
                      const QString& AParentIDFieldName, int AKey)
{
    QList<int> keys;
    for (IDataSetSourcePtr rows =
             AConn.ExecuteReader(Format(QStringLiteral("SELECT %0:s, %1:s FROM %2:s WHERE %1:s=%3:d"),
                                        {AKeyFieldName, AParentIDFieldName, ATableName, AKey}));
         !rows->Eof(); rows->Next())
        keys << rows->Fields()[0].AsInteger();
    return keys;
}

// Adds one level of children as a block, then descends into each, so a parent precedes its
// descendants in AKeys. ASeen ends the recursion when a chain of parents loops.
void AppendDescendants(TqxConnectionBase& AConn, const QString& ATableName, const QString& AKeyFieldName,
                       const QString& AParentIDFieldName, int AKey, QList<int>& AKeys, QSet<int>& ASeen)
{
    QList<int> children;
    for (int child : ChildrenOf(AConn, ATableName, AKeyFieldName, AParentIDFieldName, AKey))
        if (!ASeen.contains(child)) {
            ASeen.insert(child);
            children << child;
        }
    AKeys += children;
    for (int child : children)
        AppendDescendants(AConn, ATableName, AKeyFieldName, AParentIDFieldName, child, AKeys, ASeen);
}

IDataSetSourcePtr FindNotDeleted(const QString& ATableName, const QString& ACondition, TqxDataSetType ADataSetType,
                                 const QString& AOrderBy)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // ACondition must be empty or begin with AND, as it directly follows the flag test and its
    // blank.
    const QString where = Format(QStringLiteral("C_DeletedFlag = %s "), {conn.BoolToSQL(false)}) + ACondition;
    return conn.ExecuteQuery(
        Format(QStringLiteral("SELECT * FROM %s WHERE %s %s"), {ATableName, where, AOrderBy}).trimmed(), ADataSetType);
}

}  // namespace

namespace TInfoObjectGateway {

IDataSetSourcePtr FindAllExcludeDeleted(const QString& ATableName, TqxDataSetType ADataSetType, const QString& AOrderBy)
{
    return FindNotDeleted(ATableName, QString(), ADataSetType, AOrderBy);
}

IDataSetSourcePtr FindDeleted(const QString& ATableName, TqxDataSetType ADataSetType, const QString& AOrderBy)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    return conn.ExecuteQuery(Format(QStringLiteral("SELECT * FROM %s WHERE C_DeletedFlag = %s %s"),
                                    {ATableName, conn.BoolToSQL(true), AOrderBy})
                                 .trimmed(),
                             ADataSetType);
}

IDataSetSourcePtr FindByFolderID(const QString& ATableName, int AInfoTypeID, int AFolderID, TqxDataSetType ADataSetType,
                                 const QString& AOrderBy)
{
    return FindByFolderIDs(ATableName, AInfoTypeID, {AFolderID}, ADataSetType, AOrderBy);
}

IDataSetSourcePtr FindByFolderIDs(const QString& ATableName, int AInfoTypeID, const QList<int>& AFolderIDs,
                                  TqxDataSetType ADataSetType, const QString& AOrderBy)
{
    QStringList lists;
    // Each chunk of keys becomes an IN list of its own. The brackets around the joined lists keep
    // the ORs from bypassing the type and record tests, and EXISTS returns a record once even if
    // it lies in several folders.
    for (const QString& chunk : TqxConnectionBase::KeyListChunks(AFolderIDs))
        lists << QStringLiteral("V_InfoFolder.C_FolderID IN (") + chunk + u')';
    // No folder holds no record.
    const QString folders = lists.isEmpty() ? QStringLiteral("1 = 0") : lists.join(QStringLiteral(" OR "));
    return FindNotDeleted(ATableName,
                          Format(QStringLiteral("AND EXISTS (SELECT C_InfoID FROM V_InfoFolder WHERE "
                                                "V_InfoFolder.C_InfoTypeID = %d AND V_InfoFolder.C_InfoID = C_ID AND "
                                                "(%s))"),
                                 {AInfoTypeID, folders}),
                          ADataSetType, AOrderBy);
}

IDataSetSourcePtr FindByContactID(const QString& ATableName, int AInfoTypeID, int AContactID,
                                  TqxDataSetType ADataSetType, const QString& AOrderBy)
{
    return FindNotDeleted(ATableName,
                          Format(QStringLiteral("AND EXISTS (SELECT C_InfoID FROM V_InfoContact WHERE "
                                                "V_InfoContact.C_InfoTypeID = %d AND V_InfoContact.C_InfoID = C_ID AND "
                                                "V_InfoContact.C_ContactID = %d)"),
                                 {AInfoTypeID, AContactID}),
                          ADataSetType, AOrderBy);
}

void ClearDeletedInfos(TInfoClass AInfoClass)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    const QString table = AInfoClass->GetTableName();
    const QString condition = QStringLiteral("C_DeletedFlag = ") + conn.BoolToSQL(true);
    QList<int> keys;
    {
        TqxTransaction transaction(conn);
        // The keys are collected before the delete, since afterwards nothing tells which rows
        // went.
        for (IDataSetSourcePtr rows = conn.ExecuteReader(Format(QStringLiteral("SELECT %s FROM %s WHERE %s"),
                                                                {AInfoClass->GetKeyFieldName(), table, condition}));
             !rows->Eof(); rows->Next())
            keys << rows->Fields()[0].AsInteger();
        conn.ExecuteNonQuery(Format(QStringLiteral("DELETE FROM %s WHERE %s"), {table, condition}));
        transaction.Commit();
    }
    if (!keys.isEmpty())
        TDomainNotificationMgr::Sole().RecordDeleted(AInfoClass, keys, &conn);
}

QList<int> GetChildRecordIDs(const QString& ATableName, const QString& AKeyFieldName, const QString& AParentIDFieldName,
                             int AKey, bool ARecurse)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    if (!ARecurse)
        return ChildrenOf(conn, ATableName, AKeyFieldName, AParentIDFieldName, AKey);
    QList<int> keys;
    QSet<int> seen{AKey};
    AppendDescendants(conn, ATableName, AKeyFieldName, AParentIDFieldName, AKey, keys, seen);
    // Turns parents first into children first. With 2 and 3 under 1, and 4 under 2, the list 2, 3,
    // 4 becomes 4, 3, 2.
    std::reverse(keys.begin(), keys.end());
    return keys;
}

QList<int> GetParentRecordIDs(const QString& ATableName, const QString& AKeyFieldName,
                              const QString& AParentIDFieldName, int AKey, bool ARecurse)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    QList<int> keys;
    QSet<int> seen{AKey};
    for (int current = AKey;;) {
        // T2 is the current record and T1 its parent. A NULL parent matches no key, so the climb
        // ends at the top; from 4 under 2 under 1 the list is 2, 1.
        const IDataSetSourcePtr row = conn.ExecuteReader(Format(
            QStringLiteral("SELECT T1.%0:s FROM %2:s_All T1, %2:s_All T2 WHERE T1.%0:s = T2.%1:s AND T2.%0:s = %3:d"),
            {AKeyFieldName, AParentIDFieldName, ATableName, current}));
        if (row->Eof())
            break;
        current = row->Fields()[0].AsInteger();
        if (seen.contains(current))
            break;
        seen.insert(current);
        keys << current;
        if (!ARecurse)
            break;
    }
    return keys;
}

double GetRecordOrder(TInfoClass AInfoClass, int AKey)
{
    const IDataSetSourcePtr row = TKdDataGateway::GetConn().ExecuteReader(
        Format(QStringLiteral("SELECT %0:s, %1:s FROM %2:s WHERE %0:s = %3:d"),
               {AInfoClass->GetKeyFieldName(), AInfoClass->GetOrderFieldName(), AInfoClass->GetTableName(), AKey}));
    // A NULL order gives NaN as well, so callers must test with std::isnan; a comparison by == is
    // false for NaN.
    return row->Eof() || row->Fields()[1].IsNull() ? std::nan("") : row->Fields()[1].AsFloat();
}

TRecordNewOrderInfo GetNewOrderAfterARecord(TInfoClass AInfoClass, int AMovedKey, int ATargetKey)
{
    TRecordNewOrderInfo plan;
    PlanMove(AInfoClass, AMovedKey, ATargetKey, true, plan, 0);
    return plan;
}

TRecordNewOrderInfo GetNewOrderBeforeARecord(TInfoClass AInfoClass, int AMovedKey, int ATargetKey)
{
    TRecordNewOrderInfo plan;
    PlanMove(AInfoClass, AMovedKey, ATargetKey, false, plan, 0);
    return plan;
}

}  // namespace TInfoObjectGateway
