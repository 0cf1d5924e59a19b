/*
 * Runs the application's main window: it builds the menus, toolbar, navigation pane and tray icon,
 * and swaps work pages in the client panel as files open and close. A request for a page, from the
 * pane, the Go menu or a posted message, ends at the navigator of the matching pane group;
 * ShowWorkPage then makes the page current and AfterShowWorkPage brings it into view and releases
 * the one before. FCurrWorkPage is the state most methods turn on, and it is null while no file is
 * open. Changes of page, record or lock run through InfoRecordChanged, which tells the listeners
 * and refreshes the commands. ShutDown does its work once, from closeEvent or from the destructor,
 * whichever comes first.
 */
#include "MainForm.h"

#include "AppInfo.h"
#include "AppParamInfo.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "FolderGateway.h"
#include "ImagesForm.h"
#include "InfoNavigator.h"
#include "InfoObjectBase.h"
#include "KdDBFileMgr.h"
#include "KdDataFileEnvironment.h"
#include "KdInfoTypeGUIDs.h"
#include "KdRSStore.h"
#include "KdUtils.h"
#include "LoginForm.h"
#include "ModalFormMonitor.h"
#include "NavBar.h"
#include "NavBarPanels.h"
#include "NavigationPaneOptionsForm.h"
#include "OptionsForm.h"
#include "NavigatorFactory.h"
#include "Options.h"
#include "DesktopLog.h"
#include "EditInfoFormRegistry.h"
#include "EditInfoFormsCreatorThread.h"
#include "InfoTypeMgr.h"
#include "CalendarForm.h"
#include "InfoViewBaseForm.h"
#include "ReminderManager.h"
#include "qxNewsCenter.h"
#include "UIUtils.h"
#include "OptionsForm.h"
#include "PriorityMenuManager.h"
#include "AboutForm.h"
#include "BackupForm.h"
#include "DiaryNavigator.h"
#include "HelpManager.h"
#include "KdDxPS.h"
#include "KdTips.h"
#include "Local.h"
#include "MsgBoxUtils.h"
#include "RecycleBinManager.h"
#include "RestoreForm.h"
#include "TipOfTheDayForm.h"
#include "UserManagerForm.h"
#include "qxShellUtils.h"
#include "qxStrUtils.h"
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextEdit>
#include "User.h"
#include "UserRights.h"
#include "MainCommands.h"
#include "WorkPageBaseForm.h"
#include "WorkPageFactory.h"
#include "qxAfterPaint.h"
#include "qxDxBarUtils.h"
#include "qxDxSkins.h"
#include "qxImageList.h"
#include "qxIniFile.h"
#include "qxMessages.h"
#include "qxPanels.h"
#include "qxScrollingWinControlContainer.h"
#include "qxTrayIcon.h"
#include "qxUniqueAppInstance.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The main window's private messages.
constexpr int WM_MINIMIZEAPP = 4000;
// Posted by RestoreFromSecondStart, so that a restore, which may open the login dialog, runs from
// the event loop and not inside the hook's call.
constexpr int WM_RESTOREAPP = 4002;
// Posted from FileOpened when the first open of a visible start completes. The handler checks
// again that the window is not shut down by the time the message arrives.
constexpr int WM_STARTEDITFORMSCREATOR = 4010;
// Posted on each open until the news center has started, so two can be under way at once; the
// handler therefore tests HasStarted again.
constexpr int WM_STARTNEWSCENTER = 4011;

// In seconds, as the balloon takes it. ShowStatus multiplies by 1000 for the status bar, whose
// timeout is in milliseconds, so 30 becomes 30000.
constexpr int StatusBalloonSeconds = 30;
constexpr int MinimizeBalloonSeconds = 10;
// CurrInfoTypeID answers with this for the calendar, today and search pages, which have no record
// type of their own to report.
constexpr int EventInfoTypeID = 2;
// CurrInfoTypeID's last resort, when neither the current page nor its kind settles the record
// type.
constexpr int ContactInfoTypeID = 1;

QString Product() { return TAppInfo::ProductName(); }

// "Save as &TarvinPIM File..." names the product line's file as this edition's users know it.
QString WithEditionName(QString AText)
{
    // Only the name is exchanged, so an accelerator before it stays: "Save as &TarvinPIM File..."
    // becomes "Save as &Velmora File...". A caption without the name comes back unchanged, which
    // makes a second call harmless.
    return AText.replace(QStringLiteral("TarvinPIM"), QStringLiteral("Velmora"), Qt::CaseInsensitive);
}

// The record-type id of a GUID text of the fixed table; the null id for any other text.
int InfoTypeIDOfGUID(const QString& AGUID)
{
    // An id is the entry's position plus one: the first GUID gives 1, the third gives 3.
    // Reordering the table would therefore renumber the record types.
    for (std::size_t i = 0; i < TKdInfoTypeGUIDs::InIDOrder.size(); ++i)
        if (AGUID.compare(QLatin1String(TKdInfoTypeGUIDs::InIDOrder[i]), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return TqxUtils::InvalidID;
}

// UpdateLockState asks this before it locks: without a password there would be nothing for the
// login to check.
bool OpenFileHasPassword()
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return file && file->Active() && !file->Password().isEmpty();
}

// Both options have to be on. With either one off, minimizing does not lock the program.
bool TrayLoginOptionsOn()
{
    const TOptions& options = TOptions::Sole();
    return options.MinimizeToSystemTray() && options.RequireLoginFromMinimum();
}

}  // namespace

// A file object can exist without being active, so both are tested; the null test covers a program
// that has not made one yet.
bool TMainForm::FileIsOpen()
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return file && file->Active();
}

// The constructor also gives this text to the tray icon as its GUID, so changing it changes the
// icon's identity as well.
QString TMainForm::UniqueAppStr() { return QStringLiteral("{F3181DDB-325B-419E-AF15-BCB8C47F4AF6}"); }

// Members are initialized in the order the class declares them, not the order written here.
// FClientPanel must be declared before FClientLayout and FStatusBar before FStatusText, as each is
// the parent of the other.
TMainForm::TMainForm(bool AShowMainForm, QWidget* AOwner)
    : TqxAppWindowBaseForm(AOwner),
      FFirstShow(AShowMainForm),
      FStartedHidden(!AShowMainForm),
      FInfoRecordOnChangedListeners(std::make_unique<TMethodList<IInfoRecordNavigator*>>()),
      FNavBar(new TNavBar(this)),
      FSplitter(new QSplitter(Qt::Horizontal, this)),
      FClientPanel(new QWidget(this)),
      FClientLayout(new QStackedLayout(FClientPanel)),
      FToolBar(new QToolBar(this)),
      FStatusBar(new QStatusBar(this)),
      FStatusText(new QLabel(FStatusBar)),
      FTrayIcon(new TqxTrayIcon(this)),
      FTrayMenu(new QMenu(this))
{
    // The window reads its options in a row: the options file is checked for a newer version once, not at each.
    const TqxIniFile::TReadBatch optionReads(TOptions::Sole().IniFile());
    setObjectName(QStringLiteral("MainForm"));
    setWindowFlags(Qt::Window);
    setWindowIcon(QIcon(TImagesForm::Sole().ilNavBarImages->Image(int(TNavBarPanelKind::nbpkCalendar))));
    FSplitter->setObjectName(QStringLiteral("splMain"));
    FClientPanel->setObjectName(QStringLiteral("pnlClient"));
    FToolBar->setObjectName(QStringLiteral("tbMain"));
    FToolBar->setIconSize(QSize(16, 16));
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FStatusBar->setObjectName(QStringLiteral("sbMain"));
    FStatusText->setObjectName(QStringLiteral("sbMainText"));
    FStatusBar->addWidget(FStatusText, 1);
    FTrayMenu->setObjectName(QStringLiteral("pmTray"));

    // The commands have to exist first: CreateMenus dereferences FCommands and looks actions up by
    // name. The order of the calls below matters in the same way, since later steps use the popups
    // and groups made here.
    CreateActions();
    CreateMenus();
    CreateNavBar();
    FSplitter->addWidget(FNavBar);
    FSplitter->addWidget(FClientPanel);
    // Only the client panel, at index 1, has a stretch factor, so widening the window widens the
    // page and leaves the navigation pane as it is.
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setChildrenCollapsible(false);
    FSplitter->setHandleWidth(4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Found by the object name CreateMenus gave it. If that name changes in one place only, the
    // layout gets a null menu bar.
    layout->setMenuBar(findChild<QMenuBar*>(QStringLiteral("mmMain")));
    layout->addWidget(FToolBar);
    layout->addWidget(FSplitter, 1);
    layout->addWidget(FStatusBar);

    const TOptions& options = TOptions::Sole();
    // A default size, set first so that the bounds loaded from the options can replace it.
    resize(1024, 700);
    options.LoadFormBoundsByOptions(this);
    const int navBarWidth = TNavigationPaneOptions::NavBarWidth();
    // The page gets what the pane leaves, but is asked for at least 400: a 1024 wide window with a
    // 200 wide pane gives 200 and 824, a 500 wide one gives 200 and 400. QSplitter then fits the
    // two to the real width in that proportion.
    FSplitter->setSizes({navBarWidth, std::max(width() - navBarWidth, 400)});
    // Only a hiding is set here: showing a child of the unshown window would lay the window out once more.
    if (!options.ShowToolbar())
        FToolBar->hide();
    if (!options.ShowStatusBar())
        FStatusBar->hide();

    // Must follow CreateMenus, because the navigator factory is handed FFolderPopup.
    NewFactories();
    FKdDBFileMgr = std::make_unique<TKdDBFileMgr>(this);
    // The registrations with shared objects from here on hand out this window, and the destructor
    // takes them back one by one. A new one needs its counterpart there, or a callback could reach
    // a destroyed window.
    TOptionsNotificationMgr::Sole().AttachObserver(this);
    TKdTimer::RegisterListener(this);

    FTrayIcon->SetGUID(UniqueAppStr());
    FTrayIcon->SetIcon(windowIcon());
    FTrayIcon->SetPopupMenu(FTrayMenu);
    FTrayIcon->SetEnabled(true);
    connect(FTrayIcon, &TqxTrayIcon::Minimize, this, [this] { Application::Guarded([this] { TrayIconMinimize(); }); });
    connect(FTrayIcon, &TqxTrayIcon::Restore, this, [this] { Application::Guarded([this] { TrayIconRestore(); }); });
    connect(FTrayIcon, &TqxTrayIcon::LeftButtonDown, this,
            [this] { Application::Guarded([this] { TrayIconLeftButtonDown(); }); });
    connect(FTrayIcon, &TqxTrayIcon::RightButtonDown, this,
            [this] { Application::Guarded([this] { TrayIconRightButtonDown(); }); });
    connect(FTrayMenu, &QMenu::aboutToShow, this, [this] { Application::Guarded([this] { UpdateViewCommands(); }); });

    ApplyEditionScope();
    ApplySkinColors();
    // The idle update: the edit commands follow the focused control.
    // Deferred: the focus also moves while a page is being destroyed.
    FIdleUpdateTimer = new QTimer(this);
    // With a zero interval and a single shot, a burst of focus changes just restarts the timer.
    // Focus going from one control to none and then to another gives two signals but one command
    // update.
    FIdleUpdateTimer->setSingleShot(true);
    FIdleUpdateTimer->setInterval(0);
    connect(FIdleUpdateTimer, &QTimer::timeout, this,
            [this] { Application::Guarded([this] { UpdateCommandsForPage(); }); });
    FFocusConnection = connect(qApp, &QApplication::focusChanged, FIdleUpdateTimer, qOverload<>(&QTimer::start));
    UpdateCommandsForPage();
    // Installed on the application, so eventFilter sees the events of all its widgets; that is why
    // it returns early for anything but a wheel event.
    qApp->installEventFilter(this);

    TKdDBFileBase::Hooks().AppStatusShower = [this]() -> IAppStatusShower* { return this; };
    SetWorkPageShower(this);
    // FAppTitle keeps the title without the page name, so UpdateWindowCaption can add the current
    // page afresh instead of appending to an already extended caption.
    TKdUtils::SetAppTitleShower([this](const QString& ATitle) {
        FAppTitle = ATitle;
        FTrayIcon->SetHint(ATitle);
        UpdateWindowCaption();
    });
    TUniqueAppInstance::SetRestoreMainFormHook([this] { return RestoreFromSecondStart(); });
    TqxMultiLang::Sole().RegisterAppLanguageChangedListener(this);
    TKdUtils::UpdateAppTitle();
    UpdateStatusBar();
}

// The hooks and registrations go first, so that nothing calls back into the window while ShutDown
// takes it apart. Sole(false) is tested for null because a shared object may already be gone. If
// the window was closed before, ShutDown returns at once; otherwise it also closes the data file
// here.
TMainForm::~TMainForm()
{
    // The receiver of this connection is the timer, so the handle is kept to cut it here. Focus
    // moves while the pages are destroyed and would otherwise start the idle update again.
    disconnect(FFocusConnection);
    qApp->removeEventFilter(this);
    if (TqxMultiLang* multiLang = TqxMultiLang::Sole(false))
        multiLang->UnRegisterAppLanguageChangedListener(this);
    TUniqueAppInstance::SetRestoreMainFormHook({});
    TKdUtils::SetAppTitleShower({});
    SetWorkPageShower(nullptr);
    TKdDBFileBase::Hooks().AppStatusShower = nullptr;
    TKdTimer::UnregisterListener(this);
    if (TOptionsNotificationMgr* notifications = TOptionsNotificationMgr::Sole(false))
        notifications->DetachObserver(this);
    ShutDown(false, true);
}

// --- commands, menus and the navigation pane

QAction* TMainForm::Action(const QString& AName) const { return FCommands->Action(AName); }

// Menus are filled from the layout lists in TMainCommandLayouts. The parts that change at run time
// are marked by separators with fixed object names, which the update methods look up. States are
// brought up to date on aboutToShow, so a menu is right when it opens without being refreshed in
// between.
void TMainForm::CreateMenus()
{
    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("mmMain"));
    const auto menu = [menuBar](const char* AName, const char* ACaption) {
        QMenu* m = menuBar->addMenu(QString::fromLatin1(ACaption));
        m->setObjectName(QLatin1String(AName));
        return m;
    };
    const TMainCommands& commands = *FCommands;
    // The update is captured by value, since the parameter is gone once this helper returns while
    // the connection lives as long as the menu.
    const auto aboutToShow = [this](QMenu* AMenu, std::function<void()> AUpdate) {
        connect(AMenu, &QMenu::aboutToShow, this, [AUpdate] { Application::Guarded(AUpdate); });
    };
    const auto updateAll = [this] { UpdateCommandsForPage(); };

    QMenu* file = menu("miFile", "&File");
    commands.BuildMenu(file, TMainCommandLayouts::FileMenu());
    // This is the File menu itself, not a submenu. The recent entries live between the two
    // separators below, so an update must remove just those and not clear the menu.
    FRecentFilesMenu = file;
    file->addSeparator()->setObjectName(QStringLiteral("miRecentFilesBegin"));
    // Doubles as the insertion point for the entries; UpdateRecentFilesMenu hides it when there
    // are none.
    file->addSeparator()->setObjectName(QStringLiteral("miRecentFilesEnd"));
    file->addAction(Action(QStringLiteral("actFileExit")));
    aboutToShow(file, [this] {
        UpdateCommandsForPage();
        UpdateRecentFilesMenu();
    });

    QMenu* edit = menu("miEdit", "&Edit");
    commands.BuildMenu(edit, TMainCommandLayouts::EditMenu());
    aboutToShow(edit, updateAll);

    QMenu* view = menu("miView", "&View");
    commands.BuildMenu(view, TMainCommandLayouts::ViewMenu());
    FInterfaceStyleMenu = commands.SubMenu(QStringLiteral("actViewInterfaceStyle"));
    aboutToShow(view, updateAll);
    aboutToShow(FInterfaceStyleMenu, [this] { UpdateInterfaceStyleMenu(); });

    // Has no layout list: UpdateGoMenu fills it from the work pages that exist, and showing it
    // only refreshes the check marks.
    FGoMenu = menu("miGo", "&Go");
    aboutToShow(FGoMenu, [this] { UpdateGoMenuChecks(); });
    QMenu* tools = menu("miTools", "&Tools");
    commands.BuildMenu(tools, TMainCommandLayouts::ToolsMenu());
    aboutToShow(tools, updateAll);
    FLanguageMenu = commands.SubMenu(QStringLiteral("actToolsLanguage"));
    aboutToShow(FLanguageMenu, [this] { UpdateLanguageMenu(); });
    QMenu* actions = menu("miActions", "&Actions");
    commands.BuildMenu(actions, TMainCommandLayouts::ActionsMenu());
    aboutToShow(actions, updateAll);
    // The Group submenu always offers to show the hidden groups.
    aboutToShow(commands.SubMenu(QStringLiteral("actActionFolder")), [this] {
        // The general update comes first, so that the line after it has the last word on the
        // command's visibility.
        UpdateCommandsForPage();
        Action(QStringLiteral("actActionInfoFolderShowHidden"))->setVisible(true);
    });
    QMenu* help = menu("miHelp", "&Help");
    commands.BuildMenu(help, TMainCommandLayouts::HelpMenu());
    aboutToShow(help, updateAll);
    FRecordPopup = new QMenu(this);
    FRecordPopup->setObjectName(QStringLiteral("pmInfoList"));
    commands.BuildMenu(FRecordPopup, TMainCommandLayouts::RecordPopup());
    aboutToShow(FRecordPopup, [this] {
        UpdateCommandsForPage();
        PlaceRecordPopupEditCommands();
    });
    FDetailsPopup = new QMenu(this);
    FDetailsPopup->setObjectName(QStringLiteral("pmDetails"));
    commands.BuildMenu(FDetailsPopup, TMainCommandLayouts::DetailsPopup());
    FDetailsPopup->addSeparator()->setObjectName(QStringLiteral("miDetailsFields"));
    aboutToShow(FDetailsPopup, updateAll);
    FFolderPopup = new QMenu(this);
    FFolderPopup->setObjectName(QStringLiteral("pmFolder"));
    commands.BuildMenu(FFolderPopup, TMainCommandLayouts::FolderPopup());
    aboutToShow(FFolderPopup, updateAll);
    auto* navBarPopup = new QMenu(this);
    navBarPopup->setObjectName(QStringLiteral("pmNavBar"));
    commands.BuildMenu(navBarPopup, TMainCommandLayouts::NavBarPopup());
    aboutToShow(navBarPopup, updateAll);
    // Makes Qt emit customContextMenuRequested instead of sending a context menu event. The
    // position comes in the pane's own coordinates and has to be mapped to the screen for popup.
    FNavBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FNavBar, &QWidget::customContextMenuRequested, this,
            [this, navBarPopup](const QPoint& APos) { navBarPopup->popup(FNavBar->mapToGlobal(APos)); });
    FRecordPopup->addSeparator()->setObjectName(QStringLiteral("miQuickActions"));
    actions->addSeparator()->setObjectName(QStringLiteral("miQuickActions"));
    // A second connection on a menu that already has one. Qt calls slots in the order they were
    // connected, so the quick actions are updated after the command states.
    aboutToShow(FRecordPopup, [this] { UpdateQuickActions(); });
    aboutToShow(actions, [this] { UpdateQuickActions(); });
    for (const char* label : {"actEditEventLabel", "actEditTaskLabel"})
        aboutToShow(commands.SubMenu(QLatin1String(label)), [this] { EnsureLabelMenus(); });
    aboutToShow(commands.SubMenu(QStringLiteral("actEditInfoModifier")), [this] { EnsureAssignToMenu(); });
    FPriorityMenuManager =
        std::make_unique<TPriorityMenuManager>(QList<QMenu*>{commands.SubMenu(QStringLiteral("actEditEventPriority")),
                                                             commands.SubMenu(QStringLiteral("actEditTaskPriority"))},
                                               SelectedRecordsFunc(), true, BatchModifyFunc());
    // Filled now and not only on first showing: the Go items carry shortcuts that must work before
    // the menu has been opened, and an empty language or style submenu has to be disabled from the
    // start.
    UpdateGoMenu();
    UpdateLanguageMenu();
    UpdateInterfaceStyleMenu();

    // The toolbar shows captions without accelerators; the Open button's drop-down lists the recent files.
    commands.BuildToolBar(FToolBar, TMainCommandLayouts::ToolBar());
    // The button exists only if the layout put the command on the toolbar; without it the cast
    // gives null and no drop-down is made.
    if (auto* open = qobject_cast<QToolButton*>(FToolBar->widgetForAction(Action(QStringLiteral("actFileOpen"))))) {
        auto* recent = new QMenu(open);
        recent->setObjectName(QStringLiteral("pmRecentFiles"));
        open->setMenu(recent);
        open->setPopupMode(QToolButton::MenuButtonPopup);
        connect(recent, &QMenu::aboutToShow, this, [this, recent] {
            Application::Guarded([this, recent] {
                // Rebuilt each time it opens, so it needs no notice when the list of recent files
                // changes. Each item keeps its own copy of the path for the same reason.
                recent->clear();
                for (const QString& entry : FRecentFiles.Items())
                    connect(recent->addAction(entry), &QAction::triggered, this,
                            [this, entry] { Application::Guarded([this, entry] { FKdDBFileMgr->Open(entry); }); });
            });
        });
    }
    // On the program's first run the skins are offered at the end of the toolbar too.
    if (TOptions::Sole().FirstTimeToUse() && !TQxDxSkins::GetSkinNames().isEmpty()) {
        // ShutDown clears FirstTimeToUse, so this button is there for the first run only.
        FToolBar->addSeparator();
        auto* skins = new QToolButton(FToolBar);
        skins->setObjectName(QStringLiteral("btnInterfaceStyle"));
        skins->setText(QStringLiteral("Interface Style"));
        // The same menu object as in the View menu, so the button's drop-down gets its items and
        // its aboutToShow refresh from there.
        skins->setMenu(FInterfaceStyleMenu);
        skins->setPopupMode(QToolButton::InstantPopup);
        skins->setToolButtonStyle(Qt::ToolButtonTextOnly);
        FSkinsToolAction = FToolBar->addWidget(skins);
    }
    // The locate-or-filter box before its button, whose drop-down chooses between locating and filtering.
    QAction* locate = Action(QStringLiteral("actEditInfoLocateOrFilter"));
    // The box is made editable when it first shows (ShowLocateBox): the Calendar page, the usual first one, hides it.
    FLocateBox = new QComboBox(FToolBar);
    FLocateBox->setObjectName(QStringLiteral("cbLocateOrFilter"));
    FLocateBox->setMinimumWidth(100);
    QStringList letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        letters << QString(QLatin1Char(letter));
    FLocateBox->addItems(letters);
    // Adding items to an empty combo box selects the first one, so the selection is taken back.
    // Both steps come before the connection below; otherwise filling the box would trigger a
    // locate for "A".
    FLocateBox->setCurrentIndex(-1);
    // A widget on a toolbar is shown and hidden through its action, not through the widget itself,
    // so the action is kept.
    FLocateBoxAction = FToolBar->insertWidget(locate, FLocateBox);
    // Typing and picking a letter both arrive here, so the command runs on each change of the text
    // without the button being pressed.
    connect(FLocateBox, &QComboBox::currentTextChanged, this, [this] {
        Application::Guarded([this] { Action(QStringLiteral("actEditInfoLocateOrFilter"))->trigger(); });
    });
    if (auto* button = qobject_cast<QToolButton*>(FToolBar->widgetForAction(locate))) {
        auto* menu = new QMenu(button);
        menu->setObjectName(QStringLiteral("pmLocateOrFilter"));
        commands.BuildMenu(menu, {"actEditInfoLocate", "actEditInfoFilter", "|", "actEditInfoCancelLocate",
                                  "actEditInfoCancelFilter"});
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        aboutToShow(menu, updateAll);
    }
    commands.SubMenu(QStringLiteral("actViewInfoDetails"))
        ->addSeparator()
        ->setObjectName(QStringLiteral("miDetailsFields"));
    // SelectLanguage puts the full captions back before a translation, and AppLanguageChanged
    // strips the new ones again.
    TqxDxBarUtils::StripHotKey(FToolBar);

    // The Insert button's drop-down offers a new record of each type; the button itself inserts.
    if (auto* insert =
            qobject_cast<QToolButton*>(FToolBar->widgetForAction(Action(QStringLiteral("actActionNewInfo"))))) {
        // Left empty here. UpdateNewMenus fills it, and skips the drop-down if the button has no
        // menu, so this must come before the call at the end of this method.
        auto* menu = new QMenu(insert);
        menu->setObjectName(QStringLiteral("pmInsert"));
        insert->setMenu(menu);
        insert->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // The tray menu: a new record per record type of the edition (while editors exist, made by UpdateNewMenus
    // before the New submenu), the New submenu, Minimize, Restore, Help, Exit.
    FTrayMenu->addMenu(commands.SubMenu(QStringLiteral("actActionNew")));
    FTrayMenu->addSeparator();
    FTrayMenu->addAction(Action(QStringLiteral("actViewMinimize")));
    FTrayMenu->addAction(Action(QStringLiteral("actViewRestore")));
    FTrayMenu->addSeparator();
    FTrayMenu->addAction(Action(QStringLiteral("actHelpContents")));
    FTrayMenu->addAction(Action(QStringLiteral("actFileExit")));
    // Available only if a connect dialog is plugged in. The test is made here, during
    // construction, so the seam has to be set before the window is created.
    Action(QStringLiteral("actFileConnectToServer"))->setEnabled(bool(TKdDBFileMgr::Seams().ConnectToServerDialog));
    // Has to come last: it inserts the tray's items before the New submenu and fills the Insert
    // drop-down, both of which are put in place just above.
    UpdateNewMenus();
}

// The panel kind's number serves three purposes: it is the group's tag, by which GroupOfKind finds
// it, and the index into both image lists. The enumeration and the two lists must therefore keep
// the same order.
void TMainForm::CreateNavBar()
{
    const TImagesForm& images = TImagesForm::Sole();
    for (int kind = 0; kind < TNavBarPanels::PanelCount; ++kind) {
        const TNavBarPanelInfo& panel = TNavBarPanels::Info(TNavBarPanelKind(kind));
        TNavBarGroup* group =
            FNavBar->AddGroup(panel.PanelName, panel.Caption, kind, QIcon(images.ilNavBarImages->Image(kind)),
                              QIcon(images.ilNavBarSmallImages->Image(kind)));
        group->Control()->installEventFilter(this);
    }
    FNavBar->OnActiveGroupChanging = [this](TNavBarGroup* AGroup) {
        // Starts as false, so a query that is cut short inside Guarded refuses the change of
        // group.
        bool allowed = false;
        Application::Guarded([&] { allowed = NavBarActiveGroupChanging(AGroup); });
        return allowed;
    };
    FNavBar->OnActiveGroupChanged = [this] { Application::Guarded([this] { NavBarActiveGroupChanged(); }); };
}

TNavBarGroup* TMainForm::GroupOfKind(TNavBarPanelKind AKind) const { return FNavBar->GroupOfTag(int(AKind)); }

// Captions that name the edition or the product: the language's catalogue gives the home page command's.
void TMainForm::NameProductInCaptions()
{
    // Works on the text the command has at the moment, so it has to run again once a translation
    // has replaced that text; EndLocalize and AppLanguageChanged both see to it.
    QAction* saveAs = Action(QStringLiteral("actFileSaveAsTarvinPIMFile"));
    saveAs->setText(WithEditionName(saveAs->text()));
    Action(QStringLiteral("actHelpVisitSoftwareWebsite"))
        ->setText(TKdRSStore::Sole().Fmt(QStringLiteral("VisitSoftwareWebsiteFmt"), {TAppInfo::ProductName()}));
}

void TMainForm::ApplyEditionScope()
{
    // The groups this edition does not offer never show (the stored layout hides them).
    ApplyNavigationPaneOptions(true);
    NameProductInCaptions();
}

// Reads the stored layout and brings the pane in line: order first, then visibility, then the
// number of large buttons, whose limit depends on how many groups are visible. At startup it also
// picks the active group and takes over the stored button count.
void TMainForm::ApplyNavigationPaneOptions(bool AAtStartup)
{
    const TNavigationPaneOptions layout;
    constexpr int count = TNavBarPanels::PanelCount;
    // Moving, hiding and activating groups would otherwise run the change handlers and show pages.
    // The guard turns the events on again on each way out, exceptions included.
    FNavBar->DisableEvents();
    const auto enable = qScopeGuard([this] { FNavBar->EnableEvents(); });
    // Stored numbers count from the opposite end to the pane's positions: with 8 panels, number 0
    // goes to position 7 and number 7 to position 0. WriteNavigationPaneOptions uses the same
    // subtraction to get back.
    for (int number = 0; number < count; ++number) {
        TNavBarPanelKind kind;
        if (layout.GetNavBarPanelKindByPanelIndex(number, kind))
            FNavBar->MoveGroup(GroupOfKind(kind), count - 1 - number);
    }
    // Only a starting point with the events off, so no page is shown; ShowStartPage picks the real
    // one once a file is open.
    if (AAtStartup)
        FNavBar->SetActiveGroup(GroupOfKind(TNavBarPanelKind::nbpkCalendar));
    for (int kind = 0; kind < count; ++kind)
        FNavBar->SetGroupVisible(GroupOfKind(TNavBarPanelKind(kind)),
                                 layout.GetNavBarPanelVisible(TNavBarPanelKind(kind)));
    if (AAtStartup) {
        // A stored count is taken only from -1 up to the number of visible groups. With 6 groups
        // visible a stored 8 is ignored and the pane keeps the count it has.
        const int large = TOptions::Sole().NavBarSplitterPosition();
        if (large >= -1 && large <= FNavBar->VisibleGroupCount())
            FNavBar->SetLargeButtonCount(large);
    } else if (FNavBar->LargeButtonCount() > FNavBar->VisibleGroupCount()) {
        // After the options dialog the user's own count is kept and merely cut down: 6 large
        // buttons with 5 groups left visible become 5.
        FNavBar->SetLargeButtonCount(FNavBar->VisibleGroupCount());
    }
}

// The reverse of ApplyNavigationPaneOptions: it stores the order and visibility the pane has now.
// A group that ShowWorkPageByKind made visible on demand is therefore saved as visible.
void TMainForm::WriteNavigationPaneOptions()
{
    TNavigationPaneOptions layout;
    for (int kind = 0; kind < TNavBarPanels::PanelCount; ++kind) {
        const TNavBarGroup* group = GroupOfKind(TNavBarPanelKind(kind));
        layout.SetNavBarPanelIndex(TNavBarPanelKind(kind),
                                   TNavBarPanels::PanelCount - 1 - FNavBar->IndexOfGroup(group));
        layout.SetNavBarPanelVisible(TNavBarPanelKind(kind), group->Visible());
    }
    layout.Save();
}

void TMainForm::ShowNavigationPaneOptions()
{
    // The pane's present state goes to the options first. The dialog is handed nothing but the
    // captions, and an accepted dialog is applied by reading the options back.
    WriteNavigationPaneOptions();
    const auto caption = [this](TNavBarPanelKind AKind) {
        const TNavBarGroup* group = GroupOfKind(AKind);
        return group ? group->Caption() : QString();
    };
    if (TNavigationPaneOptionsForm::Execute(this, caption))
        ApplyNavigationPaneOptions(false);
}

// Runs at construction and again on QXM_SKIN_CHANGED, so colors taken from the skin belong here
// and not in the constructor.
void TMainForm::ApplySkinColors()
{
    const QColor splitter = ColorToQColor(TqxOfficeColors::GetSplitterColor());
    QPalette palette = FSplitter->palette();
    palette.setColor(QPalette::Window, splitter);
    palette.setColor(QPalette::Button, splitter);
    FSplitter->setPalette(palette);
    // Without this Qt does not fill the splitter's background with the palette color set above.
    FSplitter->setAutoFillBackground(true);
    QPalette status = FStatusText->palette();
    status.setColor(QPalette::WindowText, ColorToQColor(TQxDxSkins::GetSkinInfo().FormStatusBarTextColor()));
    FStatusText->setPalette(status);
}

// Called once a file has been opened at startup and whenever the general options change. It is not
// part of the constructor, so until then the tray icon does not follow the options.
void TMainForm::ApplyTraySettings()
{
    FTrayIcon->SetHideOnMinimize(TOptions::Sole().MinimizeToSystemTray());
    FTrayIcon->SetPopupMenuOn(TPopupMenuOn::pmoRightButtonUp);
}

void TMainForm::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (AModifiedOptionsKinds.Contains(okGeneral))
        ApplyTraySettings();
}

void TMainForm::UpdateRecentFilesMenu()
{
    QMenu* file = FRecentFilesMenu;
    // A copy of the list, so the positions stay valid while entries are removed from the menu.
    // With the separators at 10 and 13, items 11 and 12 go and item 13 is the place to insert
    // before.
    const QList<QAction*> items = file->actions();
    const qsizetype begin = items.indexOf(file->findChild<QAction*>(QStringLiteral("miRecentFilesBegin")));
    const qsizetype end = items.indexOf(file->findChild<QAction*>(QStringLiteral("miRecentFilesEnd")));
    for (qsizetype i = begin + 1; i < end; ++i) {
        file->removeAction(items[i]);
        items[i]->deleteLater();
    }
    QAction* before = items[end];
    for (int i = 0; i < FRecentFiles.Count(); ++i) {
        const QString entry = FRecentFiles.Item(i);
        // The number is the access key: the first entry reads "1" and then the path, with the 1
        // underlined.
        auto* item = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(entry), file);
        item->setObjectName(QStringLiteral("miRecentFile%1").arg(i + 1));
        connect(item, &QAction::triggered, this,
                [this, entry] { Application::Guarded([this, entry] { FKdDBFileMgr->Open(entry); }); });
        file->insertAction(before, item);
    }
    items[end]->setVisible(FRecentFiles.Count() > 0);
}

void TMainForm::UpdateGoMenu()
{
    // The window holds the items too (for their keys), so clearing the menu alone would leave the old ones there,
    // each key then ambiguous and dead.
    for (QAction* item : FGoMenu->actions()) {
        // The deletion waits for the event loop, so the key is taken away at once; otherwise the
        // old and the new item would hold it together for a while.
        item->setShortcut({});
        item->deleteLater();
    }
    FGoMenu->clear();
    // Null on the first call, which delete accepts. The group is made anew so that exclusive
    // checking covers the new items only.
    delete FGoGroup;
    FGoGroup = new QActionGroup(FGoMenu);
    QActionGroup* group = FGoGroup;
    TWorkPageKindInfoDynArray infos;
    GetWorkPageKindInfos(infos);
    for (const TWorkPageKindInfo& info : infos) {
        QAction* item = FGoMenu->addAction(info.WorkPageCaption);
        item->setCheckable(true);
        item->setActionGroup(group);
        // UpdateGoMenuChecks reads this pair back, kind first and record type second, and ignores
        // an item that does not have exactly two values.
        item->setData(QVariantList{int(info.WorkPageKind), info.InfoTypeID});
        if (info.ImageIndex >= 0)
            item->setIcon(QIcon(TImagesForm::Sole().ilSmallMain->Image(info.ImageIndex)));
        // Copied for the handler below, because info refers into an array that ends with this
        // method.
        const TWorkPageKind kind = info.WorkPageKind;
        const int id = info.InfoTypeID;
        // Search is the Tools command, which carries its shortcut itself.
        if (kind == TWorkPageKind::wpkAdvancedFind) {
            connect(item, &QAction::triggered, this,
                    [this] { Action(QStringLiteral("actToolsAdvancedFind"))->trigger(); });
            continue;
        }
        if (!info.GotoShortCut.isEmpty())
            item->setShortcut(QKeySequence(info.GotoShortCut));
        connect(item, &QAction::triggered, this, [this, kind, id] {
            Application::Guarded([this, kind, id] {
                // Nothing is painted until the page has been switched. The pane's change handlers
                // notice that updates are already off and leave it to this guard to turn them on.
                setUpdatesEnabled(false);
                const auto unlock = qScopeGuard([this] { setUpdatesEnabled(true); });
                ShowWorkPageByKind(kind, id);
            });
        });
    }
    // An unshown window routes its keys when it shows.
    if (isVisible())
        TqxBaseForm::RouteShortcuts(this);
}

void TMainForm::UpdateLanguageMenu()
{
    FLanguageMenu->clear();
    delete FLanguageGroup;
    FLanguageGroup = new QActionGroup(FLanguageMenu);
    TqxMultiLang& multiLang = TqxMultiLang::Sole();
    const QString current = multiLang.GetLastUsedLanguageFileName();
    for (const TLanguageFileInfo& info : multiLang.GetLanguageFileInfos()) {
        QAction* item = FLanguageMenu->addAction(info.LanguageName);
        item->setCheckable(true);
        item->setActionGroup(FLanguageGroup);
        // The folder is dropped, because the last used language is known by its file name alone;
        // SelectLanguage is passed the same short name.
        const QString file = QFileInfo(info.LanguageFile).fileName();
        item->setChecked(file.compare(current, Qt::CaseInsensitive) == 0);
        connect(item, &QAction::triggered, this,
                [this, file] { Application::Guarded([this, file] { SelectLanguage(file); }); });
    }
    // An empty submenu is disabled, so it cannot be opened with nothing in it.
    FLanguageMenu->setEnabled(!FLanguageMenu->isEmpty());
}

// The items have no exclusive group, so a click could leave two checked. That does not last,
// because aboutToShow rebuilds the menu from the active skin each time.
void TMainForm::UpdateInterfaceStyleMenu()
{
    FInterfaceStyleMenu->clear();
    const QString active = TQxDxSkins::GetActiveSkinName();
    for (const QString& name : TQxDxSkins::GetSkinNames()) {
        QAction* item = FInterfaceStyleMenu->addAction(name);
        item->setCheckable(true);
        item->setChecked(name.compare(active, Qt::CaseInsensitive) == 0);
        connect(item, &QAction::triggered, this,
                [this, name] { Application::Guarded([this, name] { SelectSkin(name); }); });
    }
    FInterfaceStyleMenu->setEnabled(!FInterfaceStyleMenu->isEmpty());
}

void TMainForm::SelectSkin(const QString& ASkinName) { TQxDxSkins::SetActiveSkin(ASkinName); }

void TMainForm::SelectLanguage(const QString& ALanguageFile)
{
    // The toolbar gets its full captions back first, so that the translation reaches them.
    TqxDxBarUtils::UnStripHotKey(FToolBar);
    TqxMultiLang::Sole().Localize(ALanguageFile);
    UpdateLanguageMenu();
}

void TMainForm::UpdateViewCommands() { UpdateCommandsForPage(); }

// Checks the item of the page on show. Pages other than record lists match by kind alone; a list
// must match in record type too, so with contacts (type 1) showing, another list's item stays
// unchecked although its kind is the same. Without a current page nothing is checked.
void TMainForm::UpdateGoMenuChecks()
{
    TWorkPageKind kind = TWorkPageKind::wpkInfo;
    int infoTypeID = TqxUtils::InvalidID;
    GetShownWorkPageKind(kind, infoTypeID);
    for (QAction* item : FGoMenu->actions()) {
        const QVariantList key = item->data().toList();
        item->setChecked(FCurrWorkPage && key.size() == 2 && TWorkPageKind(key[0].toInt()) == kind &&
                         (kind != TWorkPageKind::wpkInfo || key[1].toInt() == infoTypeID));
    }
}

// Offers a new record of each list type in three places: the New submenu, the tray menu and the
// Insert drop-down. It runs at construction, after an open and after a change of language, so it
// first removes what an earlier run added.
void TMainForm::UpdateNewMenus()
{
    QMenu* newMenu = FCommands->SubMenu(QStringLiteral("actActionNew"));
    newMenu->clear();
    // The tray's items and the Insert drop-down's of an earlier build go first.
    for (QAction* item : FTrayMenu->actions())
        if (item->property("NewRecordItem").toBool()) {
            // The tray menu also holds fixed items, so it cannot simply be cleared; the property
            // set further down marks the ones that may go. The loop runs over a copy of the list,
            // which makes removal during it possible.
            FTrayMenu->removeAction(item);
            item->deleteLater();
        }
    auto* insert = qobject_cast<QToolButton*>(FToolBar->widgetForAction(Action(QStringLiteral("actActionNewInfo"))));
    if (insert && insert->menu())
        insert->menu()->clear();
    TWorkPageKindInfoDynArray infos;
    GetWorkPageKindInfos(infos);
    // Each tray item is inserted right before the New submenu, thus after those inserted earlier,
    // so the tray keeps the order of the page infos.
    QAction* trayNew = newMenu->menuAction();
    for (const TWorkPageKindInfo& info : infos) {
        if (info.WorkPageKind != TWorkPageKind::wpkInfo)
            continue;
        const int infoTypeID = info.InfoTypeID;
        // One handler for all three menus. It copies the type id, since the page info it comes
        // from is gone by the time of a click.
        const auto newRecord = [this, infoTypeID] {
            Application::Guarded([this, infoTypeID] {
                TEditInfoBaseForm::ExecuteForNew(this, TInfoTypeMgr::GetInfoClass(infoTypeID), {}, TqxUtils::InvalidID);
            });
        };
        QAction* item = newMenu->addAction(info.WorkPageCaption);
        item->setObjectName(QStringLiteral("miNew%1").arg(infoTypeID));
        if (info.ImageIndex >= 0)
            item->setIcon(QIcon(TImagesForm::Sole().ilSmallMain->Image(info.ImageIndex)));
        connect(item, &QAction::triggered, this, newRecord);
        // "New Event" in the tray and under the toolbar's Insert button.
        const auto* infoClass = dynamic_cast<const TInfoObjectMeta*>(info.InfoClass);
        // The record type's own name is used where the class information gives one, otherwise the
        // page's caption. The accelerator is stripped because the tray and the drop-down show the
        // text as a plain phrase.
        const QString caption = TStrUtils::StripHotkey(TKdRSStore::Sole().Fmt(
            QStringLiteral("InsertInfoCaptionFmt"), {infoClass ? infoClass->InfoTypeName() : info.WorkPageCaption}));
        auto* tray = new QAction(item->icon(), caption, FTrayMenu);
        tray->setObjectName(QStringLiteral("miTrayNew%1").arg(infoTypeID));
        tray->setProperty("NewRecordItem", true);
        FTrayMenu->insertAction(trayNew, tray);
        connect(tray, &QAction::triggered, this, newRecord);
        if (insert && insert->menu())
            connect(insert->menu()->addAction(item->icon(), caption), &QAction::triggered, this, newRecord);
    }
}

QString TMainForm::StatusText() const { return FStatusText->text(); }

void TMainForm::UpdateStatusBar()
{
    TWorkPageBaseForm* page = FCurrWorkPage;
    if (!page || !page->IsInfoWorkPage()) {
        FStatusText->setText(TKdRSStore::Sole().Get(QStringLiteral("NeedHelpPressF1")));
        return;
    }
    const auto* list = dynamic_cast<TInfoViewBaseForm*>(page);
    // A list page without a data set gives -1, which is raised to 0 below, so the text never shows
    // a negative count.
    const int count = list && list->InfoViewDataSet() ? list->InfoViewDataSet()->DataSet().RecordCount() : -1;
    FStatusText->setText(TKdRSStore::Sole().Fmt(QStringLiteral("RecordCountInfoFmt"), {std::max(count, 0)}));
}

// The page name is added only for an open file that has a path: title, " - ", page. In the other
// cases the title stands alone, so no dangling separator appears.
void TMainForm::UpdateWindowCaption()
{
    const QString page = FCurrWorkPage ? FCurrWorkPage->WorkPageCaption() : QString();
    // FileIsOpen is tested first, so the file object is asked for its path only when there is an
    // open one.
    const bool named = FileIsOpen() && !TKdDBFileBase::Sole().FilePathName().isEmpty();
    setWindowTitle(named && !page.isEmpty() ? FAppTitle + QStringLiteral(" - ") + page : FAppTitle);
}

// --- life cycle

void TMainForm::NewFactories()
{
    // BeforeCloseFile calls this again after freeing the old pair, so the next file starts without
    // the navigators and pages of the previous one.
    FNavigatorFactory = std::make_unique<TNavigatorFactory>(this, FFolderPopup);
    FWorkPageFactory = std::make_unique<TWorkPageFactory>(FClientPanel, this,
                                                          [this](TWorkPageBaseForm* APage) { SetUpWorkPage(*APage); });
}

// Passed to the page factory as its callback. The casts are independent of each other: a page gets
// each hook-up whose type it has, and a plain page gets none.
void TMainForm::SetUpWorkPage(TWorkPageBaseForm& APage)
{
    // A list page shows the window's record and details popups, reports its current record to the window (which
    // passes it on to the editors) and its selection (the quick actions follow it).
    if (auto* list = dynamic_cast<TInfoViewBaseForm*>(&APage)) {
        list->SetListPopupMenu(FRecordPopup);
        list->SetDetailsPopupMenu(FDetailsPopup);
        list->AddOnSelectionChangedListener(
            TqxMethod<TInfoViewBaseForm&>(this, [this](TInfoViewBaseForm&) { UpdateQuickActions(); }));
    }
    if (auto* navigator = dynamic_cast<IInfoRecordNavigator*>(&APage))
        navigator->AddInfoRecordChangedListener(TInfoRecordChangedEvent(this, &TMainForm::InfoRecordChanged));
    // The calendar page tells the window of its view kind.
    if (auto* calendar = dynamic_cast<TCalendarForm*>(&APage))
        calendar->AddListener(this);
}

// Both callers release the current page and clear FCurrWorkPage beforehand, while the page factory
// that does the releasing still exists.
void TMainForm::FreeFactories()
{
    // Each field is cleared before its object goes, so nothing reaches a half-freed factory.
    std::unique_ptr<TWorkPageFactory> pages = std::move(FWorkPageFactory);
    pages.reset();
    std::unique_ptr<TNavigatorFactory> navigators = std::move(FNavigatorFactory);
    navigators.reset();
}

// FFirstShow is set only for a visible start. A window that comes into view later while the
// program is locked is sent through EnsureUnlocked instead, so the lock holds whichever way it was
// raised.
void TMainForm::showEvent(QShowEvent* AEvent)
{
    TqxAppWindowBaseForm::showEvent(AEvent);
    if (FFirstShow) {
        // The window paints first; the open runs from the event loop, once.
        QTimer::singleShot(0, this, [this] { Application::Guarded([this] { FirstShowOpen(); }); });
    } else if (TKdUtils::AppLocked()) {
        QTimer::singleShot(0, this, [this] { Application::Guarded([this] { EnsureUnlocked(); }); });
    }
}

void TMainForm::FirstShowOpen()
{
    // The window can be shown again or shut down before the queued call runs, so both are tested
    // again here.
    if (!FFirstShow || FFinalized)
        return;
    // Paints immediately and does not wait for the event loop, so the window is not blank while
    // the file opens.
    repaint();
    // FFirstShow stays set during the open, because FileOpened offers the tip of the day only
    // while it is. It is cleared afterwards on both paths, so a later showing does not open the
    // file again.
    if (!FKdDBFileMgr->OpenLastFile(false)) {
        FFirstShow = false;
        close();
        return;
    }
    ApplyTraySettings();
    FFirstShow = false;
}

// The counterpart of FirstShowOpen for a start into the background: it ends with the window
// minimized.
void TMainForm::OpenLastFile()
{
    if (!FKdDBFileMgr->OpenLastFile(true)) {
        close();
        return;
    }
    // Comes before the minimizing, so the tray icon already knows whether to hide the window or
    // leave it on the taskbar.
    ApplyTraySettings();
    FTrayIcon->MinimizeOwner();
}

void TMainForm::ShowStartPage()
{
    const int kind =
        TKdDataFileEnvironment::GeneralFileOption("StartupShowWorkPageKind", int(TWorkPageKind::wpkCalendar)).toInt();
    const QString guid =
        TKdDataFileEnvironment::GeneralFileOption("StartupShowInfoTypeGUIDString", QString()).toString();
    // A stored number outside the enumeration, such as -1 or one above wpkRecycleBin, falls back
    // to the calendar. This relies on wpkRecycleBin being the last kind; a kind added after it
    // would be turned away here.
    const TWorkPageKind pageKind =
        kind >= 0 && kind <= int(TWorkPageKind::wpkRecycleBin) ? TWorkPageKind(kind) : TWorkPageKind::wpkCalendar;
    // Only a record list needs a type. An unknown GUID gives the invalid id, which is passed on as
    // it is.
    ShowWorkPageByKind(pageKind, pageKind == TWorkPageKind::wpkInfo ? InfoTypeIDOfGUID(guid) : TqxUtils::InvalidID);
}

// Brings the window to life for a newly opened file: rights first, then the start page, then
// reminders, menus and captions. It runs for each file opened, so whatever belongs to the
// program's start alone is guarded by FFirstShow or FStartupFinished.
void TMainForm::FileOpened()
{
    const TqxIniFile::TReadBatch optionReads(TOptions::Sole().IniFile());
    // The rights and the command updates of the open ask the same file of its login: the login's record, which
    // the rights read anyway, names it.
    const TUser* login = TKdDataFileEnvironment::LoginUser();
    // Kept only for the length of this method. The guard resets it, so later questions ask for the
    // login afresh and do not get the answer of an earlier file.
    FOpenLoginIsSYSDBA = login ? login->SYSDBA() : TKdDBFileBase::Sole().LoginUserIsSYSDBA();
    const auto release = qScopeGuard([this] { FOpenLoginIsSYSDBA.reset(); });
    CommandStateChanged();
    ApplyUserRights(false);
    {
        // Showing the page asks for the command states at each step; they are computed once, at the end.
        setUpdatesEnabled(false);
        // Holds back the command updates while the page is being shown. The guard lifts the hold
        // even if showing the page throws; otherwise the commands would stay frozen.
        FCommandUpdatesHeld = true;
        const auto unlock = qScopeGuard([this] {
            FCommandUpdatesHeld = false;
            setUpdatesEnabled(true);
        });
        ShowStartPage();
    }
    if (FReminderForm && FReminderForm->isVisible())
        FReminderForm->setFocus();
    else if (isVisible()) {
        activateWindow();
        GetCurrWorkPage()->SetActiveControl();
    }
    // The tip comes once the window has painted its page, and takes the focus unless the reminders have it.
    if (FFirstShow && TOptions::Sole().ShowTipsAtStartup())
        Application::AfterNextPaint(this, [this] { ShowStartupTip(); });
    TReminderManager::Sole()->SetActive(true);
    if (!FStartupFinished) {
        // From here on NavBarActiveGroupChanging lets the user change groups; before the first
        // open has completed it refuses.
        FStartupFinished = true;
        // The warm-up thread only for a visible start, once the open has completed.
        if (!FStartedHidden)
            PostPrivateMessage(this, WM_STARTEDITFORMSCREATOR);
    }
    if (!TqxNewsCenter::Sole().HasStarted())
        PostPrivateMessage(this, WM_STARTNEWSCENTER);
    // BeforeCloseFile took the menu away from the tray icon, so it is given back for the new file.
    FTrayIcon->SetPopupMenu(FTrayMenu);
    // The record types are known once a file is open.
    UpdateGoMenu();
    UpdateNewMenus();
    CreateRecordMenuManagers();
    // The users to assign to are read after the window has painted, or when their menu first shows.
    FCommands->SubMenu(QStringLiteral("actEditInfoModifier"))->clear();
    // The old file's users were just cleared from the menu. The flag records that the new ones are
    // still to be read, by whichever comes first: the call after the next paint or the opening of
    // the menu.
    FAssignToMenuPending = true;
    Application::AfterNextPaint(this, [this] { EnsureAssignToMenu(); });
    UpdateCommandsForPage();
    // The states were just made with the page's control focused: the idle update the focus asked for is done.
    FIdleUpdateTimer->stop();
    TKdUtils::UpdateAppTitle();
    UpdateWindowCaption();
    UpdateStatusBar();
}

void TMainForm::ShowStartupTip()
{
    // The call was deferred, so by now the window may be shutting down or the file may be closed
    // again.
    if (FFinalized || !FileIsOpen())
        return;
    TTipOfTheDayForm::Execute(TOptions::Sole(), this, [] { return TKdTips::GetTips(); });
    if (FReminderForm && FReminderForm->isVisible())
        FReminderForm->setFocus();
    else if (QWidget* tips = TTipOfTheDayForm::Current())
        tips->setFocus();
}

// The page is asked first; if it refuses, the editors are not asked at all. Both the close of the
// window and the end of the session depend on this answer.
bool TMainForm::CanCloseCurrentFile()
{
    if (FCurrWorkPage && !FCurrWorkPage->CloseQuery())
        return false;
    return TEditInfoFormRegistry::Sole().CloseAllQuery();
}

// Takes apart what FileOpened built, from the editors inward, and leaves the window ready for
// another file with fresh factories and no page.
void TMainForm::BeforeCloseFile()
{
    CommandStateChanged();
    // The editors move between records through this window, which passes them on to the current
    // page, so they go while that page still exists.
    TEditInfoFormRegistry::Sole().CloseAll();
    if (FWorkPageFactory)
        FWorkPageFactory->ReleaseWorkPage(FCurrWorkPage);
    FCurrWorkPage = nullptr;
    FreeFactories();
    NewFactories();
    TReminderManager::Sole()->SetActive(false);
    // A lock left on would ask for the login of a file that is no longer open.
    TKdUtils::SetAppLocked(false);
    FTrayIcon->SetPopupMenu(nullptr);
    UpdateCommandsForPage();
    UpdateStatusBar();
    update();
}

bool TMainForm::QueryEndSession()
{
    // Set only while the question is being asked; the guard clears it also when the user refuses
    // or something throws.
    FEndSession = true;
    const auto clear = qScopeGuard([this] { FEndSession = false; });
    return CanCloseCurrentFile();
}

// Takes the program apart in a fixed order: background thread, options, editors, pages, file.
// FFinalized is set before any work, so a second or nested call does nothing but report the result
// known so far.
bool TMainForm::ShutDown(bool AEndSession, bool ACloseFile)
{
    if (FFinalized)
        return FShutDownSucceeded;
    FFinalized = true;
    // Each step runs on its own: a failure is logged and makes the result false, but the steps
    // after it still run. A page that fails to close therefore does not keep the data file open.
    const auto step = [this](const char* AWhat, const std::function<void()>& ADo) {
        try {
            ADo();
        } catch (...) {
            FShutDownSucceeded = false;
            qCWarning(lcDesktop) << "Shut-down:" << AWhat << "failed:" << ExceptionMessage(std::current_exception());
        }
    };
    // The warm-up thread is stopped before anything it could reach goes.
    step("stopping the editor warm-up", [this] {
        std::unique_ptr<QObject> thread = std::move(FEditInfoFormsCreatorThread);
        thread.reset();
    });
    step("saving the options", [this] {
        TOptions& options = TOptions::Sole();
        if (options.FirstTimeToUse())
            options.SetFirstTimeToUse(false);
        // Bounds, pane layout and splitter width are read from the live widgets, so this step has
        // to run while the window is still whole.
        options.SaveFormBoundsToOptions(this);
        WriteNavigationPaneOptions();
        const QList<int> sizes = FSplitter->sizes();
        if (!sizes.isEmpty())
            options.SetNavBarWidth(sizes.first());
        options.SetNavBarSplitterPosition(FNavBar->LargeButtonCount());
        options.Save();
    });
    step("closing the editors", [] { TEditInfoFormRegistry::Sole().CloseAll(); });
    step("releasing the pages", [this] {
        // Dialogs opened from a list page are closed before that page is released.
        if (TInfoViewBaseForm* list = CurrListPage())
            list->CloseRichViewDialogs();
        if (FWorkPageFactory)
            FWorkPageFactory->ReleaseWorkPage(FCurrWorkPage);
        FCurrWorkPage = nullptr;
        FreeFactories();
        std::unique_ptr<TKdDBFileMgr> manager = std::move(FKdDBFileMgr);
        manager.reset();
        // The field is null from the move on. Adding, removing and InfoRecordChanged test for
        // that, so a listener that signs off late does no harm.
        std::unique_ptr<TMethodList<IInfoRecordNavigator*>> listeners = std::move(FInfoRecordOnChangedListeners);
        listeners.reset();
    });
    if (ACloseFile)
        step("closing the data file", [AEndSession] {
            TKdDBFileBase* file = TKdDBFileBase::Sole(false);
            if (file && file->Active())
                file->Close({}, true, AEndSession);
        });
    return FShutDownSucceeded;
}

// Refused to begin with and accepted only at the end of CloseQueryAndShutDown, so an exception on
// the way leaves the window open.
void TMainForm::closeEvent(QCloseEvent* AEvent)
{
    AEvent->ignore();
    Application::Guarded([this, AEvent] { CloseQueryAndShutDown(AEvent); });
}

void TMainForm::CloseQueryAndShutDown(QCloseEvent* AEvent)
{
    // The close box minimizes instead when the options say so; Exit closes.
    if (!FExiting && !FFinalized && TOptions::Sole().MinimizeOnClose() && isVisible()) {
        AEvent->ignore();
        UpdateViewCommands();
        // The commands were just updated. If Minimize is disabled at the moment, the close box
        // does nothing rather than end the program.
        if (Action(QStringLiteral("actViewMinimize"))->isEnabled())
            actViewMinimizeExecute();
        return;
    }
    // Cleared before the question below. If the user refuses to close after choosing Exit, the
    // next click on the close box minimizes again as the option says.
    FExiting = false;
    if (!FFinalized && !CanCloseCurrentFile()) {
        AEvent->ignore();
        return;
    }
    ShutDown(false, true);
    AEvent->accept();
    emit Closed();
}

void TMainForm::actFileExitExecute()
{
    // Tells CloseQueryAndShutDown that this close is meant to end the program, even with the
    // option to minimize on closing.
    FExiting = true;
    close();
}

// --- the notification area, minimizing and the re-login lock

bool TMainForm::MainFormIsMinimized() const { return FTrayIcon->OwnerMinimized() || !isVisible(); }

// Only moves the window. Saving the page and locking happen in TrayIconMinimize, on the tray
// icon's Minimize signal.
void TMainForm::actViewMinimizeExecute() { FTrayIcon->MinimizeOwner(); }

void TMainForm::TrayIconMinimize()
{
    // Saved before the lock is set below. Without a page this goes to the null page, so no test is
    // needed.
    GetCurrWorkPage()->SafeSaveData();
    TOptions& options = TOptions::Sole();
    if (options.MinToTrayIconPrompt() &&
        (options.MinimizeToSystemTray() || TAppParamInfo::RequireMinimizeOnStartup())) {
        const QString title = TKdRSStore::Sole().Fmt(QStringLiteral("MinToTrayIconTitleFmt"), {Product()});
        const QString text = TKdRSStore::Sole().Get(QStringLiteral("MinToTrayIconMsg"));
        if (FTrayIcon->SupportBalloonHints())
            FTrayIcon->ShowBalloonHint(title, text, MinimizeBalloonSeconds, TBalloonHintIcon::bhiInfo);
        // Cleared even where the system shows no balloons, so the hint is offered once and not at
        // each minimizing.
        options.SetMinToTrayIconPrompt(false);
    }
    UpdateLockState();
}

// Locks only if the options ask for it, the open file has a password and the lock is not on yet,
// so repeated minimizing does not report the change twice.
void TMainForm::UpdateLockState()
{
    // Locked until the user logs in again, whatever raises the window meanwhile.
    if (TrayLoginOptionsOn() && OpenFileHasPassword() && !TKdUtils::AppLocked()) {
        TKdUtils::SetAppLocked(true);
        // ListNavigator gives null while locked, so this makes the listening editors ask again and
        // find that they cannot move to other records.
        InfoRecordChanged(nullptr);
    }
}

void TMainForm::TrayIconRestore()
{
    if (FileIsOpen() && FCurrWorkPage && !FCurrWorkPage->isVisible()) {
        // A hidden start shows the window for the first time.
        FCurrWorkPage->show();
        GetCurrWorkPage()->SetActiveControl();
    }
    if (TKdUtils::AppLocked() && !FUnlocking)
        QTimer::singleShot(0, this, [this] { Application::Guarded([this] { EnsureUnlocked(); }); });
}

// Several of these calls can be queued by one restore, from showEvent, changeEvent and
// TrayIconRestore. The first starts the login, and the others end here.
void TMainForm::EnsureUnlocked()
{
    if (!TKdUtils::AppLocked() || FUnlocking)
        return;
    // Raised some other way while locked: back into hiding, then the way every restore goes.
    FTrayIcon->MinimizeOwner();
    actViewRestoreExecute();
}

void TMainForm::actViewRestoreExecute()
{
    // A second click while the login is already open brings that dialog to the front instead of
    // opening another.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && qobject_cast<TLoginForm*>(modal)) {
        TUIUtils::BringToFront(modal);
        return;
    }
    if (TKdUtils::AppLocked()) {
        // Keeps the events caused by the login dialog from starting another unlock through
        // EnsureUnlocked. It falls back to false at the end of this block, when the lock is
        // already off.
        FUnlocking = true;
        const auto done = qScopeGuard([this] { FUnlocking = false; });
        QWidget* foreground = QApplication::activeWindow();
        QApplication::setActiveWindow(this);
        // A refused login returns early: the window stays minimized and locked, and the window
        // that was active before gets the focus back.
        if (!TLoginForm::ExecuteForReLogin(this)) {
            if (foreground)
                foreground->activateWindow();
            return;
        }
        // The lock goes before the report, since ListNavigator tests it and would still tell the
        // editors that they cannot navigate.
        TKdUtils::SetAppLocked(false);
        InfoRecordChanged(nullptr);
    }
    FTrayIcon->RestoreOwner();
}

// Answers true only when it has taken on the restoring. A window that is already on screen gives
// false and is left to the caller.
bool TMainForm::RestoreFromSecondStart()
{
    if (!MainFormIsMinimized())
        return false;
    PostPrivateMessage(this, WM_RESTOREAPP);
    return true;
}

// With a file open the click toggles between minimized and restored, and a restore passes the
// login if the program is locked. The commands are updated first because the window's state
// decides what they offer.
void TMainForm::TrayIconLeftButtonDown()
{
    if (FileIsOpen()) {
        UpdateViewCommands();
        if (MainFormIsMinimized())
            actViewRestoreExecute();
        else
            actViewMinimizeExecute();
        return;
    }
    // The start-up chooser is showing: the program comes to the front, the chooser over it.
    if (MainFormIsMinimized())
        FTrayIcon->RestoreOwner();
    TUIUtils::BringToFront(this);
}

void TMainForm::TrayIconRightButtonDown()
{
    // The tray menu is for an open file only.
    FTrayIcon->SetPopupMenu(FileIsOpen() ? FTrayMenu : nullptr);
    if (!FileIsOpen()) {
        if (MainFormIsMinimized())
            FTrayIcon->RestoreOwner();
        TUIUtils::BringToFront(this);
    }
}

// Goes to a balloon where the system has them and otherwise to the status bar. HideStatus makes
// the same test, so it withdraws the message from where it was put.
void TMainForm::ShowStatus(const QString& AMsg)
{
    if (FTrayIcon->SupportBalloonHints())
        FTrayIcon->ShowBalloonHint(Product(), AMsg, StatusBalloonSeconds, TBalloonHintIcon::bhiInfo);
    else
        FStatusBar->showMessage(AMsg, StatusBalloonSeconds * 1000);
}

void TMainForm::HideStatus()
{
    if (FTrayIcon->SupportBalloonHints())
        FTrayIcon->HideBalloonHint();
    else
        FStatusBar->clearMessage();
}

void TMainForm::changeEvent(QEvent* AEvent)
{
    TqxAppWindowBaseForm::changeEvent(AEvent);
    // Catches a locked window that was restored without the tray icon, for example from the
    // taskbar. The unlock is deferred, since the window is in the middle of changing its state.
    if (AEvent->type() == QEvent::WindowStateChange && !isMinimized() && isVisible() && TKdUtils::AppLocked() &&
        !FUnlocking)
        QTimer::singleShot(0, this, [this] { Application::Guarded([this] { EnsureUnlocked(); }); });
}

// --- the navigation pane and the pages

IWorkPageNavigator* TMainForm::GetActiveNavigator()
{
    // Null without an active group, and also after ShutDown, when the factory is gone; callers
    // have to test the result.
    return FNavigatorFactory && FNavBar->ActiveGroup() ? FNavigatorFactory->GetNavigator(FNavBar->ActiveGroup())
                                                       : nullptr;
}

// Does not return null: without a page it gives the shared null page, so callers can ask and save
// without a test. Code that must know whether there is a page tests FCurrWorkPage itself.
TWorkPageBaseForm* TMainForm::GetCurrWorkPage()
{
    return FCurrWorkPage ? FCurrWorkPage : TNullWorkPageForm::Sole(true);
}

// Refuses a change before startup has finished, while an earlier change is still being carried
// out, or when the current page will not let go. An accepted change stops painting, which
// NavBarActiveGroupChanged resumes.
bool TMainForm::NavBarActiveGroupChanging(TNavBarGroup* ANewGroup)
{
    if (!FStartupFinished || FInProcessingNavBarChangeEvent || !GetCurrWorkPage()->CloseQuery())
        return false;
    // Remembers whether this call is the one that turned painting off. If it was off already, as
    // when FileOpened or a Go item shows a page, it stays off for that caller to turn on.
    FLockWindowSuccess = updatesEnabled();
    setUpdatesEnabled(false);
    auto unlockOnError = qScopeGuard([this] {
        if (FLockWindowSuccess)
            setUpdatesEnabled(true);
    });
    // The new group's navigator is made beforehand, so the change shows it at once.
    FNavigatorFactory->GetNavigator(ANewGroup);
    // The guard was for an exception while the navigator is made. From here painting stays off on
    // purpose until the change is complete.
    unlockOnError.dismiss();
    return true;
}

void TMainForm::NavBarActiveGroupChanged()
{
    const auto unlock = qScopeGuard([this] {
        FInProcessingNavBarChangeEvent = false;
        if (FLockWindowSuccess)
            setUpdatesEnabled(true);
        FLockWindowSuccess = false;
    });
    // ShowWorkPageByKind sets the flag because it shows the page itself, with the exact kind and
    // type. The guard above still turns painting back on.
    if (FSuppressGroupChanged || !FNavBar->ActiveGroup())
        return;
    // Makes NavBarActiveGroupChanging refuse a further change that is caused by showing the page.
    FInProcessingNavBarChangeEvent = true;
    const int kind = FNavBar->ActiveGroup()->Tag();
    TWorkPageKindInfo info;
    if (kind == int(TNavBarPanelKind::nbpkSearch)) {
        GetAdvancedFindWorkPageKindInfo(info);
    } else if (kind == int(TNavBarPanelKind::nbpkRecycleBin)) {
        GetRecycleBinWorkPageKindInfo(info);
    } else {
        // Other groups need no page kind: their navigator knows which page to show.
        if (IWorkPageNavigator* navigator = GetActiveNavigator())
            navigator->ShowWorkPage();
        return;
    }
    // The search and recycle-bin pages show records of the current page's record type.
    if (auto* shower = dynamic_cast<IWorkPageShower*>(GetActiveNavigator()))
        shower->ShowWorkPageByKind(info.WorkPageKind, CurrInfoTypeID());
}

// The way to a page by its kind: it finds the group, makes it visible and active if need be, and
// has that group's navigator show the page. It returns quietly when there is no such group or the
// change is refused, so callers cannot count on the page being there afterwards.
void TMainForm::ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID)
{
    const std::optional<TNavBarPanelKind> panel = TNavBarPanels::PanelOfPage(AWorkPageKind, AInfoTypeID);
    // A page of a group this edition leaves out is never shown, whoever asks.
    if (!panel || !TKdUtils::GetNavBarPanelActive(*panel))
        return;
    TNavBarGroup* group = GroupOfKind(*panel);
    if (!group)
        return;
    if (!group->Visible()) {
        // The active group and the number of large buttons are saved and put back with the events
        // off, so revealing a group neither moves the selection nor changes the pane's look.
        TNavBarGroup* active = FNavBar->ActiveGroup();
        const int large = FNavBar->LargeButtonCount();
        FNavBar->DisableEvents();
        FNavBar->SetGroupVisible(group, true);
        FNavBar->SetActiveGroup(active);
        FNavBar->SetLargeButtonCount(large);
        FNavBar->EnableEvents();
    }
    if (FNavBar->ActiveGroup() != group) {
        const bool startupFinished = FStartupFinished;
        // NavBarActiveGroupChanging refuses changes until startup has finished, which would block
        // the very first page. The flag is raised for this one change and then put back to its
        // former value.
        FStartupFinished = true;
        FSuppressGroupChanged = true;
        const auto restore = qScopeGuard([this, startupFinished] {
            FStartupFinished = startupFinished;
            FSuppressGroupChanged = false;
        });
        FNavBar->SetActiveGroup(group);
    }
    // The current page may have refused to close, in which case the old group is still active and
    // its page stays.
    if (FNavBar->ActiveGroup() != group)
        return;
    if (auto* shower = dynamic_cast<IWorkPageShower*>(FNavigatorFactory->GetNavigator(group)))
        shower->ShowWorkPageByKind(AWorkPageKind, AInfoTypeID);
}

void TMainForm::GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID)
{
    // These defaults stand when there is no navigator or it does not show pages by kind, so
    // callers may pass in uninitialized variables.
    AWorkPageKind = TWorkPageKind::wpkInfo;
    AInfoTypeID = TqxUtils::InvalidID;
    if (auto* shower = dynamic_cast<IWorkPageShower*>(GetActiveNavigator()))
        shower->GetShownWorkPageKind(AWorkPageKind, AInfoTypeID);
}

// Works out a record type even for pages without one. A list page reports its own; a calendar page
// gives 2. Without such a page the kind being shown decides: today, calendar and search give 2,
// the rest give 1.
int TMainForm::CurrInfoTypeID() const
{
    TWorkPageBaseForm* page = FCurrWorkPage;
    if (auto* navigator = page && page->IsInfoWorkPage() ? dynamic_cast<IInfoRecordNavigator*>(page) : nullptr)
        return navigator->GetInfoTypeID();
    if (page && page->IsCalendarWorkPage())
        return EventInfoTypeID;
    TWorkPageKind kind;
    int id;
    const_cast<TMainForm*>(this)->GetShownWorkPageKind(kind, id);
    if (kind == TWorkPageKind::wpkToday || kind == TWorkPageKind::wpkCalendar || kind == TWorkPageKind::wpkAdvancedFind)
        return EventInfoTypeID;
    return ContactInfoTypeID;
}

// The first half of a page change: it makes the new page current but neither shows it nor releases
// the old one. AfterShowWorkPage must follow to do both.
TWorkPageBaseForm* TMainForm::ShowWorkPage(const TWorkPageClass& APageClass)
{
    TUIUtils::TBusyCursor busy;
    if (!FCurrWorkPage) {
        // The page before the first one, so that a previous page always exists.
        FCurrWorkPage = new TWorkPageBaseForm(FClientPanel);
        FCurrWorkPage->setWindowFlags(Qt::Widget);
        FCurrWorkPage->CaptionPanel()->setVisible(isVisible());
        FClientLayout->addWidget(FCurrWorkPage);
    }
    // The previous page is kept until AfterShowWorkPage has put the new one in its place, so the
    // panel is not empty in between.
    FLastWorkPage = FCurrWorkPage;
    FCurrWorkPage = FWorkPageFactory->GetWorkPage(APageClass);
    InfoRecordChanged(nullptr);
    return FCurrWorkPage;
}

void TMainForm::AfterShowWorkPage()
{
    CommandStateChanged();
    if (!FCurrWorkPage)
        return;
    // The new page is put in front before the old one is released, so the layout has a widget to
    // show throughout.
    FClientLayout->setCurrentWidget(FCurrWorkPage);
    if (isVisible())
        FCurrWorkPage->show();
    FCurrWorkPage->raise();
    // The factory may hand back the page that is already current; releasing it as the previous one
    // would take away the page on show.
    if (FLastWorkPage && FLastWorkPage != FCurrWorkPage)
        FWorkPageFactory->ReleaseWorkPage(FLastWorkPage);
    FLastWorkPage = nullptr;
    if (isVisible())
        FCurrWorkPage->SetActiveControl();
    UpdateWindowCaption();
    UpdateCommandsForPage();
}

void TMainForm::ActivateWorkPage()
{
    if (!FCurrWorkPage)
        return;
    FClientLayout->setCurrentWidget(FCurrWorkPage);
    FCurrWorkPage->raise();
    FCurrWorkPage->SetActiveControl();
}

bool TMainForm::CheckData(QString& AErrMsg) { return GetCurrWorkPage()->CheckData(AErrMsg); }

void TMainForm::SaveData() { GetCurrWorkPage()->SaveData(); }

void TMainForm::SetWorkPageCaption(const QString& AText)
{
    GetCurrWorkPage()->SetWorkPageCaption(AText);
    UpdateWindowCaption();
}

// --- record navigation of the editors

namespace {

// The current list page's own navigator; null on other pages and while the program is locked.
IInfoRecordNavigator* ListNavigator(TWorkPageBaseForm* APage, bool AIgnoreLock = false)
{
    // A null here is what turns the record buttons of the editors off: the CanGoto methods then
    // answer false and the Goto methods give the invalid id.
    if (!APage || !APage->IsInfoWorkPage() || (!AIgnoreLock && TKdUtils::AppLocked()))
        return nullptr;
    return dynamic_cast<IInfoRecordNavigator*>(APage);
}

}  // namespace

// Ignores the lock, unlike the navigation methods below: the list's record type stays known while
// moving through its records is not allowed.
int TMainForm::GetInfoTypeID()
{
    IInfoRecordNavigator* navigator = ListNavigator(FCurrWorkPage, true);
    return navigator ? navigator->GetInfoTypeID() : TqxUtils::InvalidID;
}

bool TMainForm::CanGotoFirst(int AInfoID)
{
    IInfoRecordNavigator* navigator = ListNavigator(FCurrWorkPage);
    return navigator && navigator->CanGotoFirst(AInfoID);
}

bool TMainForm::CanGotoPrior(int AInfoID)
{
    IInfoRecordNavigator* navigator = ListNavigator(FCurrWorkPage);
    return navigator && navigator->CanGotoPrior(AInfoID);
}

bool TMainForm::CanGotoNext(int AInfoID)
{
    IInfoRecordNavigator* navigator = ListNavigator(FCurrWorkPage);
    return navigator && navigator->CanGotoNext(AInfoID);
}

bool TMainForm::CanGotoLast(int AInfoID)
{
    IInfoRecordNavigator* navigator = ListNavigator(FCurrWorkPage);
    return navigator && navigator->CanGotoLast(AInfoID);
}

// GotoFirst, GotoPrior, GotoNext and GotoLast return the id they arrive at, or the invalid id
// without an unlocked list page, so an editor must test the result before loading a record.
int TMainForm::GotoFirst()
{
    IInfoRecordNavigator* navigator = ListNavigator(FCurrWorkPage);
    return navigator ? navigator->GotoFirst() : TqxUtils::InvalidID;
}

int TMainForm::GotoPrior(int AInfoID)
{
    IInfoRecordNavigator* navigator = ListNavigator(FCurrWorkPage);
    return navigator ? navigator->GotoPrior(AInfoID) : TqxUtils::InvalidID;
}

int TMainForm::GotoNext(int AInfoID)
{
    IInfoRecordNavigator* navigator = ListNavigator(FCurrWorkPage);
    return navigator ? navigator->GotoNext(AInfoID) : TqxUtils::InvalidID;
}

int TMainForm::GotoLast()
{
    IInfoRecordNavigator* navigator = ListNavigator(FCurrWorkPage);
    return navigator ? navigator->GotoLast() : TqxUtils::InvalidID;
}

// A method that is already in the list is not added again, so adding it twice still gives one call
// per change and one removal is enough.
void TMainForm::AddInfoRecordChangedListener(const TInfoRecordChangedEvent& AMethod)
{
    if (FInfoRecordOnChangedListeners && FInfoRecordOnChangedListeners->IndexOf(AMethod) < 0)
        FInfoRecordOnChangedListeners->Add(AMethod);
}

void TMainForm::RemoveInfoRecordChangedListener(const TInfoRecordChangedEvent& AMethod)
{
    if (FInfoRecordOnChangedListeners)
        FInfoRecordOnChangedListeners->Remove(AMethod);
}

// A page reports with itself as the argument. Null means that the page or the lock changed and not
// just the record; the listeners then get this window as the navigator, which answers for whatever
// page is current.
void TMainForm::InfoRecordChanged(IInfoRecordNavigator* AReporter)
{
    CommandStateChanged();
    if (FInfoRecordOnChangedListeners)
        FInfoRecordOnChangedListeners->Call(AReporter ? AReporter : static_cast<IInfoRecordNavigator*>(this));
    UpdateCommandsForPage();
    UpdateQuickActions();
}

// --- day and language changes, messages, the mouse wheel

void TMainForm::DateChanged()
{
    // Cached pages are dropped and not refreshed, so they are made for the new day when next
    // wanted. The current page is refreshed in place, and only if it says that it depends on the
    // date.
    if (FWorkPageFactory)
        FWorkPageFactory->ReleaseCacheWorkPages(FCurrWorkPage);
    if (FCurrWorkPage && FCurrWorkPage->NeedRefreshViewWhenDateChanges())
        FCurrWorkPage->RefreshViewWhenDateChanges();
}

bool TMainForm::CanProcessDateChangedEventNow() { return GetCurrWorkPage()->CanProcessDateChangedEventNow(); }

void TMainForm::CalendarViewKindChanged(TCalendarViewKind AViewKind)
{
    FCalendarViewKind = AViewKind;
    UpdateCommandsForPage();
}

// Painting of the pane stops for the length of the translation. EndLocalize has to follow, as it
// turns painting on again.
void TMainForm::BeginLocalize() { FNavBar->setUpdatesEnabled(false); }

void TMainForm::EndLocalize()
{
    FNavBar->setUpdatesEnabled(true);
    FNavBar->UpdateCaptions();
    NameProductInCaptions();
}

void TMainForm::AppLanguageChanged()
{
    FNavBar->setFont(font());
    FNavBar->UpdateCaptions();
    // A page that has not been translated yet is done here by itself, and the manager is then told
    // to leave it out.
    if (FCurrWorkPage && !TqxMultiLang::Sole().IsLocalized(FCurrWorkPage)) {
        FCurrWorkPage->Localize(true);
        TqxMultiLang::Sole().SuppressLocalize(FCurrWorkPage);
    }
    TKdUtils::UpdateAppTitle();
    UpdateWindowCaption();
    UpdateStatusBar();
    // The captions in the Go and New menus come from the page infos, so both menus are built anew
    // and not translated item by item.
    UpdateGoMenu();
    UpdateNewMenus();
    UpdateCommandsForPage();
    // Has to follow the translation, which brought back captions with accelerators.
    TqxDxBarUtils::StripHotKey(FToolBar);
    NameProductInCaptions();
}

bool TMainForm::PrivateMessage(TqxMessageEvent& AMessage)
{
    switch (AMessage.Msg()) {
    case QXM_SKIN_CHANGED: ApplySkinColors(); return true;
    case WM_MINIMIZEAPP: actViewMinimizeExecute(); return true;
    // The page kind travels in the first parameter and the record type in the second.
    case WM_SHOWWORKPAGE: ShowWorkPageByKind(TWorkPageKind(AMessage.WParam()), int(AMessage.LParam())); return true;
    case WM_RESTOREAPP:
        UpdateViewCommands();
        // The command is updated and tested on arrival, because the window may have been restored
        // since the message was posted.
        if (Action(QStringLiteral("actViewRestore"))->isEnabled())
            actViewRestoreExecute();
        return true;
    case IKdDBFileMgrClient::WM_SHOWUSERMANAGEMENT: TUserManagerForm::Execute(this); return true;
    case WM_STARTEDITFORMSCREATOR:
        // The message may arrive after ShutDown has stopped the thread; starting one then would
        // leave it running while the window is taken apart.
        if (!FEditInfoFormsCreatorThread && !FFinalized)
            FEditInfoFormsCreatorThread = TEditInfoFormsCreatorThread::StartNew();
        return true;
    case WM_STARTNEWSCENTER:
        if (!TqxNewsCenter::Sole().HasStarted())
            TqxNewsCenter::Sole().Start();
        return true;
    default: return TqxAppWindowBaseForm::PrivateMessage(AMessage);
    }
}

bool TMainForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() != QEvent::Wheel || !FNavBar->ActiveGroup())
        return TqxAppWindowBaseForm::eventFilter(AWatched, AEvent);
    QWidget* content = FNavBar->ActiveGroup()->Control();
    auto* target = qobject_cast<QWidget*>(AWatched);
    // Only widgets inside the active group's content are of interest; a wheel event anywhere else
    // takes its normal way.
    if (!target || (target != content && !content->isAncestorOf(target)))
        return TqxAppWindowBaseForm::eventFilter(AWatched, AEvent);
    // Over the navigation group the wheel never scrolls the page: a combo box takes it, a focused control with
    // its own scroll bar keeps it, otherwise the group's content scrolls one line.
    if (QString::fromLatin1(target->metaObject()->className()).contains(QStringLiteral("Combo")) ||
        qobject_cast<QComboBox*>(target->parentWidget()))
        return false;
    // Qt delivers wheel events of a scroll area to its viewport, so if the target is not an area
    // itself, its parent is tried.
    const auto* area = qobject_cast<QAbstractScrollArea*>(target)
                           ? qobject_cast<QAbstractScrollArea*>(target)
                           : qobject_cast<QAbstractScrollArea*>(target->parentWidget());
    if (area && target->hasFocus() && TUIUtils::HasScrollBar(area, true, false))
        return false;
    // If the group has no scrolling container there is nothing to move, but the event is still
    // consumed below and does not reach the page.
    if (auto* container = content->findChild<TqxScrollingWinControlContainer*>()) {
        QScrollBar* bar = container->ScrollBar();
        const int delta = static_cast<QWheelEvent*>(AEvent)->angleDelta().y();
        // Only the direction counts, not how far the wheel turned: from 30 with a step of 10, a
        // delta of -120 or -240 gives 40, and 120 gives 20. The scroll bar keeps the value within
        // its own range.
        bar->setValue(bar->value() + (delta < 0 ? bar->singleStep() : -bar->singleStep()));
    }
    return true;
}
