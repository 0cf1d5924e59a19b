/*
 * Builds the SQL text that adds, deletes and finds the links between a record and its contacts or
 * folders, without running it. TableWord turns the kind into the word from which view, table and
 * key column names are formed, so one template serves both kinds.
 */
#include "AssociatedInfoType.h"

#include "qxFormat.h"

namespace TAssociatedInfoTypeUtils {

QString TableWord(TAssociatedInfoType AKind)
{
    return AKind == TAssociatedInfoType::iaitContact ? QStringLiteral("Contact") : QStringLiteral("Folder");
}

QString GetInsertAssociatedInfoSQL(TAssociatedInfoType AKind, int AInfoTypeID, int AInfoID, int AAssociatedID)
{
    return Format(QStringLiteral("INSERT INTO V_Info%0:s (C_InfoTypeID, C_InfoID, C_%0:sID) VALUES (%1:d, %2:d, %3:d)"),
                  {TableWord(AKind), AInfoTypeID, AInfoID, AAssociatedID});
}

QString GetDeleteAssociatedInfosSQL(TAssociatedInfoType AKind, int AInfoTypeID, int AInfoID)
{
    return Format(QStringLiteral("DELETE FROM V_Info%s WHERE C_InfoTypeID = %d AND C_InfoID = %d"),
                  {TableWord(AKind), AInfoTypeID, AInfoID});
}

QString GetDeleteAssociatedInfosSQLPattern(TAssociatedInfoType AKind, int AInfoTypeID)
{
    // The trailing "%s)" is added after Format has run, so Format does not take it for a
    // placeholder of its own. Type 3 with contacts gives "DELETE FROM V_InfoContact WHERE
    // C_InfoTypeID = 3 AND C_InfoID IN (%s)".
    return Format(QStringLiteral("DELETE FROM V_Info%s WHERE C_InfoTypeID = %d AND C_InfoID IN ("),
                  {TableWord(AKind), AInfoTypeID}) +
           QStringLiteral("%s)");
}

QString GetFindAssociatedInfosSQL(TAssociatedInfoType AKind, const QString& ANameFieldName, int AInfoTypeID,
                                  int AInfoID)
{
    QString sql = Format(QStringLiteral("SELECT C_ID, %0:s FROM T_%1:s WHERE EXISTS (SELECT C_InfoID FROM V_Info%1:s "
                                        "WHERE C_InfoTypeID = %2:d AND C_InfoID = %3:d AND C_%1:sID = C_ID)"),
                         {ANameFieldName, TableWord(AKind), AInfoTypeID, AInfoID});
    // For folders the template yields no T_Contact, so T_Folder stays as it is.
    return sql.replace(QStringLiteral("T_Contact"), QStringLiteral("V_Contact"), Qt::CaseInsensitive);
}

}  // namespace TAssociatedInfoTypeUtils
