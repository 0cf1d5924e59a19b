#pragma once
// TDragDropManager: drops on a navigator's folder tree. A folder dragged within the tree moves under the target
// folder (the navigator that owns the tree decides); records dragged from a list page move to the target folder,
// or with Ctrl are linked to it as well (the list page decides and does it).

class QObject;

class TDragDropManager {
public:
    // ASource: the drag's source widget (the folder tree, or a view inside a list page).
    static bool CanDropToFolder(int AInfoTypeID, int ACurrFolderID, int ADropToFolderID, QObject* ASource);
    static void DropToFolder(int AInfoTypeID, int ACurrFolderID, int ADropToFolderID, QObject* ASource, bool AMapTo);
};
