#pragma once
// What the navigators and the drag-and-drop manager ask of a record type's list page (TInfoViewBaseForm), which
// lives in the list-page layer above the shell. That layer installs these at its registration; each one left
// empty gives the least behaviour written beside it.

#include "InfoObjectBase.h"
#include "WorkPageBaseForm.h"

#include <QString>
#include <functional>

struct TInfoViewPageHooks {
    // The page class of a record type's list. Empty: a navigator shows no page.
    std::function<TWorkPageClass(TInfoClass AInfoClass)> WorkPageClassOf;
    // The list shows one folder, or (null id) all records of its type. Empty: the list is not switched.
    std::function<void(TWorkPageBaseForm* APage, int AFolderID)> ShowInfos;
    // The list shows the deleted records of its type (the recycle bin). Empty: the list is not switched.
    std::function<void(TWorkPageBaseForm* APage)> ShowDeletedInfos;
    // The navigator's filter condition joins the list's base filter. Empty: filters do nothing.
    std::function<void(TWorkPageBaseForm* APage, const QString& ABaseFilter)> SetInfoViewBaseFilter;
    // "Customize Current View...". Empty: the link does nothing.
    std::function<void(TWorkPageBaseForm* APage)> CustomizeCurrView;
    // Whether the page's selected records may be dropped on a folder, and the drop (AMapTo: linked to it as well
    // instead of moved). Empty: record drops are refused.
    std::function<bool(TWorkPageBaseForm* APage, int ACurrFolderID, int ADropToFolderID)>
        CanMoveSelectedInfoObjectToFolder;
    std::function<void(TWorkPageBaseForm* APage, int ACurrFolderID, int ADropToFolderID, bool AMapTo)>
        MoveSelectedInfoObjectToFolder;
};

TInfoViewPageHooks& InfoViewPageHooks();
