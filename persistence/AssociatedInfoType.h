#pragma once
// The link tables of info objects: T_InfoFolder (a record in a folder) and T_InfoContact (a record linked to a
// contact), each keyed by the record's info type id and key and the linked row's key, and their SQL. The links are
// read and written through V_InfoFolder and V_InfoContact, which show only the links of records the login user
// may see.

#include <QList>
#include <QString>

enum class TAssociatedInfoType { iaitContact, iaitFolder };

namespace TAssociatedInfoTypeUtils {

// "Contact" or "Folder": the word in the link table's and the linked table's names.
QString TableWord(TAssociatedInfoType AKind);
QString GetInsertAssociatedInfoSQL(TAssociatedInfoType AKind, int AInfoTypeID, int AInfoID, int AAssociatedID);
QString GetDeleteAssociatedInfosSQL(TAssociatedInfoType AKind, int AInfoTypeID, int AInfoID);
// A pattern with one "%s" where the comma-joined keys go, for the connection's key-chunked statements.
QString GetDeleteAssociatedInfosSQLPattern(TAssociatedInfoType AKind, int AInfoTypeID);
// C_ID and the name column of the linked rows; contacts are read through their privacy view.
QString GetFindAssociatedInfosSQL(TAssociatedInfoType AKind, const QString& ANameFieldName, int AInfoTypeID,
                                  int AInfoID);

}  // namespace TAssociatedInfoTypeUtils
