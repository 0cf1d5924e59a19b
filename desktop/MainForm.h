#pragma once
// TMainForm: the program's main window and composition root. On its left the navigation pane, whose active group's
// navigator decides which page the client area shows; the window makes pages and navigators through its two
// factories, switches pages, passes page and record-navigation requests on, reacts to day and language changes,
// lives in the notification area, and is the current-file manager's client: it makes and owns the manager, opens
// the last file at its first showing (or at once for a hidden start) and runs the shut-down once. The main routine
// owns the window; the window's pages, navigators, tray icon and menus are its Qt children.

#include "CalendarViewListener.h"
#include "InfoRecordNavigator.h"
#include "KdDBFileBase.h"
#include "KdDBFileMgrIntf.h"
#include "HtmlPrintSystem.h"
#include "InfoObjectSelection.h"
#include "KdTimer.h"
#include "MainFormLifeCycle.h"
#include "MainCommands.h"
#include "OptionsNotificationMgr.h"
#include "RecentFileList.h"
#include "WorkPageNavigator.h"
#include "qxBaseForm.h"
#include "qxClasses.h"
#include "qxMultiLang.h"

#include <QKeySequence>
#include <QMap>
#include <QSet>
#include <QPointer>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QStackedLayout;
class QStatusBar;
class QTimer;
class QToolBar;
class ICalendarViewAction;
class IInfoNavigator;
class TCalendarForm;
class TInfoViewBaseForm;
class TKdDBFileMgr;
class TNavBar;
class TNavBarGroup;
class TPriorityMenuManager;
class TNavigatorFactory;
class TWorkPageFactory;
class TqxTrayIcon;

class TMainForm : public TqxAppWindowBaseForm,
                  public IKdTimerListener,
                  public IAppStatusShower,
                  public IWorkPageShower,
                  public IInfoRecordNavigator,
                  public IKdDBFileMgrClient,
                  public ICalendarViewListener,
                  public IWorkPageNavigatorListener,
                  public IAppLanguageChangedListener,
                  public IOptionsObserver,
                  public IMainFormLifeCycle {
    Q_OBJECT
public:
    // AShowMainForm: the program starts visible, and opens the last file at the first showing.
    explicit TMainForm(bool AShowMainForm, QWidget* AOwner = nullptr);
    ~TMainForm() override;

    // The program's single-instance identifier, also the notification-area icon's.
    static QString UniqueAppStr();
    // The hidden start: opens the last file with a remembered password allowed, then sits in the notification area.
    void OpenLastFile();
    // The shut-down sequence; only the first call does anything. False when a step of it failed (the options
    // could not be written, the file did not close properly).
    bool ShutDown(bool AEndSession, bool ACloseFile);
    bool Finalized() const override { return FFinalized; }
    bool ShutDownSucceeded() const { return FShutDownSucceeded; }
    // The end-of-session query: the session may end when the pages and editors agree (editors ask Yes/No).
    bool QueryEndSession();
    // Read by editors while the session ends.
    bool EndSession() const override { return FEndSession; }
    bool StartupFinished() const { return FStartupFinished; }
    bool FirstShow() const { return FFirstShow; }

    TKdDBFileMgr* DBFileMgr() const { return FKdDBFileMgr.get(); }
    // The editor warm-up, once it has started (after the first open of a visible start).
    const QObject* EditorWarmUp() const { return FEditInfoFormsCreatorThread.get(); }
    TNavBar* NavBar() const { return FNavBar; }
    TWorkPageFactory* WorkPageFactory() const { return FWorkPageFactory.get(); }
    TNavigatorFactory* NavigatorFactory() const { return FNavigatorFactory.get(); }
    TqxTrayIcon* TrayIcon() const { return FTrayIcon; }
    QMenu* TrayMenu() const { return FTrayMenu; }
    QStatusBar* StatusBar() const { return FStatusBar; }
    QToolBar* ToolBar() const { return FToolBar; }
    QString StatusText() const;
    // The command named after the design ("actFileExit"), null for none.
    QAction* Action(const QString& AName) const;
    QMenu* InterfaceStyleMenu() const { return FInterfaceStyleMenu; }
    QMenu* LanguageMenu() const { return FLanguageMenu; }
    QMenu* RecentFilesMenu() const { return FRecentFilesMenu; }
    QMenu* GoMenu() const { return FGoMenu; }
    // The toolbar's locate-or-filter box (list pages only).
    QComboBox* LocateOrFilterBox() const { return FLocateBox; }
    // The popups the pages show: the record list's, its details pane's and the folder tree's.
    QMenu* RecordPopup() const { return FRecordPopup; }
    QMenu* DetailsPopup() const { return FDetailsPopup; }
    QMenu* FolderPopup() const { return FFolderPopup; }
    const TMainCommands& Commands() const { return *FCommands; }
    // Every command's state recomputed for the current page (after a page switch, a selection change, an open,
    // and when a menu opens), then the rights (check-first). Never re-entered: a request while the states are
    // computed runs once afterwards. An error while computing them is shown once, and the updates wait for the
    // page, the file or the selection to change.
    void UpdateCommandsForPage();
    // The commands that have no handler of their own: they only open their submenu. Every other command is
    // connected to what it drives when the window is made.
    static const QStringList& SubMenuOnlyCommands();
    // Whether the command is connected to a handler.
    bool HasCommandHandler(const QString& AName) const;
    // The rights onto the commands: with ACheckFirst a right only hides; without it (at file open) the right alone
    // decides.
    void ApplyUserRights(bool ACheckFirst);
    // What the commands are computed from.
    TMainCommandContext CommandContext() const;
    TWorkPageBaseForm* CurrWorkPage() const { return FCurrWorkPage; }
    // The reminders window the main routine made (not owned); it takes the focus after an open while it shows.
    void SetReminderForm(QWidget* AForm) { FReminderForm = AForm; }
    // A data file is open.
    static bool FileIsOpen();
    // The record type of the current page: the list page's, the event type on the calendar, Today and search
    // result pages, the contact type otherwise.
    int CurrInfoTypeID() const;
    // The print system of the reports, made on first use.
    THtmlPrintSystem* HtmlPrintSystem();

    // IKdDBFileMgrClient
    TRecentFileList& RecentFiles() override { return FRecentFiles; }
    bool CanCloseCurrentFile() override;
    void BeforeCloseFile() override;
    void FileOpened() override;
    QWidget* Owner() override { return this; }

    // IWorkPageShower
    void ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID) override;
    void GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID) override;

    // IWorkPageNavigatorListener
    TWorkPageBaseForm* ShowWorkPage(const TWorkPageClass& APageClass) override;
    void AfterShowWorkPage() override;
    void ActivateWorkPage() override;
    TWorkPageBaseForm* GetCurrWorkPage() override;
    IWorkPageNavigator* GetActiveNavigator() override;
    bool CheckData(QString& AErrMsg) override;
    void SaveData() override;
    void SetWorkPageCaption(const QString& AText) override;

    // IInfoRecordNavigator: passed to the current list page; nothing while the program is locked.
    int GetInfoTypeID() override;
    bool CanGotoFirst(int AInfoID) override;
    bool CanGotoPrior(int AInfoID) override;
    bool CanGotoNext(int AInfoID) override;
    bool CanGotoLast(int AInfoID) override;
    int GotoFirst() override;
    int GotoPrior(int AInfoID) override;
    int GotoNext(int AInfoID) override;
    int GotoLast() override;
    void AddInfoRecordChangedListener(const TInfoRecordChangedEvent& AMethod) override;
    void RemoveInfoRecordChangedListener(const TInfoRecordChangedEvent& AMethod) override;
    // A list page reports a new current record (AReporter), or the window tells of its own accord (null).
    void InfoRecordChanged(IInfoRecordNavigator* AReporter);

    // IKdTimerListener
    void DateChanged() override;
    bool CanProcessDateChangedEventNow() override;
    // IAppStatusShower: a balloon at the notification-area icon for 30 s; without balloons the status bar.
    void ShowStatus(const QString& AMsg) override;
    void HideStatus() override;
    // ICalendarViewListener
    void CalendarViewKindChanged(TCalendarViewKind AViewKind) override;
    // IAppLanguageChangedListener
    void AppLanguageChanged() override;
    // IOptionsObserver: the tray settings follow the general options.
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

    // Commands and tray events.
    void actViewMinimizeExecute();
    void actViewRestoreExecute();
    void actFileExitExecute();
    void TrayIconMinimize();
    void TrayIconRestore();
    void TrayIconLeftButtonDown();
    void TrayIconRightButtonDown();
    // A second start asked the window to the front (the single-instance guard's restore).
    bool RestoreFromSecondStart();
    void SelectLanguage(const QString& ALanguageFile);
    // "Navigation Pane Options": the pane's layout written to the options, edited, and after OK applied again.
    void ShowNavigationPaneOptions();
    void SelectSkin(const QString& ASkinName);

signals:
    // The window closed after its shut-down: the program ends (the main routine quits the event loop).
    void Closed();

protected:
    void showEvent(QShowEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    bool PrivateMessage(TqxMessageEvent& AMessage) override;
    void BeginLocalize() override;
    void EndLocalize() override;
    bool AllowEditHook() const override { return false; }

private:
    void CreateActions();
    // Each command onto the typed member of the window, page, navigator, dialog or manager it drives.
    void ConnectCommands();
    // The current page as the page class a command needs, null on another page.
    TInfoViewBaseForm* CurrListPage() const;
    TCalendarForm* CurrCalendarPage() const;
    ICalendarViewAction* CurrCalendarViewAction() const;
    // The list page's and the calendar page's answers for the command states; they read and never move the list.
    void FillListPageContext(TInfoViewBaseForm& APage, TMainCommandContext& AContext) const;
    void FillPageContext(TMainCommandContext& AContext) const;
    // The states of every command for the current page onto the actions and menus.
    void ApplyCommandStates();
    // Something the commands read changed (a page, a file, a selection): a failed update may be tried again.
    void CommandStateChanged();
    // The shortcuts of the focused control's own commands, which the window's commands then leave to it.
    QList<QKeySequence> FocusShortCuts() const;
    // A new record of the type, related to the contacts selected on the contact list page.
    void NewRecordRelatedToContacts(TInfoViewBaseForm& AContacts, int AInfoTypeID);
    void CreateMenus();
    void CreateNavBar();
    void ApplyEditionScope();
    void NameProductInCaptions();
    // The stored order and visibility of the groups; at start-up also the Calendar group active and the number of
    // wide buttons; afterwards the wide buttons only lowered to the groups that show.
    void ApplyNavigationPaneOptions(bool AAtStartup);
    // The pane's order and visibility into the options.
    void WriteNavigationPaneOptions();
    void ApplySkinColors();
    void ApplyTraySettings();
    void UpdateRecentFilesMenu();
    void UpdateGoMenu();
    void ShowLocateBox(bool AVisible);
    void UpdateLanguageMenu();
    void UpdateInterfaceStyleMenu();
    void UpdateViewCommands();
    void UpdateGoMenuChecks();
    void UpdateNewMenus();
    // A list page's Sort By columns and detail field ranges as items of their submenus, and the locate box.
    void UpdateListViewItems(const TMainCommandContext& AContext);
    // "Assign To": one item per active user of the file, made after every open and by Refresh.
    void UpdateAssignToMenu();
    void EnsureAssignToMenu();
    // Edit, Edit Series and Edit This Occurence at the record popup's top while Edit may run, else above Delete.
    void PlaceRecordPopupEditCommands();
    // The list page locates or filters with the box's text; the view setting keeps the choice.
    void LocateOrFilter(bool AFilter);
    void CancelLocateOrFilter();
    // A group command on the active group's navigator, when it has folders.
    void RunFolderCommand(const std::function<void(IInfoNavigator&)>& ACommand);
    // The toolbar's calendar previous/next: a day, a week or a month back or on by the calendar's view.
    void RunBoundCalendarCommand(bool ANext);
    void ShowCurrentHelp();
    void ShowRemindersWindow();
    void ShowPasswordGenerator();
    // Import, export, holidays and synchronisation: the pages, navigators and reminders follow what changed.
    void ImportRecords();
    void ExportRecords();
    void ImportHolidays();
    void Synchronize();
    void CheckForUpdates();
    // Print, Print Preview and Page Setup of the page's report: false where the page prints a control itself.
    bool PrintReport(THtmlPrintSystem::TCommand ACommand);
    // The two callbacks of the record menus: the current page's selection and its batch change.
    TGetSelectedInfoObjectsFunc SelectedRecordsFunc();
    TExecuteCaller BatchModifyFunc();
    // The event and task label menus and the attachment menu, made again after every open.
    void CreateRecordMenuManagers();
    // The label menus of the open file, unless made already.
    void EnsureLabelMenus();
    // The quick actions of the page's one selected record behind the record popup's and the Actions menu's
    // separator.
    void UpdateQuickActions();
    // Page Setup, Print and Print Preview: a focused rich-text editor first, then the page's report where a layer
    // serves it (the report dialog and the HTML print system), else the page's printable control (the scheduler,
    // a record list).
    void PrintCommand(THtmlPrintSystem::TCommand ACommand);
    // The custom-field dialog; after a change every page and editor is made again and the page shows again.
    void ExecuteCustomFields();
    void EmptyRecycleBin();
    // Search: to the search page of the current record type and back; Global Search: the search of every type.
    void ShowSearchPage(bool AGlobal);
    // Refresh: the "Assign To" list, the open editors, the active navigator and the current page.
    void RefreshAll();
    void RefreshCurrentPage();
    void SetDiaryViewKind(TDiaryViewKind AKind);
    void UpdateStatusBar();
    void UpdateWindowCaption();
    void UpdateLockState();
    void EnsureUnlocked();
    void FirstShowOpen();
    // The Tip of the Day of a start whose option asks for it.
    void ShowStartupTip();
    void CloseQueryAndShutDown(QCloseEvent* AEvent);
    void ShowStartPage();
    void NavBarActiveGroupChanged();
    bool NavBarActiveGroupChanging(TNavBarGroup* ANewGroup);
    TNavBarGroup* GroupOfKind(TNavBarPanelKind AKind) const;
    void NewFactories();
    // A page the factory made, before it is placed.
    void SetUpWorkPage(TWorkPageBaseForm& APage);
    void FreeFactories();
    bool MainFormIsMinimized() const;

    // Life cycle.
    bool FFirstShow;
    bool FStartupFinished = false;
    bool FFinalized = false;
    bool FShutDownSucceeded = true;
    bool FEndSession = false;
    bool FExiting = false;
    bool FInProcessingNavBarChangeEvent = false;
    bool FSuppressGroupChanged = false;
    bool FLockWindowSuccess = false;
    bool FUnlocking = false;
    bool FStartedHidden;
    std::unique_ptr<TKdDBFileMgr> FKdDBFileMgr;
    std::unique_ptr<QObject> FEditInfoFormsCreatorThread;
    std::unique_ptr<TWorkPageFactory> FWorkPageFactory;
    std::unique_ptr<TNavigatorFactory> FNavigatorFactory;
    TWorkPageBaseForm* FCurrWorkPage = nullptr;
    TWorkPageBaseForm* FLastWorkPage = nullptr;
    std::unique_ptr<TMethodList<IInfoRecordNavigator*>> FInfoRecordOnChangedListeners;
    TRecentFileList FRecentFiles;
    QString FAppTitle;
    QPointer<QWidget> FReminderForm;

    // Controls.
    TNavBar* FNavBar;
    QSplitter* FSplitter;
    QWidget* FClientPanel;
    QStackedLayout* FClientLayout;
    QToolBar* FToolBar;
    QStatusBar* FStatusBar;
    QLabel* FStatusText;
    TqxTrayIcon* FTrayIcon;
    QMenu* FTrayMenu;
    QMenu* FRecentFilesMenu = nullptr;
    QMenu* FGoMenu = nullptr;
    QMenu* FInterfaceStyleMenu = nullptr;
    QMenu* FLanguageMenu = nullptr;
    QAction* FSkinsToolAction = nullptr;
    QActionGroup* FLanguageGroup = nullptr;
    QActionGroup* FGoGroup = nullptr;
    QMenu* FRecordPopup = nullptr;
    QMenu* FDetailsPopup = nullptr;
    QMenu* FFolderPopup = nullptr;
    QComboBox* FLocateBox = nullptr;
    QAction* FLocateBoxAction = nullptr;
    // The page the locate box was last cleared for: a new page starts with an empty box.
    QPointer<TWorkPageBaseForm> FLocatePage;
    TCalendarViewKind FCalendarViewKind = TCalendarViewKind::cvkDay;
    std::unique_ptr<TMainCommands> FCommands;
    QMetaObject::Connection FFocusConnection;
    QTimer* FIdleUpdateTimer = nullptr;
    // UpdateCommandsForPage is computing: a request meanwhile is what the page reports of that reading, and goes.
    bool FUpdatingCommands = false;
    // The open shows its start page: the updates it asks for wait for the one at the open's end.
    bool FCommandUpdatesHeld = false;
    // The last update failed and its error was shown: the updates wait for a new page, file or selection.
    bool FCommandUpdateFailed = false;
    QSet<const QAction*> FHandledCommands;
    THtmlPrintSystem* FHtmlPrintSystem = nullptr;
    std::unique_ptr<TPriorityMenuManager> FPriorityMenuManager;
    std::unique_ptr<QObject> FEventLabelMenuManager;
    std::unique_ptr<QObject> FTaskLabelMenuManager;
    std::unique_ptr<QObject> FAttachmentMenuManager;
    bool FLabelMenusPending = false;
    bool FAssignToMenuPending = false;
    // The open's login check, read once for the command updates of FileOpened.
    std::optional<bool> FOpenLoginIsSYSDBA;
};
