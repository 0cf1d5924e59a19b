#pragma once
// IInfoListPage: what the navigators, the recycle bin and the folder drops ask of a record type's list page, which
// lives in the list-page layer above the shell (views/InfoViewBaseForm.h implements it). The page class of a record
// type comes from that layer's registry through InfoListPageClassOf(), the one seam here.

#include "InfoObjectBase.h"
#include "WorkPageBaseForm.h"
#include "qxValueUtils.h"

#include <QString>
#include <functional>

class IInfoListPage {
public:
    // All records of the page's type, one folder of them, or the deleted ones (the recycle bin).
    virtual void ShowAllInfos() = 0;
    virtual void ShowInfos(int AFolderID) = 0;
    virtual void ShowDeletedInfos() = 0;
    // A folder, or all records for the null id.
    void ShowFolder(int AFolderID) { TqxUtils::IsInvalidID(AFolderID) ? ShowAllInfos() : ShowInfos(AFolderID); }
    // The navigator's filter condition joins the list's base filter.
    virtual void SetInfoViewBaseFilter(const QString& ABaseFilter) = 0;
    // "Customize Current View...": true when the view changed.
    virtual bool CustomizeCurrView() = 0;
    // Whether the page's selected records may be dropped on a folder, and the drop (AMapTo: linked to it as well
    // instead of moved).
    virtual bool CanMoveSelectedInfoObjectToFolder(int ACurrFolderID, int AMoveToFolderID) = 0;
    virtual void MoveSelectedInfoObjectToFolder(int ACurrFolderID, int AMoveToFolderID, bool AMapTo) = 0;

protected:
    ~IInfoListPage() = default;
};

// The list page class of a record type. Installed by RegisterViews(); without it a navigator shows no page.
using TInfoListPageClassOf = std::function<TWorkPageClass(TInfoClass AInfoClass)>;
void SetInfoListPageClassOf(TInfoListPageClassOf AClassOf);
const TInfoListPageClassOf& InfoListPageClassOf();
