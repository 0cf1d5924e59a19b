/*
 * Builds and runs the SQL that reads folders, from lists of siblings to single values and walks up
 * the parent chain. List queries return a data set of the kind the caller asks for, while the
 * yes-or-no and value queries open their own reader and return plain results. FindRoot and
 * HasSubFolder both go through FindChildren, so they share its parent condition and its ordering.
 */
#include "FolderGateway.h"

#include "KdDataGatewayBase.h"
#include "qxFormat.h"
#include "qxRecordTypes.h"
#include "qxValueUtils.h"

#include <QSet>

namespace {

const QString FolderTable = QStringLiteral("T_Folder");
const QString AllColumns = QStringLiteral("*");
const QString SiblingOrder = QStringLiteral("C_IsDefault,C_Order");

// Roots store NULL as their parent, and in SQL a comparison with NULL by "=" is never true, so
// they need IS NULL. Every query that filters by parent must use this helper.
QString ParentCondition(TqxConnectionBase& AConn, int AParentID)
{
    return AParentID == TqxUtils::InvalidID ? QStringLiteral("C_ParentID IS NULL")
                                            : QStringLiteral("C_ParentID = ") + AConn.IntToSQL(AParentID);
}

}  // namespace

namespace TFolderGateway {

IDataSetSourcePtr FindAllByInfoTypeID(int AInfoTypeID, TqxDataSetType ADataSetType)
{
    return TKdDataGateway::FindByWhere(FolderTable, Format(QStringLiteral("C_InfoTypeID = %d"), {AInfoTypeID}),
                                       ADataSetType, AllColumns, SiblingOrder);
}

IDataSetSourcePtr FindAllDefaults(TqxDataSetType ADataSetType)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    return TKdDataGateway::FindByWhere(FolderTable, QStringLiteral("C_IsDefault = ") + conn.BoolToSQL(true),
                                       ADataSetType, QStringLiteral("C_ID,C_InfoTypeID,C_Name"));
}

IDataSetSourcePtr FindByInfoID(int AInfoTypeID, int AInfoID, TqxDataSetType ADataSetType)
{
    // EXISTS yields a folder once even if several link rows match, where a join would repeat it.
    return TKdDataGateway::FindByWhere(
        FolderTable,
        Format(QStringLiteral("EXISTS (SELECT C_InfoID FROM V_InfoFolder WHERE C_InfoTypeID = %d AND C_InfoID = %d "
                              "AND C_FolderID = T_Folder.C_ID)"),
               {AInfoTypeID, AInfoID}),
        ADataSetType, AllColumns, QStringLiteral("C_Name"));
}

IDataSetSourcePtr FindChildren(int AInfoTypeID, int AParentID, TqxDataSetType ADataSetType)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // The type condition stays even below a given parent because for roots it is the only thing
    // that separates the trees of different info types.
    return TKdDataGateway::FindByWhere(
        FolderTable, Format(QStringLiteral("C_InfoTypeID = %d AND "), {AInfoTypeID}) + ParentCondition(conn, AParentID),
        ADataSetType, AllColumns, SiblingOrder);
}

IDataSetSourcePtr FindRoot(int AInfoTypeID, TqxDataSetType ADataSetType)
{
    return FindChildren(AInfoTypeID, TqxUtils::InvalidID, ADataSetType);
}

// Testing for the end of the reader answers the question without counting the children.
bool HasSubFolder(int AInfoTypeID, int AParentID) { return !FindChildren(AInfoTypeID, AParentID, dstReader)->Eof(); }

bool ContainsSubFolder(int AInfoTypeID, int AParentID, const QString& AName)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // StrToSQL turns the name into an SQL literal, so a name with a quote in it must not be put
    // into the text directly.
    const QString where = Format(QStringLiteral("(C_InfoTypeID = %d) AND (%s) AND (C_Name = %s)"),
                                 {AInfoTypeID, ParentCondition(conn, AParentID), conn.StrToSQL(AName)});
    return !TKdDataGateway::FindByWhere(FolderTable, where, dstReader, QStringLiteral("C_ID"))->Eof();
}

int GetFolderOrder(int AFolderID)
{
    const QVariant order =
        TKdDataGateway::GetFieldValue(FolderTable, QStringLiteral("C_ID"), AFolderID, QStringLiteral("C_Order"));
    // An existing folder whose order is NULL gives the same result as a missing one.
    return IsNullValue(order) ? TqxUtils::InvalidID : order.toInt();
}

bool GetFolderVisible(int AFolderID)
{
    const QVariant visible =
        TKdDataGateway::GetFieldValue(FolderTable, QStringLiteral("C_ID"), AFolderID, QStringLiteral("C_Visible"));
    return !IsNullValue(visible) && visible.toInt() != 0;
}

int GetNextOrder()
{
    const IDataSetSourcePtr row =
        TKdDataGateway::GetConn().ExecuteReader(QStringLiteral("SELECT Max(C_Order) AS MaxOrder FROM T_Folder"));
    // Max over an empty table still returns one row, holding NULL, so the null test is what
    // catches a table without folders. A highest order of 12 gives 13.
    return row->Eof() || row->Fields()[0].IsNull() ? 1 : row->Fields()[0].AsInteger() + 1;
}

// Climbs one parent per query. With 9 under 5 and 5 under 2, asking whether 2 is above 9 reads 5,
// then 2, and answers true; asking about 4 goes on to the NULL parent of 2 and answers false.
bool IsAncestorFolder(int AAncestorID, int AChildID)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    QSet<int> seen{AChildID};
    for (int current = AChildID;;) {
        const IDataSetSourcePtr row =
            conn.ExecuteReader(Format(QStringLiteral("SELECT C_ParentID FROM T_Folder WHERE C_ID = %d"), {current}));
        if (row->Eof() || row->Fields()[0].IsNull())
            return false;
        current = row->Fields()[0].AsInteger();
        if (current == AAncestorID)
            return true;
        // Without this test a chain such as 9, 5, 9 would be climbed forever when the wanted
        // ancestor is not on it.
        if (seen.contains(current))
            return false;
        seen.insert(current);
    }
}

}  // namespace TFolderGateway
