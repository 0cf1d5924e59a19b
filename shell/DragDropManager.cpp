/*
 * Decides and carries out drops on a folder tree by finding out where the drag started. Both entry
 * points climb the Qt parents of the source widget: a tree view inside a navigator means a folder
 * is being moved, otherwise a list page of the given record type must own the source. The
 * navigator or page found then does the work.
 */
#include "DragDropManager.h"

#include "InfoNavigator.h"
#include "InfoTypeMgr.h"
#include "InfoListPage.h"
#include "qxValueUtils.h"

#include <QTreeView>

namespace {

// The first of the object and its Qt parents that is a T.
template <class T>
T* OwnerOf(QObject* AObject)
{
    for (QObject* object = AObject; object; object = object->parent())
        if (auto* owner = dynamic_cast<T*>(object))
            return owner;
    return nullptr;
}

// Both conditions are needed: a tree view may also sit inside a list page, where no navigator is
// among its parents.
bool IsFolderDrag(QObject* ASource) { return qobject_cast<QTreeView*>(ASource) && OwnerOf<IInfoNavigator>(ASource); }

// The list page of that record type that the drag came from; null for another type's page or none.
TWorkPageBaseForm* SourcePage(int AInfoTypeID, QObject* ASource)
{
    TWorkPageBaseForm* page = OwnerOf<TWorkPageBaseForm>(ASource);
    if (!page || !page->IsInfoWorkPage(TInfoTypeMgr::GetInfoClass(AInfoTypeID)))
        return nullptr;
    return page;
}

}  // namespace

bool TDragDropManager::CanDropToFolder(int AInfoTypeID, int ACurrFolderID, int ADropToFolderID, QObject* ASource)
{
    if (!ASource)
        return false;
    // Comes before the test for an invalid target, so for folder drags the navigator judges that
    // target itself.
    if (IsFolderDrag(ASource))
        return OwnerOf<IInfoNavigator>(ASource)->CanMoveFolderToFolder(ADropToFolderID);
    if (ADropToFolderID == TqxUtils::InvalidID)
        return false;
    auto* page = dynamic_cast<IInfoListPage*>(SourcePage(AInfoTypeID, ASource));
    return page && page->CanMoveSelectedInfoObjectToFolder(ACurrFolderID, ADropToFolderID);
}

// Follows the same routing as CanDropToFolder; a change to one belongs in the other too, or the
// answer and the action would part.
void TDragDropManager::DropToFolder(int AInfoTypeID, int ACurrFolderID, int ADropToFolderID, QObject* ASource,
                                    bool AMapTo)
{
    if (!ASource)
        return;
    if (IsFolderDrag(ASource)) {
        OwnerOf<IInfoNavigator>(ASource)->MoveFolderToFolder(ADropToFolderID);
        return;
    }
    if (ADropToFolderID == TqxUtils::InvalidID)
        return;
    if (auto* page = dynamic_cast<IInfoListPage*>(SourcePage(AInfoTypeID, ASource)))
        page->MoveSelectedInfoObjectToFolder(ACurrFolderID, ADropToFolderID, AMapTo);
}
