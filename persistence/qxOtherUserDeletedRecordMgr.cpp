/*
 * Tells which records a caller still holds are gone from the database, by asking for their rows
 * again instead of relying on any cached state. The list check fetches the surviving keys and
 * reports the difference, while the single check reads one row. Both judge a found row by the same
 * flag test, and two further functions show the matching message.
 */
#include "qxOtherUserDeletedRecordMgr.h"

#include "MsgBoxUtils.h"
#include "qxFormat.h"
#include "qxRSStore.h"
#include "qxValueUtils.h"

#include <QSet>

namespace TOtherUserDeletedRecordMgr {

namespace {
// Without a flag column, finding the row is enough; with one, a row whose flag is set counts as
// deleted although it is still stored.
bool RowCountsAsPresent(IDataSetSource& ARows, const QString& ADeletedFlagFieldName)
{
    return ADeletedFlagFieldName.isEmpty() || !ARows.FieldByName(ADeletedFlagFieldName).AsBoolean();
}
}  // namespace

QList<int> GetDeletedByOtherUserRecordIDs(TqxConnectionBase& AConn, const QString& ATableName, const QList<int>& AKeys,
                                          const QString& AKeyFieldName, const QString& ADeletedFlagFieldName)
{
    if (AKeys.isEmpty())
        return {};
    // The flag column is selected only when named, since RowCountsAsPresent reads it only then.
    // The closing "%s)" is added to the pattern after Format has run, so that placeholder is left
    // for the key list.
    QString columns = AKeyFieldName;
    if (!ADeletedFlagFieldName.isEmpty())
        columns += QStringLiteral(", ") + ADeletedFlagFieldName;
    // The connection splits the list into IN lists the engine accepts.
    const QString pattern =
        Format(QStringLiteral("SELECT %2:s FROM %0:s WHERE %1:s IN ("), {ATableName, AKeyFieldName, columns}) +
        QStringLiteral("%s)");
    IDataSetSourcePtr rows =
        AConn.ExecuteQueryForKeys(pattern, AKeys, dstReader, AConn.EmptySelectSQL(ATableName, columns));
    QSet<int> present;
    for (; !rows->Eof(); rows->Next())
        if (RowCountsAsPresent(*rows, ADeletedFlagFieldName))
            present.insert(rows->FieldByName(AKeyFieldName).AsInteger());
    // Walking AKeys rather than the set keeps the caller's order and repeats: keys 7, 3, 9 with
    // only 3 present give 7, 9.
    QList<int> result;
    for (int key : AKeys)
        if (key != TqxUtils::InvalidID && !present.contains(key))
            result << key;
    return result;
}

bool RecordHasDeletedByOtherUser(TqxConnectionBase& AConn, const QString& ATableName, int AKey,
                                 const QString& AKeyFieldName, const QString& ADeletedFlagFieldName)
{
    if (AKey == TqxUtils::InvalidID)
        return false;
    IDataSetSourcePtr row = AConn.ExecuteReader(
        Format(QStringLiteral("SELECT * FROM %s WHERE %s = %d"), {ATableName, AKeyFieldName, AKey}));
    if (row->Eof())
        return true;
    return !RowCountsAsPresent(*row, ADeletedFlagFieldName);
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
