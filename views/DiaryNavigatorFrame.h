#pragma once
// The diary group's navigation pane. TDiaryNavigatorFrame shows one of two navigators, switched from the main
// window (IDiaryNavigator, shell/DiaryNavigator.h) and remembered per data file (DiaryViewKind of the general file
// options): the date navigator TDiaryDateViewNavigatorFrame, a tree of predefined date ranges and of the years and
// months that hold entries, which filters the diary page by date; or the ordinary folder navigator of the diary
// (shell/). Each is made on first need and lives as long as the frame.
//
// The date tree follows saved entries (a new month appears at its place without a rebuild; a month whose last entry
// went stays until the next rebuild), re-filters the page on a day change while a predefined range is chosen, and
// snaps back when the page refuses to be left (message 3999), showing the page's reason. The chosen range is stored
// in the general file options when the navigator goes and chosen again when it is built.

#include "DiaryNavigator.h"
#include "InfoNavigator.h"
#include "KdTimer.h"
#include "KdTypes.h"
#include "ImagesStore.h"
#include "qxBaseFrame.h"
#include "qxDateTime.h"
#include "qxDomainClass.h"
#include "qxMultiLang.h"

#include <QMenu>
#include <QPointer>
#include <QTreeWidgetItem>

class QLabel;
class QTreeWidget;
class TDiaryViewForm;
class TInfoNavigatorFrame;
class TqxScrollingWinControlContainer;

// A node of the date tree. Its date range info is a predefined range's kind (1..6), a year node's year * 65536, or a
// month node's year * 65536 + month.
class TDateRangeTreeNode : public QTreeWidgetItem {
public:
    static constexpr int NodeType = QTreeWidgetItem::UserType + 1;
    explicit TDateRangeTreeNode(int ADateRangeInfo);

    // The kind when it is not ddrkNone, else the year and month (0 for a year node).
    static int MakeDateRangeInfo(TDiaryDateRangeKind AKind, int AYear, int AMonth);
    int DateRangeInfo() const { return FDateRangeInfo; }
    // Also sets the node's picture: the all-entries picture for ddrkAll, else the folder pictures.
    void SetDateRangeInfo(int AValue);
    bool IsPreDefinedDateRange() const { return (FDateRangeInfo >> 16) == 0; }
    // ddrkNone for a year or month node.
    TDiaryDateRangeKind DiaryDateRangeKind() const;
    int Year() const { return FDateRangeInfo >> 16; }
    int Month() const { return static_cast<std::int16_t>(FDateRangeInfo & 0xFFFF); }
    // The first and the last day of the range (at midnight, today's for the predefined ranges); the null date for
    // all entries.
    TDateTime FromDate() const;
    TDateTime ToDate() const;
    // The range's name, the year through "YearNameFmt", the month's long name.
    void UpdateTextAccordingAppLanguage();

private:
    int FDateRangeInfo = 0;
};

class TDiaryDateViewNavigatorFrame : public TqxBaseFrame,
                                     public IWorkPageNavigator,
                                     public IWorkPageShower,
                                     public IInfoViewFilterInfo,
                                     public IDomainObserver,
                                     public IKdTimerListener,
                                     public IAppLanguageChangedListener {
    Q_OBJECT
public:
    // The tree snaps back to the node the page shows.

    explicit TDiaryDateViewNavigatorFrame(QWidget* AOwner);
    ~TDiaryDateViewNavigatorFrame() override;

    TDateRangeTreeNode* SelectedNode() const;
    TDateRangeTreeNode* LastSelectedNode() const { return FLastSelectedNode; }
    // The month of an entry gets its node (and its year node) in order; nothing when it has one.
    void EnsureMonthNode(int AYear, int AMonth);

    // IWorkPageNavigator
    IWorkPageNavigatorListener* GetListener() override { return FListener; }
    void SetListener(IWorkPageNavigatorListener* AListener) override { FListener = AListener; }
    // Builds the tree again, keeping the chosen range.
    void Refresh() override;
    // The diary page with all entries under this navigator's date filter, captioned "Diary".
    void ShowWorkPage() override;
    // IWorkPageShower
    void ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID) override;
    void GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID) override;
    // IInfoViewFilterInfo: no filter text; the SQL "C_Date >= from AND C_Date < to + 1" of the chosen node, its
    // dates written by the connection (empty for none or for all entries).
    QString GetFilterInfo() override { return {}; }
    void SetFilterInfo(const QString& AValue) override { Q_UNUSED(AValue); }
    QString GetFilterAsSQL() override;
    // IDomainObserver: saved diary entries outside the recycle bin get their month.
    void DomainInserted(TDomainObject* AObject) override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override { Q_UNUSED(AObject); }
    // IKdTimerListener
    void DateChanged() override;
    bool CanProcessDateChangedEventNow() override;
    // IAppLanguageChangedListener
    void AppLanguageChanged() override;

    QTreeWidget* tvDateRange;
    QLabel* lblCustomizeCurrView;

protected:
    bool PrivateMessage(TqxMessageEvent& AMessage) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    TDateRangeTreeNode* RootNode() const;
    // The diary page when it is the current page, else null.
    TDiaryViewForm* CurrentDiaryPage() const;
    void BuildTree();
    void StoreSelection();
    void NodeChanged(QTreeWidgetItem* ANode);
    bool CanLeaveState();
    void ReleasePage();
    void LayoutTree();

    IWorkPageNavigatorListener* FListener = nullptr;
    TDateRangeTreeNode* FLastSelectedNode = nullptr;
    QString FErrMsg;
    // The page given this navigator as its filter, told to forget it when the navigator goes.
    QPointer<TDiaryViewForm> FPage;
};

class TDiaryNavigatorFrame : public TqxBaseFrame,
                             public IDiaryNavigator,
                             public IInfoNavigator,
                             public IWorkPageShower,
                             public IInfoViewFilterInfo {
    Q_OBJECT
public:
    // Shows the navigator of the stored kind, without showing a page.
    explicit TDiaryNavigatorFrame(QWidget* AOwner);
    ~TDiaryNavigatorFrame() override;

    // Null until first needed.
    TDiaryDateViewNavigatorFrame* DateNavigator() const { return FDateNavigator; }
    TInfoNavigatorFrame* FolderNavigator() const { return FFolderNavigator; }

    // IDiaryNavigator
    TDiaryViewKind GetDiaryViewKind() override { return FDiaryViewKind; }
    void SetDiaryViewKind(TDiaryViewKind AValue) override;
    // IWorkPageNavigator
    IWorkPageNavigatorListener* GetListener() override;
    void SetListener(IWorkPageNavigatorListener* AListener) override;
    void Refresh() override;
    void ShowWorkPage() override;
    // IWorkPageShower
    void ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID) override;
    void GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID) override;
    // IInfoViewFilterInfo: of the navigator shown.
    QString GetFilterInfo() override;
    void SetFilterInfo(const QString& AValue) override;
    QString GetFilterAsSQL() override;
    // IInfoNavigator: to the folder navigator (made when needed). In date view the folder queries answer false,
    // 0 or the null id without making it.
    int GetInfoTypeID() override;
    void SetInfoTypeID(int AInfoTypeID) override;
    int GetSelectedFolderID() override;
    TInfoFolderSortKind GetFolderSortKind() override;
    void SetFolderSortKind(TInfoFolderSortKind AValue) override;
    bool GetShowHiddenFolders() override;
    void SetShowHiddenFolders(bool AValue) override;
    QMenu* GetPopupMenu() override { return FFolderPopupMenu; }
    void SetPopupMenu(QMenu* AValue) override;
    void NewFolder() override;
    void NewSubFolder() override;
    void DeleteFolder() override;
    void ToggleFolderVisible() override;
    void RenameFolder() override;
    void MoveFolderUp() override;
    void MoveFolderDown() override;
    void MoveFolderTo() override;
    bool CanMoveFolderToFolder(int AFolderID) override;
    void MoveFolderToFolder(int AFolderID) override;
    void ExpandAll() override;
    void CollapseAll() override;
    bool CanNewFolder() override;
    bool CanNewSubFolder() override;
    bool CanDeleteFolder() override;
    bool CanRenameFolder() override;
    bool CanMoveFolderUp() override;
    bool CanMoveFolderDown() override;
    bool CanMoveFolderTo() override;
    bool CanExpandAll() override;
    bool CanCollapseAll() override;
    bool CanSortFolders() override;

private:
    // Makes the navigator of the kind when needed, shows it over the whole frame and hides the other.
    void ShowNavigatorOfKind(TDiaryViewKind AKind, bool AShowPage);
    TInfoNavigatorFrame& EnsureFolderNavigator();
    bool InFolderView() const { return FDiaryViewKind == TDiaryViewKind::dvkFolderView; }
    // The navigator of the current kind as the page's navigator.
    IWorkPageNavigator* CurrentNavigator() const;

    TDiaryViewKind FDiaryViewKind = TDiaryViewKind::dvkDateView;
    TDiaryDateViewNavigatorFrame* FDateNavigator = nullptr;
    TInfoNavigatorFrame* FFolderNavigator = nullptr;
    TqxScrollingWinControlContainer* FFolderContainer = nullptr;
    QPointer<QMenu> FFolderPopupMenu;
};
