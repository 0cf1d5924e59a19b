#pragma once
// The kinds of pages the main window shows, the list of them that the Go menu and the start-page choice offer, and
// IWorkPageShower, through which code asks for a page. The main window implements it by activating the
// navigation group of that page; every navigator implements it for the pages it shows.

#include "KdTypes.h"
#include "qxDomainClass.h"
#include "qxValueUtils.h"

#include <QList>
#include <QString>
#include <functional>

struct TWorkPageKindInfo {
    TWorkPageKind WorkPageKind = TWorkPageKind::wpkInfo;
    // The record class of a list page; none for the other kinds, and none while the record types are not built.
    TDomainClass InfoClass = nullptr;
    // The record-type id of a list page (the null id for the other kinds).
    int InfoTypeID = TqxUtils::InvalidID;
    QString WorkPageCaption;
    // In the program's main image list (TImagesStore).
    int ImageIndex = -1;
    // "Ctrl+1"...; empty for none.
    QString GotoShortCut;
};
using TWorkPageKindInfoDynArray = QList<TWorkPageKindInfo>;

// The private message through which a page asks the main window (the IWorkPageShower of the program) to show a
// page: wParam the TWorkPageKind, lParam the record-type id (the null id for the other kinds).
constexpr int WM_SHOWWORKPAGE = 4001;

class IWorkPageShower {
public:
    // For wpkInfo the record-type id names the list page; the null id for the other kinds.
    virtual void ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID) = 0;
    virtual void GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID) = 0;

protected:
    ~IWorkPageShower() = default;
};

// The main window as IWorkPageShower; null while there is none.
IWorkPageShower* GetWorkPageShower();
void SetWorkPageShower(IWorkPageShower* AShower);

// What a record type tells the list of pages: its class, caption (the plural type name), image and shortcut.
// The record-type layer installs it; false for a record type it has no class for.
using TInfoTypeWorkPageDescriber = std::function<bool(int AInfoTypeID, TWorkPageKindInfo& AInfo)>;
void SetInfoTypeWorkPageDescriber(TInfoTypeWorkPageDescriber ADescriber);

// Today, Calendar, one list page per record type this edition offers (contact, event, task, diary, note, desktop
// note, the four password-like types, favourite URL, in that order), Search and Recycle Bin. Without the
// record-type describer the list pages are left out.
void GetWorkPageKindInfos(TWorkPageKindInfoDynArray& AList);
void GetAdvancedFindWorkPageKindInfo(TWorkPageKindInfo& AInfo);
void GetRecycleBinWorkPageKindInfo(TWorkPageKindInfo& AInfo);
