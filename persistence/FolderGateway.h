#pragma once
// The folder queries, on the calling thread's connection to the open data file. Folders are read from T_Folder
// itself: they are not filtered by privacy.

#include "qxDB.h"

namespace TFolderGateway {

// Ordered by "C_IsDefault,C_Order": the default folder after the others.
IDataSetSourcePtr FindAllByInfoTypeID(int AInfoTypeID, TqxDataSetType ADataSetType);
// Columns C_ID, C_InfoTypeID, C_Name of every default folder.
IDataSetSourcePtr FindAllDefaults(TqxDataSetType ADataSetType);
// The folders one record lies in, ordered by name.
IDataSetSourcePtr FindByInfoID(int AInfoTypeID, int AInfoID, TqxDataSetType ADataSetType);
// The null identifier as parent gives the roots.
IDataSetSourcePtr FindChildren(int AInfoTypeID, int AParentID, TqxDataSetType ADataSetType);
IDataSetSourcePtr FindRoot(int AInfoTypeID, TqxDataSetType ADataSetType);
bool HasSubFolder(int AInfoTypeID, int AParentID);
// The name compared by the database's equality.
bool ContainsSubFolder(int AInfoTypeID, int AParentID, const QString& AName);
// The null identifier when there is no such folder.
int GetFolderOrder(int AFolderID);
// False when there is no such folder.
bool GetFolderVisible(int AFolderID);
// One past the highest order of all folders of all types; 1 for none.
int GetNextOrder();
// Whether the ancestor lies on the child's parent chain; a folder is not its own ancestor, and a chain that loops
// ends at the first folder met twice.
bool IsAncestorFolder(int AAncestorID, int AChildID);

}  // namespace TFolderGateway
