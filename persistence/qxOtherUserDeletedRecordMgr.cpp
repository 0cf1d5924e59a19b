#include "qxOtherUserDeletedRecordMgr.h"

#include "MsgBoxUtils.h"
#include "qxFormat.h"
#include "qxRSStore.h"
#include "qxValueUtils.h"

#include <QSet>

namespace TOtherUserDeletedRecordMgr {

namespace {
bool RowCountsAsPresent(IDataSetSource& rows, const QString& deletedFlagFieldName)
{
    return deletedFlagFieldName.isEmpty() || !rows.FieldByName(deletedFlagFieldName).AsBoolean();
}
}  // namespace

QList<int> GetDeletedByOtherUserRecordIDs(TqxConnectionBase& conn, const QString& tableName, const QList<int>& keys,
                                          const QString& keyFieldName, const QString& deletedFlagFieldName)
{
    if (keys.isEmpty())
        return {};
    QString columns = keyFieldName;
    if (!deletedFlagFieldName.isEmpty())
        columns += QStringLiteral(", ") + deletedFlagFieldName;
    // The connection splits the list into IN lists the engine accepts.
    const QString pattern =
        Format(QStringLiteral("SELECT %2:s FROM %0:s WHERE %1:s IN ("), {tableName, keyFieldName, columns}) +
        QStringLiteral("%s)");
    IDataSetSourcePtr rows =
        conn.ExecuteQueryForKeys(pattern, keys, dstReader, conn.EmptySelectSQL(tableName, columns));
    QSet<int> present;
    for (; !rows->Eof(); rows->Next())
        if (RowCountsAsPresent(*rows, deletedFlagFieldName))
            present.insert(rows->FieldByName(keyFieldName).AsInteger());
    QList<int> result;
    for (int key : keys)
        if (key != TqxUtils::InvalidID && !present.contains(key))
            result << key;
    return result;
}

bool RecordHasDeletedByOtherUser(TqxConnectionBase& conn, const QString& tableName, int key,
                                 const QString& keyFieldName, const QString& deletedFlagFieldName)
{
    if (key == TqxUtils::InvalidID)
        return false;
    IDataSetSourcePtr row = conn.ExecuteReader(
        Format(QStringLiteral("SELECT * FROM %s WHERE %s = %d"), {tableName, keyFieldName, key}));
    if (row->Eof())
        return true;
    return !RowCountsAsPresent(*row, deletedFlagFieldName);
}

void ShowInfoOfRecordHasDeletedByOtherUser()
{
    TMsgBoxUtils::ShowInfo(TqxRSStore::Sole().Get(QStringLiteral("RecordHasDeletedByOtherUser")));
}

void ShowInfoOfSomeRecordsHasDeletedByOtherUser()
{
    TMsgBoxUtils::ShowInfo(TqxRSStore::Sole().Get(QStringLiteral("SomeRecordsHasDeletedByOtherUser")));
}

}  // namespace TOtherUserDeletedRecordMgr
