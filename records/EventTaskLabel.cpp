/*
 * Finds or creates label rows for the label management and answers questions about labels of both
 * tables. A request for a new label takes the process lock, tries to revive a deleted row and only
 * then adds one; either way SaveReadyLabel gives the row its starting values. Order values are
 * swapped between two rows, by ExchangeOrder and when a revived label moves to the end, and each
 * swap is saved in one transaction. The gateway functions at the end take no lock and share one
 * condition on the deleted flag.
 */
#include "EventTaskLabel.h"

#include "GeneralFileOptions.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "RecordsLog.h"
#include "qxDomainNotificationMgr.h"
#include "qxDataSet.h"
#include "qxFormat.h"
#include "qxRSStore.h"

#include <mutex>

namespace {

const QString DeletedFlagColumn = QStringLiteral("C_DeletedFlag");
const QString OrderColumn = QStringLiteral("C_Order");
const QString ColorColumn = QStringLiteral("C_Color");
const QString LabelTypeColumn = QStringLiteral("C_LabelType");

// GetEventLabelTypeName uses the event label type as the index into this array, so the entries
// must stand in the order of the type values, and a new type needs its key at the matching place.
const char* const EventLabelTypeKeys[] = {"NoneWithoutBracket",
                                          "EventLabelTypeName_Important",
                                          "EventLabelTypeName_Business",
                                          "EventLabelTypeName_Personal",
                                          "EventLabelTypeName_Vacation",
                                          "EventLabelTypeName_MustAttend",
                                          "EventLabelTypeName_TravelRequired",
                                          "EventLabelTypeName_NeedsPreparation",
                                          "EventLabelTypeName_Birthday",
                                          "EventLabelTypeName_Anniversary",
                                          "EventLabelTypeName_PhoneCall",
                                          "EventLabelTypeName_Holiday"};

QString DeletedCondition(bool ADeleted)
{
    return DeletedFlagColumn + QStringLiteral(" = ") + TKdDataGateway::GetConn().BoolToSQL(ADeleted);
}

// Guards GetNewLabelID and ExchangeOrder. The mutex is created on the first call, which C++ makes
// safe across threads. It is not recursive: code running under it must not call either of those
// two functions.
std::mutex& LabelLock()
{
    static std::mutex lock;
    return lock;
}

// With InvalidID the result is a record without a row, which NewLabelIDAfterLast gives its key
// itself.
TDomainPtr<TEventTaskLabelBase> LoadLabel(TDomainClass ALabelClass, int AID)
{
    return qxDomainDetail::Downcast<TEventTaskLabelBase>(ALabelClass->Create(AID, false));
}

// The first deleted row whose revival this client wins: the condition on the flag lets one writer only.
int ReviveDeletedLabel(const QString& ATableName)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    QList<int> deleted;
    // The ids are collected first, so the reader is released at the end of this loop, before the
    // first UPDATE runs.
    for (IDataSetSourcePtr rows = TEventTaskLabelGatewayBase::FindAllDeleted(
             ATableName, dstReader, QStringLiteral("C_ID"), QStringLiteral("C_ID"));
         !rows->Eof(); rows->Next())
        deleted << rows->Fields()[0].AsInteger();
    // With deleted rows 3 and 7: if another client has already cleared the flag of 3, the UPDATE
    // changes no row and the loop goes on to 7; a count of 1 there returns 7. When no row can be
    // won the result is InvalidID, and the caller adds a new row.
    for (const int id : deleted) {
        try {
            if (conn.ExecuteNonQueryInTrans(
                    Format(QStringLiteral("UPDATE %s SET C_DeletedFlag = %s WHERE C_ID = %d AND C_DeletedFlag = %s"),
                           {ATableName, conn.BoolToSQL(false), id, conn.BoolToSQL(true)})) > 0)
                return id;
        } catch (const EDatabaseError& e) {
            // Another client is reviving this row right now: it is theirs.
            if (!e.IsUpdateConflict())
                throw;
            qCInfo(lcRecords) << "Label" << id << "of" << ATableName << "is being revived by another client";
        }
    }
    return TqxUtils::InvalidID;
}

// A label ready for use: not deleted, of the user's type, "Untitled" in the default colour.
void SaveReadyLabel(TEventTaskLabelBase& ALabel)
{
    ALabel.EnsureEditMode();
    // A revived row still carries the name, colour and type of its former label, so all of them
    // are overwritten. The order is not touched here: callers set it beforehand, and this save
    // stores it.
    ALabel.SetDeletedFlag(false);
    ALabel.SetLabelType(ALabel.LabelClassType()->GetUserDefinedLabelType());
    ALabel.SetName(TqxRSStore::Sole().Get(QStringLiteral("NoName")));
    ALabel.SetColor(DefaultLabelColor);
    ALabel.Save();
}

// The label tables have no generator of their own: a new row takes the next id after the highest, and another
// client that stores that id first makes this one try the next.
int NewLabelIDAfterLast(TDomainClass ALabelClass)
{
    const QString table = ALabelClass->GetTableName();
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // Each attempt reads the highest id again: with 12 stored it tries 13, and if another client
    // stores 13 first, the next attempt gets 14. A key violation on the fifth attempt, like every
    // other database error at once, goes to the caller.
    for (int attempt = 1;; ++attempt) {
        try {
            // On an empty table MAX gives NULL, which COALESCE turns into 0, so the first label
            // gets id 1. Deleted rows count too, since their ids are still taken.
            const int id =
                conn.ExecuteReader(Format(QStringLiteral("SELECT COALESCE(MAX(C_ID), 0) + 1 FROM %s"), {table}))
                    ->Fields()[0]
                    .AsInteger();
            TDomainPtr<TEventTaskLabelBase> label = LoadLabel(ALabelClass, TqxUtils::InvalidID);
            label->SetPreGeneratedKey(id);
            // The id serves as the order as well, which puts the label last as long as no stored
            // order exceeds the highest id.
            label->SetOrder(id);
            SaveReadyLabel(*label);
            return label->Key();
        } catch (const EDatabaseError& e) {
            if (!e.IsKeyViolation() || attempt == 5)
                throw;
            qCInfo(lcRecords) << "Another client took the next label id of" << table << "; trying again";
        }
    }
}

// Expects the caller to hold LabelLock.
int NewLabelID(TDomainClass ALabelClass)
{
    const QString table = ALabelClass->GetTableName();
    const int revived = ReviveDeletedLabel(table);
    if (revived == TqxUtils::InvalidID)
        return NewLabelIDAfterLast(ALabelClass);
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // The two order changes belong together: with only the first one stored, both labels would
    // have the same order.
    TqxTransaction transaction(conn);
    TDomainPtr<TEventTaskLabelBase> label = LoadLabel(ALabelClass, revived);
    // Moved last: the label that is last now takes the revived one's place.
    {
        int lastID = TqxUtils::InvalidID;
        int lastOrder = 0;
        // Deleted rows take part here as well. If the revived label has order 2 and the last row
        // has order 9, the last row is saved with 2 and the revived label gets 9.
        if (IDataSetSourcePtr rows = conn.ExecuteReader(
                Format(QStringLiteral("SELECT C_ID, C_Order FROM %s ORDER BY C_Order DESC"), {table}));
            !rows->Eof()) {
            lastID = rows->Fields()[0].AsInteger();
            lastOrder = rows->Fields()[1].AsInteger();
        }
        // A revived label that is already last keeps its order.
        if (lastID != TqxUtils::InvalidID && lastID != revived) {
            TDomainPtr<TEventTaskLabelBase> last = LoadLabel(ALabelClass, lastID);
            last->EnsureEditMode();
            last->SetOrder(label->Order());
            last->Save();
            // Not saved at this point; SaveReadyLabel below writes the new order along with the
            // other values.
            label->EnsureEditMode();
            label->SetOrder(lastOrder);
        }
    }
    SaveReadyLabel(*label);
    transaction.Commit();
    return label->Key();
}

}  // namespace

int TEventTaskLabelMapperBase::GetNewLabelID(TDomainClass ALabelClass)
{
    int id = TqxUtils::InvalidID;
    {
        const std::lock_guard<std::mutex> lock(LabelLock());
        id = NewLabelID(ALabelClass);
    }
    // Done after the lock is released: this thread waits for the main thread, and if the main
    // thread were itself waiting for LabelLock, neither could go on.
    if (ALabelClass->InheritsFrom(TEventLabel::ClassType()))
        RunOnMainThreadAndWait([id] {
            if (TGeneralFileOptions* general = TGeneralFileOptions::Current())
                general->SetEventLabelShowInCalendar(id, true);
        });
    return id;
}

void TEventTaskLabelMapperBase::ExchangeOrder(TDomainClass ALabelClass, int AID1, int AID2)
{
    // Taken before the labels are loaded, so no other thread of this process changes the orders
    // between reading and saving them.
    const std::lock_guard<std::mutex> lock(LabelLock());
    TDomainPtr<TEventTaskLabelBase> label1 = LoadLabel(ALabelClass, AID1);
    TDomainPtr<TEventTaskLabelBase> label2 = LoadLabel(ALabelClass, AID2);
    // Kept because label1 is overwritten before label2 takes the value: orders 3 and 8 become 8
    // and 3.
    const int order1 = label1->Order();
    label1->EnsureEditMode();
    label1->SetOrder(label2->Order());
    label2->EnsureEditMode();
    label2->SetOrder(order1);
    // Both saves or neither: two labels never end with one order.
    TqxTransaction transaction(TKdDataGateway::GetConn());
    label1->Save();
    label2->Save();
    transaction.Commit();
}

QString TEventTaskLabelBase::GetName() const
{
    const QString stored = TDomainObject::GetName();
    if (!stored.isEmpty())
        return stored;
    // Without this check a nameless task label of the user's own would show the numbered type text
    // with -1 in it.
    const int type = LabelType();
    return type == LabelClassType()->GetUserDefinedLabelType() ? QString() : LabelTypeName(type);
}

bool TEventTaskLabelBase::DeletedFlag() const { return FieldByName(DeletedFlagColumn).AsBoolean(); }
void TEventTaskLabelBase::SetDeletedFlag(bool AValue) { FieldByName(DeletedFlagColumn).SetAsBoolean(AValue); }
int TEventTaskLabelBase::Order() const { return FieldByName(OrderColumn).AsInteger(); }
void TEventTaskLabelBase::SetOrder(int AValue) { FieldByName(OrderColumn).SetAsInteger(AValue); }
int TEventTaskLabelBase::Color() const { return FieldByName(ColorColumn).AsInteger(); }
void TEventTaskLabelBase::SetColor(int AValue) { FieldByName(ColorColumn).SetAsInteger(AValue); }
int TEventTaskLabelBase::LabelType() const { return FieldByName(LabelTypeColumn).AsInteger(); }
void TEventTaskLabelBase::SetLabelType(int AValue) { FieldByName(LabelTypeColumn).SetAsInteger(AValue); }

QX_DEFINE_DOMAIN_CLASS(TEventLabel, TDomainObject)
QX_DEFINE_DOMAIN_CLASS(TTaskLabel, TDomainObject)

QString TEventLabel::TMeta::GetLabelManagerCaption() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("EventLabels"));
}

bool TEventLabel::TMeta::CanDeleteLabelType(int ALabelType) const
{
    return ALabelType != eltBirthday && ALabelType != eltAnniversary && ALabelType != eltHoliday;
}

QString TEventLabel::GetEventLabelTypeName(int AEventLabelType)
{
    // Keeps the index below inside the array; the user-defined type -1 has no entry there.
    if (AEventLabelType < eltNone || AEventLabelType > eltHoliday)
        return {};
    return TKdRSStore::Sole().Get(QString::fromLatin1(EventLabelTypeKeys[AEventLabelType]));
}

QString TTaskLabel::TMeta::GetLabelManagerCaption() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("TaskLabels"));
}

QString TTaskLabel::GetTaskLabelTypeName(int ATaskLabelType)
{
    if (ATaskLabelType == tltNone)
        return TKdRSStore::Sole().Get(QStringLiteral("NoneWithoutBracket"));
    return TKdRSStore::Sole().Fmt(QStringLiteral("EventTaskLabelTypeName_ReservedFmt"), {ATaskLabelType});
}

namespace TEventTaskLabelGatewayBase {

// The order-by columns come before the selected columns here, but after them in FindByWhere. Both
// are strings, so the compiler does not notice a mix-up; the same holds for FindAllDeleted.
IDataSetSourcePtr FindAllExcludeDeleted(const QString& ALabelTableName, TqxDataSetType ADataSetType,
                                        const QString& AOrderByColumns, const QString& AColumns)
{
    return TKdDataGateway::FindByWhere(ALabelTableName, DeletedCondition(false), ADataSetType, AColumns,
                                       AOrderByColumns);
}

IDataSetSourcePtr FindAllDeleted(const QString& ALabelTableName, TqxDataSetType ADataSetType,
                                 const QString& AOrderByColumns, const QString& AColumns)
{
    return TKdDataGateway::FindByWhere(ALabelTableName, DeletedCondition(true), ADataSetType, AColumns,
                                       AOrderByColumns);
}

int GetColorOfLabel(const QString& ALabelTableName, int ALabelID)
{
    // A value that does not convert to a number gives 0, which is black and not DefaultLabelColor.
    return TKdDataGateway::GetFieldValue(ALabelTableName, QStringLiteral("C_ID"), ALabelID, ColorColumn).toInt();
}

bool LabelHasBeenDeleted(const QString& ALabelTableName, int ALabelID)
{
    // Looks for a row that has the id and is not deleted, then negates the answer.
    return !TKdDataGateway::ExistsByWhere(
        ALabelTableName, Format(QStringLiteral("C_ID = %d AND "), {ALabelID}) + DeletedCondition(false));
}

}  // namespace TEventTaskLabelGatewayBase
