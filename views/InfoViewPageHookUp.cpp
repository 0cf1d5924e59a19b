/*
 * Fills the shell's table of callbacks so that the navigators and folder drops can drive list
 * pages while knowing them just as TWorkPageBaseForm. The callbacks that take a page cast it to
 * TInfoViewBaseForm first and do nothing when it is another kind of page. Installing writes the
 * table and the Search navigator's callback, and uninstalling empties both.
 */
#include "InfoViewPageHookUp.h"

#include "AdvancedFindNavigatorFrame.h"
#include "InfoViewBaseForm.h"
#include "InfoViewPageHooks.h"

namespace {

// dynamic_cast gives null for a null page as well as for another page type, so one test in the
// callers covers both cases.
TInfoViewBaseForm* ListPage(TWorkPageBaseForm* APage) { return dynamic_cast<TInfoViewBaseForm*>(APage); }

}  // namespace

void InstallInfoViewPageHooks()
{
    TInfoViewPageHooks& hooks = InfoViewPageHooks();
    hooks.WorkPageClassOf = &TInfoViewBaseForm::WorkPageClassOf;
    hooks.ShowInfos = [](TWorkPageBaseForm* APage, int AFolderID) {
        if (TInfoViewBaseForm* page = ListPage(APage)) {
            // InvalidID means that no single folder is chosen, so the page lists the records of
            // all folders.
            if (AFolderID == TqxUtils::InvalidID)
                page->ShowAllInfos();
            else
                page->ShowInfos(AFolderID);
        }
    };
    hooks.ShowDeletedInfos = [](TWorkPageBaseForm* APage) {
        if (TInfoViewBaseForm* page = ListPage(APage))
            page->ShowDeletedInfos();
    };
    hooks.SetInfoViewBaseFilter = [](TWorkPageBaseForm* APage, const QString& ABaseFilter) {
        if (TInfoViewBaseForm* page = ListPage(APage))
            page->SetInfoViewBaseFilter(ABaseFilter);
    };
    hooks.CustomizeCurrView = [](TWorkPageBaseForm* APage) {
        if (TInfoViewBaseForm* page = ListPage(APage))
            page->CustomizeCurrView();
    };
    hooks.CanMoveSelectedInfoObjectToFolder = [](TWorkPageBaseForm* APage, int ACurrFolderID, int ADropToFolderID) {
        TInfoViewBaseForm* page = ListPage(APage);
        // A page that is not a list answers false, so nothing can be moved from it.
        return page && page->CanMoveSelectedInfoObjectToFolder(ACurrFolderID, ADropToFolderID);
    };
    hooks.MoveSelectedInfoObjectToFolder = [](TWorkPageBaseForm* APage, int ACurrFolderID, int ADropToFolderID,
                                              bool AMapTo) {
        if (TInfoViewBaseForm* page = ListPage(APage))
            page->MoveSelectedInfoObjectToFolder(ACurrFolderID, ADropToFolderID, AMapTo);
    };
    // The Search navigator's record-type page searches in the folders the navigator chose.
    TAdvancedFindNavigatorFrame::SetShowAdvancedFind([](TWorkPageBaseForm* APage, IFindInfoFoldersConditionInfo* AInfo) {
        if (TInfoViewBaseForm* page = ListPage(APage)) {
            // The folder condition goes in before the search is shown, so that it is already in
            // place when the search starts.
            page->SetFindInfoFoldersConditionInfo(AInfo);
            page->ShowAdvancedFind();
        }
    });
}

void UninstallInfoViewPageHooks()
{
    // Assigning a default table clears the hooks together, so a hook added above needs no line of
    // its own here.
    InfoViewPageHooks() = {};
    // This callback is kept outside the table and has to be cleared separately.
    TAdvancedFindNavigatorFrame::SetShowAdvancedFind({});
}
