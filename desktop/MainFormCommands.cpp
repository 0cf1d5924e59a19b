// TMainForm's commands: each command of the registry connected to the member of the window, the current page, the
// active navigator, a dialog or a manager that it drives, and the context the command states are computed from.
#include "MainForm.h"

#include "AboutForm.h"
#include "AttachmentMenuManager.h"
#include "BackupForm.h"
#include "CalendarForm.h"
#include "ChangePasswordForm.h"
#include "CheckForSoftUpdates.h"
#include "CustomFieldManagerForm.h"
#include "DesktopLog.h"
#include "DiaryNavigator.h"
#include "DiaryViewForm.h"
#include "EditInfoFormRegistry.h"
#include "EventViewForm.h"
#include "ExportForm.h"
#include "FileOptions.h"
#include "FolderGateway.h"
#include "GeneralFileOptions.h"
#include "GlobalSearchResultForm.h"
#include "HasNewSoftVersionPromptForm.h"
#include "HelpManager.h"
#include "ImportForm.h"
#include "ImportHolidaysForm.h"
#include "InfoActions.h"
#include "InfoNavigator.h"
#include "InfoObjectBase.h"
#include "InfoTypeMgr.h"
#include "InfoViewBaseForm.h"
#include "KdDBFileMgr.h"
#include "KdDataFileEnvironment.h"
#include "KdDxPS.h"
#include "KdRSStore.h"
#include "KdTips.h"
#include "LabelMenuManager.h"
#include "Local.h"
#include "MsgBoxUtils.h"
#include "NavBar.h"
#include "NavigatorFactory.h"
#include "Options.h"
#include "OptionsForm.h"
#include "PriorityMenuManager.h"
#include "RecycleBinManager.h"
#include "ReminderManager.h"
#include "ReportBuilderForm.h"
#include "ReportContext.h"
#include "RestoreForm.h"
#include "StickyNoteViewForm.h"
#include "SynchronizeForm.h"
#include "TaskViewForm.h"
#include "TipOfTheDayForm.h"
#include "qxAfterPaint.h"
#include "User.h"
#include "qxAccessibility.h"
#include "UserManagerForm.h"
#include "UserRights.h"
#include "ViewSetting.h"
#include "WorkPageFactory.h"
#include "qxAddictSpell.h"
#include "qxDateTime.h"
#include "qxPasswordGeneratorForm.h"
#include "qxShellUtils.h"
#include "qxStrUtils.h"
#include "qxStrings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QIconEngine>
#include <QMenu>
#include <QPointer>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <optional>

namespace {

// A style's standard icon made when first drawn or measured: the style decodes every size of its pictures at once,
// and most of the window's commands are not painted at its first showing (menus, the toolbar's overflow).
class TLazyStandardIconEngine : public QIconEngine {
public:
    // Only the style and the number of the picture are kept here; nothing is decoded until a size
    // is measured or the icon is painted. A new engine therefore costs next to nothing, even for a
    // command that is not drawn.
    TLazyStandardIconEngine(QStyle* AStyle, QStyle::StandardPixmap APixmap) : FStyle(AStyle), FPixmap(APixmap) {}

    // Painting goes through the full icon, so the first paint that comes this way makes the style
    // decode its whole set of sizes. Callers that ask for a pixmap instead may be served by the
    // cheaper path in pixmap().
    void paint(QPainter* APainter, const QRect& ARect, QIcon::Mode AMode, QIcon::State AState) override
    {
        Icon().paint(APainter, ARect, Qt::AlignCenter, AMode, AState);
    }
    // Measuring also needs the full icon, since the answer depends on which sizes the style has.
    QSize actualSize(const QSize& ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        return Icon().actualSize(ASize, AMode, AState);
    }
    // A button drawn at the style's small size takes that one picture, which the style reads alone; its icon
    // gives that same picture there (the hovered look is the plain one).
    QPixmap pixmap(const QSize& ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        // The shortcut holds while the full icon has not been made and the button is unchecked and
        // plain or hovered. A disabled or selected look has to be derived by the icon, so a
        // request with QIcon::Disabled goes straight to Icon().
        if (!FIcon && AState == QIcon::Off && (AMode == QIcon::Normal || AMode == QIcon::Active)) {
            if (FSmall.isNull())
                FSmall = Style()->standardPixmap(FPixmap);
            // The size must match exactly, because a scaled copy would look different from what
            // the full icon gives. If the style's picture is 16x16, a request for 16x16 returns
            // it, while one for 24x24 falls through and builds the full icon. From then on FIcon
            // is set and this branch is skipped.
            if (FSmall.size() == ASize)
                return FSmall;
        }
        // The ratio 1.0 makes the icon take ASize as device pixels. scaledPixmap() passes its size
        // on unchanged for the same reason, so the scale must not be applied a second time here.
        return Icon().pixmap(ASize, 1.0, AMode, AState);
    }
    // Like the style's own icons, a size in device pixels is answered with the picture nearest to it.
    QPixmap scaledPixmap(const QSize& ASize, QIcon::Mode AMode, QIcon::State AState, qreal AScale) override
    {
        Q_UNUSED(AScale);
        return pixmap(ASize, AMode, AState);
    }
    QList<QSize> availableSizes(QIcon::Mode AMode, QIcon::State AState) override
    {
        return Icon().availableSizes(AMode, AState);
    }
    // Asked by menus and buttons before they paint: the standard pictures are there, and made only when drawn.
    bool isNull() override { return FIcon && FIcon->isNull(); }
    QString key() const override { return QStringLiteral("TLazyStandardIconEngine"); }
    // QIcon clones its engine when a shared icon is about to be changed. The copy takes over both
    // cached pictures, so what has been decoded is not decoded again, and the two engines can then
    // fill their caches independently.
    QIconEngine* clone() const override
    {
        auto* copy = new TLazyStandardIconEngine(FStyle, FPixmap);
        copy->FSmall = FSmall;
        copy->FIcon = FIcon;
        return copy;
    }

private:
    // The style may be destroyed while icons made from it live on, for instance when the
    // application's style is replaced. The QPointer is then null and the application's current
    // style supplies the picture instead.
    QStyle* Style() const { return FStyle ? FStyle.data() : QApplication::style(); }
    // The full icon is made once, at the first call, and kept. A style change after that does not
    // alter an icon already made; setting a new engine on the action would be needed for that.
    const QIcon& Icon()
    {
        if (!FIcon)
            FIcon = Style()->standardIcon(FPixmap);
        return *FIcon;
    }

    QPointer<QStyle> FStyle;
    QStyle::StandardPixmap FPixmap;
    // Null until the first small request. It stays useful after a size mismatch, because a later
    // request of the matching size can still take it as long as the full icon is absent.
    QPixmap FSmall;
    // Empty means "not asked for yet", which differs from a null icon: isNull() answers false
    // while this is empty, so menus and buttons reserve room for a picture that has not been
    // decoded.
    std::optional<QIcon> FIcon;
};

// The same number as case 2 in ListKindOf, and as the type that the contact page's New Event
// command passes on. These places have to agree.
constexpr int EventInfoTypeID = 2;

// A failure to open the address is only logged; the user gets no message and the caller no result,
// so nothing may depend on the page having opened.
void OpenAddress(const QString& AURL)
{
    if (!TShellUtils::OpenURL(AURL))
        qCWarning(lcDesktop) << "No browser opened" << AURL;
}

// A per-file view option changed by a View command: stored at once (other programs on the file read the row) and
// told to the pages that show it. False while no file is open.
bool ChangeGeneralFileOptions(const std::function<void(TGeneralFileOptions&)>& AChange, TOptionsKinds ABroadcast = {})
{
    // Both conditions matter: the options belong to the open file, so without one there is no row
    // to change, and Current() may still give null. Callers use the false result to skip their
    // refresh.
    TGeneralFileOptions* general = TMainForm::FileIsOpen() ? TGeneralFileOptions::Current() : nullptr;
    if (!general)
        return false;
    // The order counts: the change is made, then saved, then announced, so an observer that reads
    // the options on the notification finds the new value, already stored. With an empty
    // ABroadcast nobody is told, and the caller must refresh the pages itself, as the two commands
    // that hide other users' data do through RefreshAll().
    AChange(*general);
    TFileOptions::Sole().Save();
    if (!ABroadcast.IsEmpty())
        TOptionsNotificationMgr::Sole().OptionsModified(ABroadcast);
    return true;
}

void SetInfoViewMode(TInfoViewMode AMode)
{
    // Choosing the mode that is already set does nothing: without this comparison a repeated click
    // would write the options and make the observers react for no change.
    const TGeneralFileOptions* general = TMainForm::FileIsOpen() ? TGeneralFileOptions::Current() : nullptr;
    if (general && general->InfoViewMode() != AMode)
        ChangeGeneralFileOptions([AMode](TGeneralFileOptions& AOptions) { AOptions.SetInfoViewMode(AMode); },
                                 {okInfoViewMode});
}

// Maps a record type to the group of commands its list offers. Types 7 to 11 share one kind, so
// type 9 gives lkPasswordLike just as type 7 does. A type not listed, such as 12, becomes lkOther;
// a new record type with commands of its own needs a case here.
TCommandListKind ListKindOf(int AInfoTypeID)
{
    using K = TCommandListKind;
    switch (AInfoTypeID) {
    case 1: return K::lkContact;
    case 2: return K::lkEvent;
    case 3: return K::lkTask;
    case 4: return K::lkDiary;
    case 5: return K::lkNote;
    case 6: return K::lkStickyNote;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: return K::lkPasswordLike;
    default: return K::lkOther;
    }
}

// The manager may be null, and then there is nothing to refresh. Callers run this after imports
// and synchronisation, when the reminders held in memory may no longer match the file.
void RefreshReminders()
{
    if (TReminderManager* reminders = TReminderManager::Sole(false))
        reminders->Refresh();
}

// The list page's one selected record, which the View Attachment menu and the quick actions stand for.
TInfoObject* SingleSelectedRecord(TInfoViewBaseForm* AList)
{
    return AList && AList->GetSelectedRecordCount() == 1 ? AList->FocusedInfoObject() : nullptr;
}

}  // namespace

// --- the current page

TInfoViewBaseForm* TMainForm::CurrListPage() const { return dynamic_cast<TInfoViewBaseForm*>(FCurrWorkPage); }

// Null both when there is no page and when the page is of another class, since dynamic_cast of a
// null pointer gives null. Callers therefore need one test, and the same goes for the two
// neighbouring functions.
TCalendarForm* TMainForm::CurrCalendarPage() const { return dynamic_cast<TCalendarForm*>(FCurrWorkPage); }

// A cast across to an interface rather than down to a page class, so whichever page implements
// ICalendarViewAction qualifies. That makes it wider than CurrCalendarPage(): the Today page
// passes here but is not a TCalendarForm.
ICalendarViewAction* TMainForm::CurrCalendarViewAction() const
{
    return dynamic_cast<ICalendarViewAction*>(FCurrWorkPage);
}

// --- the connections

const QStringList& TMainForm::SubMenuOnlyCommands()
{
    // Each of these only opens its submenu; their items are commands of their own or made at run time (the
    // record types, the users, the skins, the languages, a list page's columns and field ranges, the labels, the
    // priorities and a record's attachments).
    static const QStringList names = [] {
        // Built at the first call from the command registry and then kept for the program's life,
        // so the returned reference stays valid. A command marked SubMenu in the registry appears
        // here without further work.
        QStringList list;
        for (const TMainCommandInfo& info : MainCommandInfos())
            if (info.SubMenu)
                list << QLatin1String(info.Name);
        return list;
    }();
    return names;
}

// False for an unknown name and for a command that only opens a submenu. The set it looks in is
// filled while ConnectCommands() runs, so the answer means nothing before CreateActions().
bool TMainForm::HasCommandHandler(const QString& AName) const
{
    const QAction* action = Action(AName);
    return action && FHandledCommands.contains(action);
}

// The registry has to exist first, because both the connections and the icons look their actions
// up by name through it. The names in the icon table must be registered commands, since the result
// of Action() is used without a null test.
void TMainForm::CreateActions()
{
    FCommands = std::make_unique<TMainCommands>(this);
    ConnectCommands();
    const std::pair<const char*, QStyle::StandardPixmap> icons[] = {
        {"actFileNew", QStyle::SP_FileIcon},
        {"actFileOpen", QStyle::SP_DialogOpenButton},
        {"actFileConnectToServer", QStyle::SP_DriveNetIcon},
        {"actFileClose", QStyle::SP_DialogCloseButton},
        {"actHelpContents", QStyle::SP_DialogHelpButton},
        {"actCalendarPrevious", QStyle::SP_ArrowLeft},
        {"actCalendarNext", QStyle::SP_ArrowRight},
        {"actViewRefresh", QStyle::SP_BrowserReload},
    };
    for (const auto& [name, icon] : icons)
        Action(QLatin1String(name))->setIcon(QIcon(new TLazyStandardIconEngine(style(), icon)));
}

// Connects the registry's commands through a few small helpers that differ in what they look up
// before running: nothing, a page class, the calendar interface or the active navigator. The
// lookup happens when the command is triggered, not here, because pages and navigators are made,
// switched and replaced during the window's life. The loop at the end reports commands that were
// left out.
void TMainForm::ConnectCommands()
{
    // The base helper on which the others build. It expects a registered command without a
    // submenu, checked by assertion in debug builds, and records the action so that
    // HasCommandHandler() and the final loop know of it. The run and the state update after it
    // share one Guarded call, so an error in the command skips the update. FFinalized is tested
    // because a command such as Exit may have shut the window down.
    const auto on = [this](const char* AName, std::function<void()> ARun) {
        QAction* action = Action(QLatin1String(AName));
        Q_ASSERT(action && !action->menu());
        FHandledCommands.insert(action);
        connect(action, &QAction::triggered, this, [this, run = std::move(ARun)] {
            Application::Guarded([this, &run] {
                run();
                // The page's answers (checks, captions) follow what the command changed.
                if (!FFinalized)
                    UpdateCommandsForPage();
            });
        });
    };
    // A command of the current list page (of the page class named), nothing on another page.
    const auto onList = [this, on](const char* AName, std::function<void(TInfoViewBaseForm&)> ARun) {
        // The page is looked up at the moment of the click, and the command quietly does nothing
        // when another kind of page shows. The helpers for events, tasks and the calendar below
        // follow the same pattern with a narrower class, so their lambdas can take the page by
        // reference without a null test.
        on(AName, [this, run = std::move(ARun)] {
            if (TInfoViewBaseForm* list = CurrListPage())
                run(*list);
        });
    };
    const auto onEvents = [this, on](const char* AName, std::function<void(TEventViewForm&)> ARun) {
        on(AName, [this, run = std::move(ARun)] {
            if (auto* events = dynamic_cast<TEventViewForm*>(FCurrWorkPage))
                run(*events);
        });
    };
    const auto onTasks = [this, on](const char* AName, std::function<void(TTaskViewForm&)> ARun) {
        on(AName, [this, run = std::move(ARun)] {
            if (auto* tasks = dynamic_cast<TTaskViewForm*>(FCurrWorkPage))
                run(*tasks);
        });
    };
    const auto onCalendar = [this, on](const char* AName, std::function<void(TCalendarForm&)> ARun) {
        on(AName, [this, run = std::move(ARun)] {
            if (TCalendarForm* calendar = CurrCalendarPage())
                run(*calendar);
        });
    };
    // A new record on the Calendar or the Today page, at the date the page shows.
    const auto onNewOnDate = [this, on](const char* AName, TEditInfoBaseForm* (ICalendarViewAction::*ANew)()) {
        // Takes a pointer to a member of the interface, so one helper serves five commands and the
        // call still reaches the page's own override. The editor that the method returns is not
        // used here.
        on(AName, [this, ANew] {
            if (ICalendarViewAction* page = CurrCalendarViewAction())
                (page->*ANew)();
        });
    };
    // The wait cursor is taken back by a scope guard, so it also goes when ARun throws. Override
    // cursors are stacked: one push without its pop would leave the wait cursor on the whole
    // application.
    const auto busy = [](const std::function<void()>& ARun) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        ARun();
    };
    // Accepts either a plain member function of IInfoNavigator or a lambda; std::function calls
    // both with the navigator as its argument. RunFolderCommand() finds the navigator at the click
    // and drops the command when there is none with folders.
    const auto folder = [this, on](const char* AName, std::function<void(IInfoNavigator&)> ARun) {
        on(AName, [this, run = std::move(ARun)] { RunFolderCommand(run); });
    };

    // File.
    on("actFileNew", [this] { FKdDBFileMgr->New({}); });
    on("actFileOpen", [this] { FKdDBFileMgr->Open({}); });
    on("actFileConnectToServer", [this] { FKdDBFileMgr->CloseOpenedFile(true); });
    on("actFileSaveAs", [this] { FKdDBFileMgr->SaveAs(); });
    on("actFileSaveAsTarvinPIMFile", [this] { FKdDBFileMgr->SaveAsTarvinPIMFile(); });
    on("actFileCompact", [this] { FKdDBFileMgr->Compact(); });
    on("actFileClose", [this] { FKdDBFileMgr->CloseOpenedFile(false); });
    on("actFilePassword", [this] { FKdDBFileMgr->ChangePassword(); });
    on("actFilePasswordProtectedFile", [this] { FKdDBFileMgr->ChangePassword(); });
    on("actFilePasswordProtectedDiary", [this] { TChangeModulePasswordForm::Execute(TKdModuleKind::mkDiary, this); });
    on("actFilePasswordProtectedNotes", [this] { TChangeModulePasswordForm::Execute(TKdModuleKind::mkNotes, this); });
    on("actFilePasswordProtectedPasswordManager",
       [this] { TChangeModulePasswordForm::Execute(TKdModuleKind::mkPasswordManager, this); });
    on("actFileUsers", [this] { TUserManagerForm::Execute(this); });
    // The backup dialog opens only after CanCloseCurrentFile() agrees, so whatever that check
    // wants settled is settled before the file is copied.
    on("actFileBackup", [this] {
        if (CanCloseCurrentFile())
            TBackupForm::Execute(FKdDBFileMgr.get(), this);
    });
    on("actFileRestore", [this] { TRestoreForm::Execute(FKdDBFileMgr.get(), this); });
    on("actFileRepair", [this] { FKdDBFileMgr->Repair(QString()); });
    for (const char* name : {"actFileSynchronize", "actFileSyncIOS", "actFileSyncAndroid"})
        on(name, [this] { Synchronize(); });
    // The synchronisation submenu's items have no effect: their submenu is hidden in every edition.
    for (const char* name : {"actFileSyncManager", "actFileSyncWizard", "actFileSyncStatus"})
        on(name, [] {});
    on("actFilePageSetup", [this] { PrintCommand(THtmlPrintSystem::cmdPageSetup); });
    on("actFilePrint", [this] { PrintCommand(THtmlPrintSystem::cmdPrint); });
    on("actFilePrintPreview", [this] { PrintCommand(THtmlPrintSystem::cmdPrintPreview); });
    on("actFileExit", [this] { actFileExitExecute(); });

    // Edit: the page's own clipboard, then the list page's records.
    on("actEditCut", [this] { GetCurrWorkPage()->Cut(); });
    on("actEditCopy", [this] { GetCurrWorkPage()->Copy(); });
    on("actEditPaste", [this] { GetCurrWorkPage()->Paste(); });
    // The calendar has a deletion of its own for what is selected in it, so it is asked first;
    // other pages go through the general Delete() of the work page.
    on("actEditDelete", [this] {
        if (TCalendarForm* calendar = CurrCalendarPage())
            calendar->DeleteSelected();
        else
            GetCurrWorkPage()->Delete();
    });
    on("actEditSelectAll", [this] { GetCurrWorkPage()->SelectAll(); });
    on("actEditFind", [this] { GetCurrWorkPage()->Find(); });
    // The ability to open an editor is asked again at the click, because the enabled state dates
    // from the last update. Capturing P by reference is fine here: busy runs the lambda before it
    // returns.
    onList("actEditInfoEdit", [busy](TInfoViewBaseForm& P) {
        if (P.CanOpenEditForms())
            busy([&P] { P.EditInfo(); });
    });
    onList("actEditInfoDelete", [](TInfoViewBaseForm& P) { P.DeleteInfo(); });
    onList("actEditInfoUndelete", [](TInfoViewBaseForm& P) { P.UndeleteInfo(); });
    onList("actEditInfoFolders", [](TInfoViewBaseForm& P) { P.SetInfoFolders(); });
    onList("actEditInfoCopyTo", [](TInfoViewBaseForm& P) { P.CopyInfoTo(); });
    onList("actEditInfoAccessPublic", [](TInfoViewBaseForm& P) { P.SetInfoAccess(false); });
    onList("actEditInfoAccessPrivate", [](TInfoViewBaseForm& P) { P.SetInfoAccess(true); });
    // The result page is not reached through onList, so it is cast here, and its own CanEditInfo()
    // decides whether the focused result may be opened.
    on("actEditGlobalSearchEdit", [this] {
        if (auto* result = dynamic_cast<TGlobalSearchResultForm*>(FCurrWorkPage); result && result->CanEditInfo())
            result->EditInfo();
    });
    onEvents("actEditEventEditSeries", [](TEventViewForm& P) {
        if (P.CanEditSeries())
            P.EditSeries();
    });
    onEvents("actEditEventEditThisOccurence", [](TEventViewForm& P) {
        if (P.CanEditSeries())
            P.EditThisOccurence();
    });
    // Mark Complete and the Completed item of the state list below do the same thing: both set
    // tsCompleted.
    onTasks("actEditTaskMarkComplete", [](TTaskViewForm& P) { P.SetState(tsCompleted); });
    const std::pair<const char*, TTaskState> states[] = {{"actEditTaskNotStarted", tsNotStarted},
                                                         {"actEditTaskInProgress", tsInProgress},
                                                         {"actEditTaskCompleted", tsCompleted},
                                                         {"actEditTaskAwaiting", tsAwaiting},
                                                         {"actEditTaskPostponed", tsPostponed}};
    for (const auto& [name, state] : states)
        onTasks(name, [state](TTaskViewForm& P) { P.SetState(state); });
    const std::pair<const char*, int> percents[] = {{"actEditTaskCompletionPercent0", 0},
                                                    {"actEditTaskCompletionPercent25", 25},
                                                    {"actEditTaskCompletionPercent50", 50},
                                                    {"actEditTaskCompletionPercent75", 75},
                                                    {"actEditTaskCompletionPercent100", 100}};
    for (const auto& [name, percent] : percents)
        onTasks(name, [percent](TTaskViewForm& P) { P.SetCompletionPercent(percent); });
    // The toolbar button does whichever of the two was used last with this page's view setting.
    // After Filter has been chosen once, LocateFilter reads true and the button filters; after
    // Locate it locates. The two commands below state their choice outright, and LocateOrFilter()
    // stores it for the next use of the button.
    on("actEditInfoLocateOrFilter", [this] { LocateOrFilter(CommandContext().LocateFilter); });
    on("actEditInfoLocate", [this] { LocateOrFilter(false); });
    on("actEditInfoFilter", [this] { LocateOrFilter(true); });
    // One cancel serves both modes, since CancelLocateOrFilter() reads from the view setting which
    // of them is in force.
    on("actEditInfoCancelLocate", [this] { CancelLocateOrFilter(); });
    on("actEditInfoCancelFilter", [this] { CancelLocateOrFilter(); });

    // View.
    on("actViewReminder", [this] { ShowRemindersWindow(); });
    // The option is flipped first and the toolbar then follows the option, not its own visible
    // state, so the two cannot drift apart. The status bar command works the same way.
    on("actViewToolbar", [this] {
        TOptions::Sole().SetShowToolbar(!TOptions::Sole().ShowToolbar());
        FToolBar->setVisible(TOptions::Sole().ShowToolbar());
    });
    on("actViewStatusBar", [this] {
        TOptions::Sole().SetShowStatusBar(!TOptions::Sole().ShowStatusBar());
        FStatusBar->setVisible(TOptions::Sole().ShowStatusBar());
    });
    on("actViewMinimize", [this] { actViewMinimizeExecute(); });
    on("actViewRestore", [this] { actViewRestoreExecute(); });
    // No broadcast is named, so the pages are not told by the option change; RefreshAll() has to
    // reread the records, as the change decides which of them may show. It is skipped when no file
    // is open and nothing was changed.
    on("actViewHideOtherUsersPrivateData", [this] {
        if (ChangeGeneralFileOptions([](TGeneralFileOptions& AOptions) {
                AOptions.SetHideOtherUsersPrivateData(!AOptions.HideOtherUsersPrivateData());
            }))
            RefreshAll();
    });
    on("actViewHideOtherUsersTasks", [this] {
        if (ChangeGeneralFileOptions([](TGeneralFileOptions& AOptions) {
                AOptions.SetHideOtherUsersTasks(!AOptions.HideOtherUsersTasks());
            }))
            RefreshAll();
    });
    // Unlike the two commands above, this one changes how a field is shown and not which records
    // are listed, so it notifies the observers of okHidePassword instead of reloading everything.
    on("actViewPasswordHidePassword", [] {
        ChangeGeneralFileOptions(
            [](TGeneralFileOptions& AOptions) { AOptions.SetHidePasswordInView(!AOptions.HidePasswordInView()); },
            {okHidePassword});
    });
    on("actViewInfoEditMode", [] { SetInfoViewMode(TInfoViewMode::ivmEdit); });
    on("actViewInfoBrowseMode", [] { SetInfoViewMode(TInfoViewMode::ivmBrowse); });
    onList("actViewInfoShowRecordsOfSubFolders", [](TInfoViewBaseForm& P) { P.ToggleShowRecordsOfSubFolders(); });
    onList("actViewInfoFields", [](TInfoViewBaseForm& P) { P.SetShowFields(); });
    const std::pair<const char*, TGridViewType> viewTypes[] = {
        {"actViewInfoTableView", gvtTable}, {"actViewInfoCardView", gvtCard}, {"actViewInfoTreeView", gvtTree}};
    // Choosing the view type that is already shown is ignored, which spares the list a switch to
    // itself.
    for (const auto& [name, type] : viewTypes)
        onList(name, [type](TInfoViewBaseForm& P) {
            if (P.GetViewType() != type)
                P.SetViewType(type);
        });
    // The direction is a plain number here: 0 for horizontal and 1 for vertical.
    // CardLayoutDirection in the command context carries the page's value of the same setting.
    onList("actViewInfoCardLayoutDirectionHorizontal", [](TInfoViewBaseForm& P) { P.SetCardLayoutDirection(0); });
    onList("actViewInfoCardLayoutDirectionVertical", [](TInfoViewBaseForm& P) { P.SetCardLayoutDirection(1); });
    onList("actViewInfoExpandAll", [](TInfoViewBaseForm& P) { P.ExpandAll(); });
    onList("actViewInfoCollapseAll", [](TInfoViewBaseForm& P) { P.CollapseAll(); });
    onList("actViewInfoSortAscending", [](TInfoViewBaseForm& P) { P.SortDirection(sdAscending); });
    onList("actViewInfoSortDescending", [](TInfoViewBaseForm& P) { P.SortDirection(sdDescending); });
    onList("actViewInfoSortRemoveSorting", [](TInfoViewBaseForm& P) { P.RemoveSorting(); });
    onList("actViewInfoDetailsShow", [](TInfoViewBaseForm& P) { P.ToggleShowDetails(); });
    onList("actViewInfoDetailsLeft", [](TInfoViewBaseForm& P) { P.ShowDetailsAtLeft(true); });
    onList("actViewInfoDetailsRight", [](TInfoViewBaseForm& P) { P.ShowDetailsAtLeft(false); });
    onList("actViewInfoCommentShow", [](TInfoViewBaseForm& P) { P.ToggleShowComment(); });
    // The comment at the left puts the details at the right.
    onList("actViewInfoCommentLeft", [](TInfoViewBaseForm& P) { P.ShowDetailsAtLeft(false); });
    onList("actViewInfoCommentRight", [](TInfoViewBaseForm& P) { P.ShowDetailsAtLeft(true); });
    const std::pair<const char*, TCalendarViewKind> calendarViews[] = {
        {"actViewCalendarDay", TCalendarViewKind::cvkDay},
        {"actViewCalendarWorkWeek", TCalendarViewKind::cvkWorkWeek},
        {"actViewCalendarWeek", TCalendarViewKind::cvkWeek},
        {"actViewCalendarMonth", TCalendarViewKind::cvkMonth},
        {"actViewCalendarYear", TCalendarViewKind::cvkYear},
        {"actViewCalendarTimeGrid", TCalendarViewKind::cvkTimeGrid}};
    for (const auto& [name, kind] : calendarViews)
        onCalendar(name, [kind](TCalendarForm& P) { P.SetCalendarViewKind(kind); });
    onCalendar("actViewCalendarDateNavigator", [](TCalendarForm& P) { P.ToggleDateNavigator(); });
    onCalendar("actViewCalendarTaskPane", [](TCalendarForm& P) { P.ToggleTaskPane(); });
    // The command names are built from the number of the view kind, so kind 0 belongs to
    // "actViewCalendarTaskPaneView0", and the loop runs up to ctpvkNoDueDate. A kind inserted into
    // the enumeration needs a command with its number, and reordering the kinds would move the
    // commands to other meanings. The named byte array keeps the characters alive while onCalendar
    // looks the action up.
    for (int kind = 0; kind <= int(TCalendarTaskPaneViewKind::ctpvkNoDueDate); ++kind) {
        const QByteArray name = "actViewCalendarTaskPaneView" + QByteArray::number(kind);
        onCalendar(name.constData(),
                   [kind](TCalendarForm& P) { P.SetTaskPaneViewKind(TCalendarTaskPaneViewKind(kind)); });
    }
    onCalendar("actViewCalendarTaskPaneViewIncludeNoEndTimeTasks",
               [](TCalendarForm& P) { P.ToggleTaskPaneIncludeNoDueDateTasks(); });
    onCalendar("actViewCalendarTaskPaneViewHideCompletedTasks",
               [](TCalendarForm& P) { P.ToggleTaskPaneHideCompletedTasks(); });
    on("actViewDiaryDateView", [this] { SetDiaryViewKind(TDiaryViewKind::dvkDateView); });
    on("actViewDiaryFolderView", [this] { SetDiaryViewKind(TDiaryViewKind::dvkFolderView); });
    on("actViewRefresh", [this] { RefreshAll(); });

    // Tools.
    on("actToolsAdvancedFind", [this] { ShowSearchPage(false); });
    on("actToolsGlobalSearch", [this] { ShowSearchPage(true); });
    on("actToolsImport", [this] { ImportRecords(); });
    on("actToolsExport", [this] { ExportRecords(); });
    on("actToolsImportHolidays", [this] { ImportHolidays(); });
    on("actToolsEmptyAllDeletedInfos", [this] { EmptyRecycleBin(); });
    on("actToolsPasswordGenerator", [this] { ShowPasswordGenerator(); });
    // The dialog is told which page is showing, by kind and record type, both read just before it
    // opens.
    on("actToolsOptions", [this] {
        TWorkPageKind kind = TWorkPageKind::wpkInfo;
        int infoTypeID = TqxUtils::InvalidID;
        GetShownWorkPageKind(kind, infoTypeID);
        TOptionsForm::Execute(kind, infoTypeID, this);
    });
    on("actToolsSpellingOptions", [] { TqxAddictSpell::Sole(true)->SpellingOptions(); });
    on("actToolsCustomFields", [this] { ExecuteCustomFields(); });

    // Actions.
    on("actActionNewInfo", [this, busy] {
        // Three cases in order: a list page inserts a record by its own rules; the Calendar or
        // Today page makes an event; on another page an editor for CurrInfoTypeID() opens
        // directly, with no function to prepare the record. The list page must be tested first,
        // since it may refuse the insert, and a refusal must not fall through to another way of
        // making the record.
        if (TInfoViewBaseForm* list = CurrListPage()) {
            if (list->CanInsertInfo())
                busy([list] { list->InsertInfo(); });
        } else if (ICalendarViewAction* page = CurrCalendarViewAction()) {
            // The Calendar and Today pages start the event on the day they show selected.
            page->NewEvent();
        } else if (FCurrWorkPage) {
            TEditInfoBaseForm::ExecuteForNew(this, TInfoTypeMgr::GetInfoClass(CurrInfoTypeID()), {},
                                             TqxUtils::InvalidID);
        }
    });
    // The same as New for list and calendar pages, but without the last case: on a page that is
    // neither, Insert does nothing.
    on("actActionInfoInsert", [this, busy] {
        if (TInfoViewBaseForm* list = CurrListPage()) {
            if (list->CanInsertInfo())
                busy([list] { list->InsertInfo(); });
        } else if (ICalendarViewAction* page = CurrCalendarViewAction()) {
            page->NewEvent();
        }
    });
    onList("actActionInfoInsertChild", [](TInfoViewBaseForm& P) { P.InsertChildInfo(); });
    onList("actActionInfoInsertSameLevel", [](TInfoViewBaseForm& P) { P.InsertSameLevelInfo(); });
    onList("actActionInfoIndent", [](TInfoViewBaseForm& P) { P.Indent(); });
    onList("actActionInfoOutdent", [](TInfoViewBaseForm& P) { P.Outdent(); });
    onList("actActionInfoMoveUp", [](TInfoViewBaseForm& P) { P.MoveUp(); });
    onList("actActionInfoMoveDown", [](TInfoViewBaseForm& P) { P.MoveDown(); });
    onList("actActionInfoImportFromFile", [](TInfoViewBaseForm& P) { P.ImportFromFile(); });
    onList("actActionInfoExportToFile", [](TInfoViewBaseForm& P) { P.ExportToFile(); });
    // Attaching and linking a file share the one permission CanInsertAttachFile(), asked again at
    // the click.
    onList("actActionInfoAttachFile", [](TInfoViewBaseForm& P) {
        if (P.CanInsertAttachFile())
            P.InsertAttachFile();
    });
    onList("actActionInfoAddLinkToFile", [](TInfoViewBaseForm& P) {
        if (P.CanInsertAttachFile())
            P.InsertLinkToFile();
    });
    on("actActionDiaryNewBypast", [this] {
        if (auto* diary = dynamic_cast<TDiaryViewForm*>(FCurrWorkPage))
            diary->NewBypastDiary();
    });
    // A new event, task, diary entry or note related to the selected contacts (the contact list page, which this
    // edition does not offer).
    const std::pair<const char*, int> related[] = {{"actActionContactNewEvent", 2},
                                                   {"actActionContactNewTask", 3},
                                                   {"actActionContactNewDiary", 4},
                                                   {"actActionContactNewNote", 5}};
    for (const auto& [name, infoTypeID] : related)
        onList(name, [this, infoTypeID](TInfoViewBaseForm& P) { NewRecordRelatedToContacts(P, infoTypeID); });
    onNewOnDate("actCalendarViewActionNewEvent", &ICalendarViewAction::NewEvent);
    onNewOnDate("actCalendarViewActionNewWholeDayEvent", &ICalendarViewAction::NewWholeDayEvent);
    onNewOnDate("actCalendarViewActionNewRecurrenceEvent", &ICalendarViewAction::NewRecurrenceEvent);
    onNewOnDate("actCalendarViewActionNewTask", &ICalendarViewAction::NewTask);
    onNewOnDate("actCalendarViewActionNewDiary", &ICalendarViewAction::NewDiary);
    onCalendar("actActionCalendarToday", [](TCalendarForm& P) { P.GotoToday(); });
    onCalendar("actActionCalendarGotoDate", [](TCalendarForm& P) { P.GotoDate(); });
    // Makes the handler for one step from the selected date. The cast to int drops the time of
    // day, so 45000.75 with step(-7, 0) goes to 44993. Months go through IncMonth because their
    // lengths differ, and a month step other than 0 takes precedence over the days, so give one of
    // the two and leave the other 0.
    const auto step = [](int ADays, int AMonths) {
        return [ADays, AMonths](TCalendarForm& P) {
            const TDateTime date = int(P.GetSelectedDate());
            P.GotoDate(AMonths ? IncMonth(date, AMonths) : date + ADays);
        };
    };
    onCalendar("actActionCalendarGotoPreviousDay", step(-1, 0));
    onCalendar("actActionCalendarGotoNextDay", step(1, 0));
    onCalendar("actActionCalendarGotoPreviousWeek", step(-7, 0));
    onCalendar("actActionCalendarGotoNextWeek", step(7, 0));
    onCalendar("actActionCalendarGotoPreviousMonth", step(0, -1));
    onCalendar("actActionCalendarGotoNextMonth", step(0, 1));
    // The two toolbar arrows have no fixed step; RunBoundCalendarCommand() picks day, week or
    // month by the current view.
    on("actCalendarPrevious", [this] { RunBoundCalendarCommand(false); });
    on("actCalendarNext", [this] { RunBoundCalendarCommand(true); });
    on("actActionStickyNotesEnsureItVisible", [this] {
        if (auto* notes = dynamic_cast<TStickyNoteViewForm*>(FCurrWorkPage))
            notes->EnsureItVisible();
    });
    folder("actActionInfoFolderNew", &IInfoNavigator::NewFolder);
    folder("actActionInfoFolderNewSub", &IInfoNavigator::NewSubFolder);
    folder("actActionInfoFolderDelete", &IInfoNavigator::DeleteFolder);
    folder("actActionInfoFolderRename", &IInfoNavigator::RenameFolder);
    folder("actActionInfoFolderHidden", &IInfoNavigator::ToggleFolderVisible);
    folder("actActionInfoFolderMoveUp", &IInfoNavigator::MoveFolderUp);
    folder("actActionInfoFolderMoveDown", &IInfoNavigator::MoveFolderDown);
    folder("actActionInfoFolderMoveTo", &IInfoNavigator::MoveFolderTo);
    folder("actActionInfoFolderExpandAll", &IInfoNavigator::ExpandAll);
    folder("actActionInfoFolderCollapseAll", &IInfoNavigator::CollapseAll);
    folder("actActionInfoFolderSortByName",
           [](IInfoNavigator& ANav) { ANav.SetFolderSortKind(TInfoFolderSortKind::ifskByName); });
    folder("actActionInfoFolderSortByOrder",
           [](IInfoNavigator& ANav) { ANav.SetFolderSortKind(TInfoFolderSortKind::ifskByOrder); });
    // Flips the navigator's present setting, read at the click, so it stays right even if
    // something else changed the setting since the menu was last updated.
    folder("actActionInfoFolderShowHidden",
           [](IInfoNavigator& ANav) { ANav.SetShowHiddenFolders(!ANav.GetShowHiddenFolders()); });

    // Help.
    on("actHelpContents", [this] { ShowCurrentHelp(); });
    on("actHelpTipOfTheDay",
       [this] { TTipOfTheDayForm::Execute(TOptions::Sole(), this, [] { return TKdTips::GetTips(); }); });
    on("actHelpCheckForSoftUpdates", [this] { CheckForUpdates(); });
    on("actHelpVisitCompanyWebsite", [] { OpenAddress(TLocal::Sole().CompanyWebsiteURL()); });
    on("actHelpVisitSoftwareWebsite", [] { OpenAddress(TLocal::Sole().ProductWebsiteURL()); });
    on("actHelpOnlineHelp", [] { OpenAddress(TLocal::Sole().OnlineHelpURL()); });
    // As with the addresses above, a mail program that does not start leaves only a line in the
    // log.
    on("actHelpSendEmailToAuthor", [] {
        if (!TShellUtils::SendMailTo(TLocal::Sole().SupportEmail(), QString(), QString()))
            qCWarning(lcDesktop) << "No mail program took the address" << TLocal::Sole().SupportEmail();
    });
    on("actHelpAbout", [this] { TAboutForm::Execute(this); });
    on("actHelpForAndroid", [this] { TMobileVersionForm::Execute(this); });
    on("actHelpForIOS", [this] { TMobileVersionForm::Execute(this); });

    // The navigation pane.
    on("actNavBarShowMoreButtons", [this] { FNavBar->SetLargeButtonCount(FNavBar->LargeButtonCount() + 1); });
    // The count is held at 0 here. Its upper end is not tested at the click but in
    // CommandContext(), where CanShowMoreButtons turns false once the wide buttons reach the
    // number of visible groups.
    on("actNavBarShowFewerButtons",
       [this] { FNavBar->SetLargeButtonCount(std::max(0, FNavBar->LargeButtonCount() - 1)); });
    on("actNavBarOptions", [this] { ShowNavigationPaneOptions(); });

    // Catches a command that was added to the registry but not connected above. Commands with a
    // submenu are exempt, and a command with an empty handler counts as connected, which is why
    // the synchronisation items were given one. The gap is logged and the program goes on.
    for (int i = 0; i < FCommands->Count(); ++i) {
        const QAction* action = FCommands->Action(i);
        if (!action->menu() && !FHandledCommands.contains(action))
            qCCritical(lcDesktop) << "The command" << action->objectName() << "has no handler";
    }
}

// The navigator is asked for only while a page shows, and the cast gives null for one that does
// not implement IInfoNavigator. In both cases the command is dropped without a message.
void TMainForm::RunFolderCommand(const std::function<void(IInfoNavigator&)>& ACommand)
{
    if (auto* navigator = FCurrWorkPage ? dynamic_cast<IInfoNavigator*>(GetActiveNavigator()) : nullptr)
        ACommand(*navigator);
}

// Turns an arrow into one of the six Go To commands according to FCalendarViewKind. In the month
// view, next becomes actActionCalendarGotoNextMonth, which is step(0, 1); the work week moves by 7
// days like the full week.
void TMainForm::RunBoundCalendarCommand(bool ANext)
{
    const char* name = nullptr;
    switch (FCalendarViewKind) {
    case TCalendarViewKind::cvkDay:
    case TCalendarViewKind::cvkTimeGrid:
        name = ANext ? "actActionCalendarGotoNextDay" : "actActionCalendarGotoPreviousDay";
        break;
    case TCalendarViewKind::cvkWeek:
    case TCalendarViewKind::cvkWorkWeek:
        name = ANext ? "actActionCalendarGotoNextWeek" : "actActionCalendarGotoPreviousWeek";
        break;
    case TCalendarViewKind::cvkMonth:
        name = ANext ? "actActionCalendarGotoNextMonth" : "actActionCalendarGotoPreviousMonth";
        break;
    // The year view has no step, so the arrows do nothing there; returning also keeps the null
    // name from reaching the lookup below.
    case TCalendarViewKind::cvkYear: return;
    }
    // Triggering the command instead of calling the page keeps the stepping in one place. The
    // command states are then updated twice, once by the triggered command and once by the arrow.
    Action(QLatin1String(name))->trigger();
}

// --- the command states

void TMainForm::FillListPageContext(TInfoViewBaseForm& APage, TMainCommandContext& C) const
{
    // Replaces the provisional lkOther that FillPageContext() has put in. Later lines depend on
    // the kind, so it is set first; NetworkMode, needed at the end, must already have been filled
    // in by CommandContext().
    C.ListKind = ListKindOf(APage.GetInfoTypeID());
    C.RecycleBinMode = APage.IsShowDeletedInfos();
    C.SearchMode = APage.ShowingAdvancedFind();
    C.SelectedCount = APage.GetSelectedRecordCount();
    C.CanInsertInfo = APage.CanInsertInfo();
    C.CanOpenEditForms = APage.CanOpenEditForms();
    C.CanEditInfo = APage.CanEditInfo();
    C.CanDeleteInfo = APage.CanDeleteInfo();
    // Undelete shows exactly while the page lists deleted records; whether it can run is asked
    // separately on the next line.
    C.ShowUndeleteInfoAction = C.RecycleBinMode;
    C.CanUndeleteInfo = APage.CanUndeleteInfo();
    C.CanCopyInfoTo = APage.CanCopyInfoTo();
    C.CanSetInfoFolders = APage.CanSetInfoFolders();
    C.CanInsertChildInfo = APage.CanInsertChildInfo();
    C.CanInsertSameLevelInfo = APage.CanInsertSameLevelInfo();
    C.CanIndent = APage.CanIndent();
    C.CanOutdent = APage.CanOutdent();
    C.CanMoveUp = APage.CanMoveUp();
    C.CanMoveDown = APage.CanMoveDown();
    C.CanInsertAttachFile = APage.CanInsertAttachFile();
    C.ShowImportExportFileAction = APage.ShowImportExportFileAction();
    // The tree view is offered to tasks only, whatever the page itself might answer.
    C.TreeCapable = C.ListKind == TCommandListKind::lkTask;
    C.ViewType = int(APage.GetViewType());
    C.Sorted = APage.SortedItemCount() > 0;
    C.CardLayoutDirection = APage.GetCardLayoutDirection();
    // Including the records of subfolders makes sense only inside a real folder, which here means
    // a positive ID; 0 or a negative value turns the choice off.
    C.SubFoldersSelectable = APage.FolderID() > 0;
    // The focused record stands for the selection: the selection itself is read only when a command runs, since
    // reading it walks the list.
    const TInfoObject* focused = C.SelectedCount > 0 ? APage.FocusedInfoObject() : nullptr;
    // With nothing selected, focused is null and both answers are false, even if the list still
    // has a focused row. Attachments need exactly one selected record: with two selected,
    // FocusedHasAttachments is false although the focused one may have some.
    C.SelectedIsPrivate = focused && focused->IsPrivate();
    C.FocusedHasAttachments = C.SelectedCount == 1 && focused && focused->AttachmentFlag();
    // Two answers that only an event list can give. On other lists the fields keep the context's
    // initial values, as does the completed state below, which is filled for task lists.
    if (auto* events = dynamic_cast<TEventViewForm*>(&APage)) {
        C.RecurringEventSelected = events->HasSelectedRecurringEvent();
        C.CanEditSeries = events->CanEditSeries();
    }
    if (auto* tasks = dynamic_cast<TTaskViewForm*>(&APage))
        C.SelectedTaskCompleted = C.SelectedCount > 0 && tasks->GetState() == tsCompleted;
    C.SortedDescending = APage.SortByDirection(sdDescending);
    // A page without a view setting leaves these fields at their initial values. The const_cast is
    // there because the accessor is called on a pointer to const; what follows only reads, and has
    // to stay that way, since this runs at every update of the commands.
    if (const TViewSetting* setting = APage.ViewSetting()) {
        const TGeneralViewSetting& general = const_cast<TViewSetting*>(setting)->GeneralViewSettingObj();
        C.AllowToggleShowDetails = general.AllowToggleShowDetails();
        C.AllowToggleShowComment = general.AllowToggleShowComment();
        C.AllowSetShowDetailsFieldRange = general.AllowSetShowDetailsFieldRange();
        C.ShowDetails = general.ShowDetails();
        C.ShowComment = general.ShowComment();
        C.ShowDetailsAtLeft = general.ShowDetailsAtLeft();
        C.LocateFilter = general.LocateOrFilterType() == TLocateOrFilterType::loftFilter;
        C.ShowRecordsOfSubFolders = general.ShowRecordsOfSubFolders();
    }
    C.CommentFieldDisplayName = TStrUtils::StripHotkey(APage.GetInfoClass()->GetCommentFieldDisplayName());
    const QList<QPair<QString, TqxGridColumn*>> columns = APage.GetInfoListColumns();
    // The item's tag is the column's place in the page's list, not an identity of the column. The
    // Sort By handler reads the list again and uses the tag as an index, so both must come from
    // GetInfoListColumns() in the same order. Columns that are hidden or cannot be sorted still
    // get an entry, marked not visible, so the places do not shift.
    for (int i = 0; i < columns.size(); ++i) {
        const TqxGridColumn& column = *columns[i].second;
        C.SortByColumns.push_back({TStrUtils::StripHotkey(columns[i].first), i,
                                   APage.InfoListColumnIsVisible(column) && APage.InfoListColumnIsSortable(column),
                                   APage.SortByInfoListColumn(column)});
    }
    TStringList ranges;
    // The page returns the captions as strings and puts each range's number in the string's object
    // slot, as an integer dressed as a pointer. The cast below turns it back: a slot holding the
    // pointer value 3 gives range 3. The slot must not be followed or freed as an object.
    APage.GetShowInfoFieldRangeTypes(ranges);
    for (int i = 0; i < ranges.Count(); ++i) {
        const int range = int(reinterpret_cast<quintptr>(ranges.GetObject(i)));
        C.DetailFieldRanges.push_back({ranges.Get(i), range, true, APage.CurrShowInfoFieldRangeIs(range)});
    }
    C.InsertCaption = APage.GetInsertInfoCaption();
    C.ImportFromFileCaption = APage.GetImportFromFileCaption();
    C.ExportToFileCaption = APage.GetExportToFileCaption();
    // The assigned user is read for tasks in a network installation, with at least one record
    // selected. Elsewhere ModifierUserID keeps its initial value. UpdateListViewItems() compares
    // it with the user IDs to set the check in Assign To.
    if (C.ListKind == TCommandListKind::lkTask && C.NetworkMode && focused)
        C.ModifierUserID = focused->Modifier();
}

// Needs a current page: it uses the pointer without a test, and CommandContext() calls it only
// when there is one. General answers come first, and the page classes then refine or replace them,
// so the order of the blocks matters.
void TMainForm::FillPageContext(TMainCommandContext& AContext) const
{
    TWorkPageBaseForm* page = FCurrWorkPage;
    TWorkPageKind kind = TWorkPageKind::wpkInfo;
    int infoTypeID = TqxUtils::InvalidID;
    // The interface method is not const, hence the cast; it is used here just to read which page
    // shows.
    const_cast<TMainForm*>(this)->GetShownWorkPageKind(kind, infoTypeID);
    AContext.PageKind = kind;
    AContext.CalendarPage = page->IsCalendarWorkPage();
    // A first guess for pages of records. FillListPageContext() replaces it with the kind of the
    // record type, while an information page that is not a list page keeps lkOther.
    AContext.ListKind = page->IsInfoWorkPage() ? TCommandListKind::lkOther : TCommandListKind::lkNone;
    page->CanEdit(AContext.CanCut, AContext.CanCopy, AContext.CanPaste, AContext.CanDelete, AContext.CanSelectAll);
    AContext.CanFind = page->CanFind();
    AContext.CalendarCanDelete = AContext.CanDelete;
    // The window's remembered view stands in for pages that are not the calendar; the calendar's
    // own answer replaces it further down.
    AContext.CalendarView = FCalendarViewKind;
    AContext.CalendarViewAction = CurrCalendarViewAction() != nullptr;
    if (TInfoViewBaseForm* list = CurrListPage())
        FillListPageContext(*list, AContext);
    else if (auto* result = dynamic_cast<TGlobalSearchResultForm*>(page)) {
        AContext.SearchResultPage = true;
        AContext.SearchResultCanEdit = result->CanEditInfo();
    }
    if (TCalendarForm* calendar = CurrCalendarPage()) {
        AContext.CalendarView = calendar->CalendarViewKind();
        AContext.CanQuickGotoDay = calendar->CanQuickGotoNextDay();
        AContext.CanQuickGotoWeek = calendar->CanQuickGotoNextWeek();
        AContext.CanQuickGotoMonth = calendar->CanQuickGotoNextMonth();
    } else {
        // A page that counts as a calendar page without being a TCalendarForm gets all three steps
        // allowed, and other pages get none.
        AContext.CanQuickGotoDay = AContext.CanQuickGotoWeek = AContext.CanQuickGotoMonth = AContext.CalendarPage;
    }
}

// Gathers the answers the command states depend on, in one pass: the file and the login, the page,
// the active navigator, the file's options, then the window itself. It only reads. Parts that are
// missing, such as the page or the login user, leave their fields at the initial values, so
// ComputeMainCommandStates() gets a complete context even with no file open.
TMainCommandContext TMainForm::CommandContext() const
{
    TMainCommandContext context;
    context.FileOpen = FileIsOpen();
    if (context.FileOpen) {
        TKdDBFileBase& file = TKdDBFileBase::Sole();
        context.NetworkMode = file.NetworkMode();
        // A server counts as remote only in a network installation whose connection is not to the
        // local machine; a single-user file is therefore not remote, whatever the connection says.
        context.RemoteServer = context.NetworkMode && !file.ConnectedToLocalServer();
        // While a file is being opened several updates follow each other, so the answer read once
        // for the open is used if present, and the file is asked otherwise.
        context.LoginIsSYSDBA = FOpenLoginIsSYSDBA ? *FOpenLoginIsSYSDBA : file.LoginUserIsSYSDBA();
        context.SuperUser = TUserRights::CanAccessOtherUsersData();
        if (const TUser* user = TKdDataFileEnvironment::LoginUser())
            context.Rights = user->UserRightsRecord().Value();
    }
    // HasPage also demands an open file, so commands tied to a page stay off when a page is
    // showing without one. The page's answers below are filled in either way.
    context.HasPage = FCurrWorkPage && context.FileOpen;
    if (FCurrWorkPage)
        FillPageContext(context);
    // The group commands ask the active group's navigator.
    if (auto* navigator = context.HasPage
                              ? dynamic_cast<IInfoNavigator*>(const_cast<TMainForm*>(this)->GetActiveNavigator())
                              : nullptr) {
        // These stay at their initial values when the active navigator has no folders, so the
        // group commands follow from that without a separate flag.
        context.CanNewFolder = navigator->CanNewFolder();
        context.CanNewSubFolder = navigator->CanNewSubFolder();
        context.CanDeleteFolder = navigator->CanDeleteFolder();
        context.CanRenameFolder = navigator->CanRenameFolder();
        context.CanMoveFolderUp = navigator->CanMoveFolderUp();
        context.CanMoveFolderDown = navigator->CanMoveFolderDown();
        context.CanMoveFolderTo = navigator->CanMoveFolderTo();
        context.CanExpandAll = navigator->CanExpandAll();
        context.CanCollapseAll = navigator->CanCollapseAll();
        context.CanSortFolders = navigator->CanSortFolders();
        context.FoldersSortedByName = navigator->GetFolderSortKind() == TInfoFolderSortKind::ifskByName;
        context.ShowHiddenFolders = navigator->GetShowHiddenFolders();
        const int folder = navigator->GetSelectedFolderID();
        // The visibility is looked up only for a valid folder. With none selected the answer is
        // "not hidden", and the gateway is not called with an invalid ID.
        context.FolderHidden = !TqxUtils::IsInvalidID(folder) && !TFolderGateway::GetFolderVisible(folder);
    }
    if (const TGeneralFileOptions* general = context.FileOpen ? TGeneralFileOptions::Current() : nullptr) {
        context.HideOtherUsersPrivateData = general->HideOtherUsersPrivateData();
        context.HideOtherUsersTasks = general->HideOtherUsersTasks();
        context.HidePassword = general->HidePasswordInView();
        context.EditViewMode = general->InfoViewMode() == TInfoViewMode::ivmEdit;
        context.ShowDateNavigator = general->ShowCalendarDateNavigator();
        context.ShowTaskPad = general->ShowCalendarTaskPane();
        context.TaskPadViewKind = general->CalendarTaskPaneViewKind();
        context.TaskPadIncludeNoDueDate = general->ShowNoEndTimeTaskInCalendarTaskPane();
        context.TaskPadHideCompleted = general->HideCompletedTaskInCalendarTaskPane();
    }
    context.Minimized = MainFormIsMinimized();
    const TOptions& options = TOptions::Sole();
    context.ShowToolbar = options.ShowToolbar();
    context.ShowStatusBar = options.ShowStatusBar();
    context.HasLatestVersionAddress = !TLocal::Sole().LatestVerInfoFileURL().isEmpty();
    // With 3 wide buttons for 5 visible groups both commands can run; at 5 of 5 only Fewer can,
    // and at 0 only More. This is the bound that Show More Buttons itself relies on.
    context.CanShowMoreButtons = FNavBar->LargeButtonCount() < FNavBar->VisibleGroupCount();
    context.CanShowFewerButtons = FNavBar->LargeButtonCount() > 0;
    return context;
}

void TMainForm::UpdateCommandsForPage()
{
    if (FFinalized)
        return;
    // Reading the page's state may make the page report a change (a list restores its position after reading its
    // selection): that report is of what this update reads, so it neither re-enters nor asks for another one.
    if (FUpdatingCommands || FCommandUpdatesHeld)
        return;
    // The last update failed and its error was shown: the next one waits for a new page, file or selection, so
    // an error that every update meets is shown once, not at every focus change.
    if (FCommandUpdateFailed)
        return;
    // The flag is set before the page is asked anything and cleared by a scope guard, so it is
    // also reset when an error leaves the function. Without that, one failure would block further
    // updates for good.
    FUpdatingCommands = true;
    const auto done = qScopeGuard([this] { FUpdatingCommands = false; });
    try {
        ApplyCommandStates();
    } catch (...) {
        // The failure is remembered before the error is passed on to the caller. Later calls then
        // return early, until CommandStateChanged() clears the flag.
        FCommandUpdateFailed = true;
        throw;
    }
}

void TMainForm::ApplyCommandStates()
{
    // One context serves the whole update, so the commands, menus and captions below are set from
    // the same reading of the page. The states are applied first; what follows adjusts texts and
    // visibility on top of them and would be undone if it came earlier.
    const TMainCommandContext context = CommandContext();
    TMainCommandStates states;
    // The states are made anew, so the rights go into them whenever a file is open, with or without a page: what
    // the open's ApplyUserRights hid stays hidden.
    ComputeMainCommandStates(context, states, context.FileOpen);
    FCommands->Apply(states, FocusShortCuts());
    QAction* newInfo = Action(QStringLiteral("actActionNewInfo"));
    QAction* insert = Action(QStringLiteral("actActionInfoInsert"));
    // On a page that is not a record list, New is named after the type it would make, for instance
    // an event on the calendar. List pages give their own caption, which UpdateListViewItems()
    // sets further down.
    if (FCurrWorkPage && !FCurrWorkPage->IsInfoWorkPage()) {
        TWorkPageKindInfoDynArray infos;
        GetWorkPageKindInfos(infos);
        const int infoTypeID = CurrInfoTypeID();
        // "New Event": the record type's name, not the page's.
        for (const TWorkPageKindInfo& info : infos)
            if (info.WorkPageKind == TWorkPageKind::wpkInfo && info.InfoTypeID == infoTypeID) {
                // The type's own name is preferred. When the class information is of another kind,
                // the cast gives null and the caption of the type's page serves instead.
                const auto* infoClass = dynamic_cast<const TInfoObjectMeta*>(info.InfoClass);
                newInfo->setText(
                    TKdRSStore::Sole().Fmt(QStringLiteral("InsertInfoCaptionFmt"),
                                           {infoClass ? infoClass->InfoTypeName() : info.WorkPageCaption}));
            }
        // A list page named Insert after its record type; elsewhere it is Insert again.
        insert->setText(
            QString::fromLatin1(MainCommandInfos()[size_t(MainCommandIndex(insert->objectName()))].Caption));
    }
    UpdateListViewItems(context);
    // The diary's view switch shows while the diary group's navigator offers it.
    if (auto* diary = dynamic_cast<IDiaryNavigator*>(FNavBar->ActiveGroup() ? GetActiveNavigator() : nullptr)) {
        // The number of the view kind is compared with the values in the table, 0 for the date
        // view and 1 for the folder view, so the two have to stay in step. This block only shows
        // the commands and sets their checks; it does not hide them.
        const int kind = int(diary->GetDiaryViewKind());
        for (const auto& [name, value] :
             {std::pair{"actViewDiaryDateView", 0}, std::pair{"actViewDiaryFolderView", 1}}) {
            Action(QLatin1String(name))->setVisible(true);
            Action(QLatin1String(name))->setChecked(kind == value);
        }
    }
    // The record popup's last items (Access, Assign To) belong to the network installation, and so does the
    // separator between them and the quick actions.
    if (QAction* separator = FRecordPopup->findChild<QAction*>(QStringLiteral("miQuickActions")))
        separator->setVisible(context.NetworkMode);
    // The box shows exactly with its button.
    ShowLocateBox(Action(QStringLiteral("actEditInfoLocateOrFilter"))->isVisible());
    // Last, so that the status bar is filled after the commands and menus have settled.
    UpdateStatusBar();
}

void TMainForm::ShowLocateBox(bool AVisible)
{
    // Becoming editable happens once, at the first time the box is shown, and later calls only
    // switch the visibility.
    if (AVisible && !FLocateBox->isEditable()) {
        // Its line edit is made only now, with no text yet: nothing is located. The screen reader names the edit
        // after its box, as it names the window's controls when it shows.
        const QSignalBlocker blocker(FLocateBox);
        FLocateBox->setEditable(true);
        // Without NoInsert, pressing Enter would add the typed text to the box's own list. Index
        // -1 then leaves no entry selected, so the new line edit starts without text.
        FLocateBox->setInsertPolicy(QComboBox::NoInsert);
        FLocateBox->setCurrentIndex(-1);
        TqxAccessibility::NameControls(FLocateBox);
    }
    // A widget in a QToolBar is shown and hidden through the action that holds it; hiding the
    // widget directly would not be lasting, as the toolbar's layout decides.
    FLocateBoxAction->setVisible(AVisible);
}

QList<QKeySequence> TMainForm::FocusShortCuts() const
{
    // The shortcuts of the focused control's own commands (the task pad's New Task on Ctrl+N): there they are the
    // live ones, and the window's commands of the same keys carry none.
    QList<QKeySequence> keys;
    QWidget* focus = QApplication::focusWidget();
    // Nothing is collected unless the focus is on a control inside the current page.
    // isAncestorOf() is false for the page itself, so a page that has the focus directly also
    // gives an empty list, and the window keeps its shortcuts.
    if (!focus || !FCurrWorkPage || !FCurrWorkPage->isAncestorOf(focus))
        return keys;
    // Goes from the focused control up to and including the page, and stops there, so that the
    // window's own actions are not taken for the control's. A shortcut counts if its action is
    // visible, enabled and works for the widget and its children, because only such a one would
    // answer the key from a focused child.
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        for (const QAction* action : widget->actions())
            if (!action->shortcut().isEmpty() && action->isVisible() && action->isEnabled() &&
                action->shortcutContext() == Qt::WidgetWithChildrenShortcut)
                keys << action->shortcut();
        if (widget == FCurrWorkPage)
            break;
    }
    return keys;
}

void TMainForm::UpdateListViewItems(const TMainCommandContext& AContext)
{
    // Null when no page shows, when it is not a list page, or when no file is open. The steps
    // below then hide the items made at run time and leave the page's captions alone.
    TInfoViewBaseForm* list = AContext.HasPage ? CurrListPage() : nullptr;
    // Replaces the run-time items of one menu: those carrying the DynamicItem mark go, and new
    // ones are made from AItems. The menu's fixed entries have no mark and stay. ARun receives the
    // list page that is current at the click and the item's tag.
    const auto rebuild = [this](QMenu* AMenu, QAction* ABefore, const char* AName,
                                const std::vector<TDynamicCommandItem>& AItems, bool AVisible,
                                const std::function<void(TInfoViewBaseForm&, int)>& ARun) {
        for (QAction* item : AMenu->actions())
            if (item->property("DynamicItem").toBool()) {
                AMenu->removeAction(item);
                // Deleted later and not at once, because the rebuild can be started by one of
                // these very items: its handler ends in UpdateCommandsForPage(), which comes back
                // here while the item is still sending its signal.
                item->deleteLater();
            }
        for (const TDynamicCommandItem& info : AItems) {
            auto* item = new QAction(info.Caption, AMenu);
            // The tag makes the name unique within its menu: a column with tag 2 is called
            // "actViewInfoSortByColumn2".
            item->setObjectName(QLatin1String(AName) + QString::number(info.Tag));
            item->setProperty("DynamicItem", true);
            item->setCheckable(true);
            item->setChecked(info.Checked);
            item->setVisible(AVisible && info.Visible);
            AMenu->insertAction(ABefore, item);
            // Copied out because info refers to an entry of the context, which is gone by the time
            // the item is clicked.
            const int tag = info.Tag;
            connect(item, &QAction::triggered, this, [this, tag, ARun] {
                Application::Guarded([this, tag, &ARun] {
                    if (TInfoViewBaseForm* page = CurrListPage())
                        ARun(*page, tag);
                    UpdateCommandsForPage();
                });
            });
        }
    };
    QMenu* sortBy = FCommands->SubMenu(QStringLiteral("actViewInfoSortBy"));
    // A Sort By column by its place in the page's column list.
    rebuild(sortBy, sortBy->actions().value(0), "actViewInfoSortByColumn", AContext.SortByColumns, list,
            [](TInfoViewBaseForm& APage, int AIndex) {
                // The columns are read anew at the click, and the index is checked against them,
                // since the page or its columns may have changed after the menu was built. A place
                // that no longer exists is ignored.
                const QList<QPair<QString, TqxGridColumn*>> columns = APage.GetInfoListColumns();
                if (AIndex >= 0 && AIndex < columns.size())
                    APage.SortBy(*columns[AIndex].second);
            });
    // A detail field range by its value, in the View menu's Details and in the details pane's popup.
    for (QMenu* details : {FCommands->SubMenu(QStringLiteral("actViewInfoDetails")), FDetailsPopup}) {
        // The same ranges go into two menus, so an item's name is unique within its menu but not
        // across the window. Passing no position puts the items at the menu's end.
        rebuild(details, nullptr, "actViewInfoDetailsFields", AContext.DetailFieldRanges,
                list && AContext.AllowSetShowDetailsFieldRange,
                [](TInfoViewBaseForm& APage, int ARange) { APage.SetShowDetailsFieldRange(ARange); });
        if (QAction* separator = details->findChild<QAction*>(QStringLiteral("miDetailsFields")))
            separator->setVisible(list && AContext.AllowSetShowDetailsFieldRange &&
                                  !AContext.DetailFieldRanges.empty());
    }

    // The user items are made elsewhere and kept between updates; only their checks are set here,
    // by comparing the ID stored in each item with the user of the focused task.
    QMenu* assignTo = FCommands->SubMenu(QStringLiteral("actEditInfoModifier"));
    for (QAction* item : assignTo->actions())
        item->setChecked(item->data().toInt() == AContext.ModifierUserID);
    // The page names its insert and its file commands.
    if (list) {
        // Insert and New share one caption on a list page. An empty caption means the page has no
        // name of its own for the command, and the text it had is kept.
        for (const auto& [name, caption] : {std::pair{"actActionInfoInsert", &AContext.InsertCaption},
                                            std::pair{"actActionNewInfo", &AContext.InsertCaption},
                                            std::pair{"actActionInfoImportFromFile", &AContext.ImportFromFileCaption},
                                            std::pair{"actActionInfoExportToFile", &AContext.ExportToFileCaption}})
            if (!caption->isEmpty())
                Action(QLatin1String(name))->setText(*caption);
    }
    // The comment is named as the record type names it.
    if (list && !AContext.CommentFieldDisplayName.isEmpty()) {
        FCommands->SubMenu(QStringLiteral("actViewInfoComment"))->setTitle(AContext.CommentFieldDisplayName);
        Action(QStringLiteral("actViewInfoCommentShow"))
            ->setText(TKdRSStore::Sole().Fmt(QStringLiteral("ShowFmt"), {AContext.CommentFieldDisplayName}));
    }
    // The button reads as what it does; the box starts empty on every page it shows on.
    Action(QStringLiteral("actEditInfoLocateOrFilter"))
        ->setText(Action(QLatin1String(AContext.LocateFilter ? "actEditInfoFilter" : "actEditInfoLocate"))->text());
    // The box is cleared when the page differs from the one it was last cleared for, so text typed
    // on a page survives the many updates that happen while the page stays. FLocatePage is a
    // QPointer: it becomes null when its page is destroyed, so a new page at the same address is
    // still seen as new.
    if (FLocatePage != FCurrWorkPage) {
        FLocatePage = FCurrWorkPage;
        // Signals are blocked so that emptying the box is not taken for the user's input. The
        // index and the text are reset separately, as an editable box can hold text that belongs
        // to none of its entries.
        const QSignalBlocker blocker(FLocateBox);
        FLocateBox->setCurrentIndex(-1);
        FLocateBox->clearEditText();
    }
}

void TMainForm::PlaceRecordPopupEditCommands()
{
    const QList<QAction*> edits = {Action(QStringLiteral("actEditInfoEdit")),
                                   Action(QStringLiteral("actEditEventEditSeries")),
                                   Action(QStringLiteral("actEditEventEditThisOccurence"))};
    // The three commands are taken out before the first entry is looked up below. Otherwise that
    // entry could be one of the three, and they would be inserted before an action that is itself
    // being moved.
    for (QAction* item : edits)
        FRecordPopup->removeAction(item);
    // What the user can open comes first; otherwise the commands wait just above Delete.
    QAction* before =
        edits.first()->isEnabled() ? FRecordPopup->actions().value(0) : Action(QStringLiteral("actEditInfoDelete"));
    FRecordPopup->insertActions(before, edits);
}

void TMainForm::EnsureAssignToMenu()
{
    // The user list is read only when it is pending, so calling this at each showing of the menu
    // costs one query per open at most. The file may have been closed in the meantime, hence the
    // last test.
    if (!FAssignToMenuPending || FFinalized || !FileIsOpen())
        return;
    UpdateAssignToMenu();
    // The new items have no checks yet; this update sets the one for the focused task's user.
    UpdateCommandsForPage();
}

void TMainForm::UpdateAssignToMenu()
{
    // Cleared at the start, also when no file is open, so a direct call from RefreshAll() settles
    // a pending request too.
    FAssignToMenuPending = false;
    QMenu* menu = FCommands->SubMenu(QStringLiteral("actEditInfoModifier"));
    menu->clear();
    if (!FileIsOpen())
        return;
    // DisplayName exists for the order alone: it is the full name in capitals, or the login name
    // in capitals where there is no full name, so that case does not affect the sorting. "Ann Lee"
    // sorts as "ANN LEE" but is shown as written.
    IDataSetSourcePtr users = TUserGateway::FindActiveUsers(
        dstReader,
        QStringLiteral(
            "C_ID,C_Name,C_FullName,IIF(CHAR_LENGTH(C_FullName)>0,UPPER(C_FullName),UPPER(C_Name)) as DisplayName"),
        QStringLiteral("DisplayName"));
    for (; !users->Eof(); users->Next()) {
        const QString fullName = users->FieldByName(QStringLiteral("C_FullName")).AsString().trimmed();
        const int id = users->FieldByName(QStringLiteral("C_ID")).AsInteger();
        QAction* item =
            menu->addAction(fullName.isEmpty() ? users->FieldByName(QStringLiteral("C_Name")).AsString() : fullName);
        item->setCheckable(true);
        // UpdateListViewItems() reads this ID back to decide which user is checked.
        item->setData(id);
        item->setObjectName(QStringLiteral("actEditInfoModifierUser%1").arg(id));
        connect(item, &QAction::triggered, this, [this, id] {
            Application::Guarded([this, id] {
                // The right to edit is asked again at the click. The command update afterwards
                // also runs when nothing was assigned, because clicking a checkable item flips its
                // check, and the check has to return to the task's real user.
                if (TInfoViewBaseForm* list = CurrListPage(); list && list->CanEditInfo())
                    list->SetInfoModifier(id);
                UpdateCommandsForPage();
            });
        });
    }
}

void TMainForm::LocateOrFilter(bool AFilter)
{
    TInfoViewBaseForm* list = CurrListPage();
    if (!list)
        return;
    const TLocateOrFilterType type = AFilter ? TLocateOrFilterType::loftFilter : TLocateOrFilterType::loftLocate;
    // The choice is stored before the list acts, so the button's caption and its next click follow
    // it. A page without a view setting still locates or filters; the choice is then just not
    // kept.
    if (TViewSetting* setting = list->ViewSetting())
        setting->GeneralViewSettingObj().SetLocateOrFilterType(type);
    list->LocateOrFilter(type, FLocateBox->currentText());
}

void TMainForm::CancelLocateOrFilter()
{
    {
        // The block ends before the list is called, so the box sends its signals again from there
        // on. LocateOrFilter() then reads the emptied box and passes an empty text in the mode
        // that was in force.
        const QSignalBlocker blocker(FLocateBox);
        FLocateBox->setCurrentIndex(-1);
        FLocateBox->clearEditText();
    }
    LocateOrFilter(CommandContext().LocateFilter);
}

// --- the record menus

TGetSelectedInfoObjectsFunc TMainForm::SelectedRecordsFunc()
{
    // The menus keep this function and call it when they act, so it describes the selection of
    // that moment and of the page then showing. Without a list page ASelection is left as it came.
    return [this](TInfoObjectSelection& ASelection, bool ACheckDeleted) {
        TInfoViewBaseForm* list = CurrListPage();
        if (!list)
            return;
        // Runs before the selection is read, so records that another user has deleted are dealt
        // with before their IDs are handed out.
        if (ACheckDeleted)
            list->CheckIfSelectedRecordsDeletedByOtherUser();
        ASelection.InfoClass = list->GetInfoClass();
        // When just the focused record is selected, its loaded object is passed and need not be
        // read again. With more, only the IDs are handed over: three selected records give skIDs
        // with three numbers. Receivers must look at Kind before using Objects or IDs.
        if (TInfoObject* focused = list->SelectedFocusedRecordOnly() ? list->FocusedInfoObject() : nullptr) {
            ASelection.Kind = TInfoObjectSelection::skObjects;
            ASelection.Objects = {focused};
        } else {
            ASelection.Kind = TInfoObjectSelection::skIDs;
            ASelection.IDs = list->GetSelectedRecordIDs();
        }
    };
}

TExecuteCaller TMainForm::BatchModifyFunc()
{
    // Task pages wrap the change in their own batch; on other pages the procedure runs as it is.
    // In both cases it is called through here, so the menus need not know the page.
    return [this](const std::function<void()>& AProc) {
        if (auto* tasks = dynamic_cast<TTaskViewForm*>(FCurrWorkPage))
            tasks->DoBatchModifyRecords(AProc);
        else
            AProc();
    };
}

void TMainForm::CreateRecordMenuManagers()
{
    // The old label menus go at once, since their entries come from the file open before. The
    // attachment menu is replaced right away, because it reads nothing of the file yet: it is
    // given a function that finds the single selected record when needed.
    FEventLabelMenuManager.reset();
    FTaskLabelMenuManager.reset();
    FAttachmentMenuManager = std::make_unique<TAttachmentMenuManager>(
        QList<QMenu*>{FCommands->SubMenu(QStringLiteral("actActionInfoViewAttachment"))},
        [this]() -> TDomainObject* { return SingleSelectedRecord(CurrListPage()); });
    // The label menus read the file's labels: after the window has painted, or when one of them first shows.
    FLabelMenusPending = true;
    // The delayed call and the first showing of a label menu both lead to EnsureLabelMenus();
    // whichever comes first does the work, and the other finds nothing pending.
    Application::AfterNextPaint(this, [this] { EnsureLabelMenus(); });
}

void TMainForm::EnsureLabelMenus()
{
    // The file may have been closed, or the window finalized, between the request and the delayed
    // call, and then there are no labels to read.
    if (!FLabelMenusPending || FFinalized || !FileIsOpen())
        return;
    // Cleared before the menus are made, so a call that arrives while the labels are being read
    // does not make them twice.
    FLabelMenusPending = false;
    FEventLabelMenuManager = TLabelMenuManager::CreateForSetLabel<TEventLabelMenuManager>(
        {FCommands->SubMenu(QStringLiteral("actEditEventLabel"))}, SelectedRecordsFunc(), true, BatchModifyFunc());
    FTaskLabelMenuManager = TLabelMenuManager::CreateForSetLabel<TTaskLabelMenuManager>(
        {FCommands->SubMenu(QStringLiteral("actEditTaskLabel"))}, SelectedRecordsFunc(), true, BatchModifyFunc());
}

void TMainForm::UpdateQuickActions()
{
    // The same record feeds both menus. It is null unless exactly one record is selected, and the
    // builder is called all the same, so that it also learns when there is no record. A menu that
    // does not exist or has no separator is passed over.
    TInfoObject* record = SingleSelectedRecord(CurrListPage());
    for (QMenu* menu : {FRecordPopup, findChild<QMenu*>(QStringLiteral("miActions"))})
        if (QAction* separator = menu ? menu->findChild<QAction*>(QStringLiteral("miQuickActions")) : nullptr)
            TInfoActionsBuilder::BuildInfoActions(record, *menu, separator, this);
}

// --- help, reminders, tools

void TMainForm::ShowCurrentHelp()
{
    // These starting values are not used for the topic when there is no page: the topic is then
    // empty, and an empty topic, also one for a page without help of its own, opens the default
    // topic.
    TWorkPageKind kind = TWorkPageKind::wpkCalendar;
    int infoTypeID = TqxUtils::InvalidID;
    if (FCurrWorkPage)
        GetShownWorkPageKind(kind, infoTypeID);
    const QString topic = FCurrWorkPage ? THelpManager::GetHelpTopic(kind, infoTypeID) : QString();
    THelpManager::ShowHelp(topic.isEmpty() ? THelpManager::GetDefaultHelpTopic() : topic);
}

void TMainForm::ShowRemindersWindow()
{
    if (!FReminderForm)
        return;
    // show() would leave a minimized window minimized, so that case needs showNormal(). Raising
    // and activating afterwards brings forward a window that was already open behind others.
    if (FReminderForm->isMinimized())
        FReminderForm->showNormal();
    else
        FReminderForm->show();
    FReminderForm->raise();
    FReminderForm->activateWindow();
}

void TMainForm::ShowPasswordGenerator()
{
    TOptions& options = TOptions::Sole();
    // The dialog works on a copy, which is stored after it closes whatever way it was closed; what
    // is kept is therefore decided by what Execute() writes into the copy.
    TqxPasswordGeneratorOptions generator = options.PasswordGeneratorOptions();
    TqxPasswordGeneratorForm::Execute(generator, this);
    options.SetPasswordGeneratorOptions(generator);
}

void TMainForm::ExecuteCustomFields()
{
    // Asked before the dialog opens, because a change will close the editors and discard the
    // pages, and what they hold must be settled by then.
    if (!CanCloseCurrentFile())
        return;
    if (!TCustomFieldManagerForm::Execute(this, CurrInfoTypeID()))
        return;
    // The fields changed: every page and editor is made again over the new structure.
    TWorkPageKind kind = TWorkPageKind::wpkCalendar;
    int infoTypeID = TqxUtils::InvalidID;
    // Which page was showing must be read now; after the page is released below there is nothing
    // left to ask.
    GetShownWorkPageKind(kind, infoTypeID);
    // The order matters: editors close first, then the current page is released and both page
    // pointers are cleared, and only then are the factories freed. Clearing the pointers keeps the
    // window from using a page that went with its factory.
    TEditInfoFormRegistry::Sole().CloseAll();
    FWorkPageFactory->ReleaseWorkPage(FCurrWorkPage);
    FCurrWorkPage = nullptr;
    FLastWorkPage = nullptr;
    FreeFactories();
    NewFactories();
    // The connection learns of the new structure before the page is made again, so the new page's
    // first reading already sees the changed fields.
    if (TqxConnectionBase* conn = TKdDBFileBase::Sole().Conn())
        conn->SchemaChanged();
    ShowWorkPageByKind(kind, infoTypeID);
}

void TMainForm::ShowSearchPage(bool AGlobal)
{
    // The commands are check items; their checks follow the page, not the click.
    const bool onSearchResult = dynamic_cast<TGlobalSearchResultForm*>(FCurrWorkPage) != nullptr;
    // Read to tell a search page of one type from a list page: both can have the same record type
    // but differ in kind.
    TWorkPageKind kind = TWorkPageKind::wpkInfo;
    int infoTypeID = TqxUtils::InvalidID;
    GetShownWorkPageKind(kind, infoTypeID);
    // Global Search asks for the search page with no record type, meaning every type. The plain
    // search switches back and forth: from the task list it opens the search for type 3, and from
    // there it returns to the list of type 3. While the global result page shows, both commands
    // leave the page as it is.
    if (AGlobal) {
        if (!onSearchResult)
            ShowWorkPageByKind(TWorkPageKind::wpkAdvancedFind, TqxUtils::InvalidID);
    } else if (!onSearchResult) {
        if (kind == TWorkPageKind::wpkAdvancedFind && infoTypeID != TqxUtils::InvalidID)
            ShowWorkPageByKind(TWorkPageKind::wpkInfo, infoTypeID);
        else
            ShowWorkPageByKind(TWorkPageKind::wpkAdvancedFind, CurrInfoTypeID());
    }
}

void TMainForm::EmptyRecycleBin()
{
    if (!TMsgBoxUtils::ShowYesNo(
            QStringLiteral("Are you sure you want to empty all deleted information in the recycle bin?"), mbrNo, this))
        return;
    TRecycleBinManager::EmptyAllDeletedInfos();
    // The page may be showing the recycle bin, whose records are now gone, so it is read again.
    RefreshCurrentPage();
}

void TMainForm::RefreshAll()
{
    // The user list is rebuilt at once and not left pending, so new users appear with the refresh.
    UpdateAssignToMenu();
    TEditInfoFormRegistry::Sole().Refresh();
    TWorkPageBaseForm* page = GetCurrWorkPage();
    page->DoBeforeRefreshView();
    if (IWorkPageNavigator* navigator = FNavBar->ActiveGroup() ? GetActiveNavigator() : nullptr)
        navigator->Refresh();
    // The navigator's refresh may have switched to another page. The page held here is then no
    // longer the current one and is left alone.
    if (page == FCurrWorkPage)
        page->RefreshView();
}

void TMainForm::RefreshCurrentPage()
{
    TWorkPageBaseForm* page = GetCurrWorkPage();
    page->DoBeforeRefreshView();
    // Compared again because the preparation may itself have led to another page; refreshing the
    // old one would be wasted work.
    if (page == FCurrWorkPage)
        page->RefreshView();
}

void TMainForm::SetDiaryViewKind(TDiaryViewKind AKind)
{
    // Does nothing unless the active group's navigator is the diary's.
    if (auto* diary = dynamic_cast<IDiaryNavigator*>(GetActiveNavigator()))
        diary->SetDiaryViewKind(AKind);
}

// The context is read afresh, so the rights apply to the login and page of this moment and not to
// those of the last command update.
void TMainForm::ApplyUserRights(bool ACheckFirst) { FCommands->ApplyUserRights(CommandContext(), ACheckFirst); }

// --- printing, import, export, synchronisation

void TMainForm::PrintCommand(THtmlPrintSystem::TCommand ACommand)
{
    // A rich-text editor with the focus prints its own text.
    if (auto* text = qobject_cast<QTextEdit*>(QApplication::focusWidget()); text && text->isVisible()) {
        QPrinter printer;
        if (ACommand == THtmlPrintSystem::cmdPageSetup) {
            QPageSetupDialog(&printer, this).exec();
        } else if (ACommand == THtmlPrintSystem::cmdPrintPreview) {
            QPrintPreviewDialog preview(&printer, this);
            // The preview asks for its pages through this signal, again whenever it has to redraw
            // them, so the document is printed to the printer the preview hands over and not to
            // the local one directly.
            connect(&preview, &QPrintPreviewDialog::paintRequested, text,
                    [text](QPrinter* APrinter) { text->document()->print(APrinter); });
            preview.exec();
        } else if (QPrintDialog(&printer, this).exec() == QDialog::Accepted) {
            text->document()->print(&printer);
        }
        return;
    }
    // True means the request has been dealt with, also when the user cancelled the report; the
    // page's control must not be printed after that.
    if (PrintReport(ACommand))
        return;
    // The scheduler prints itself through the component printing.
    TWorkPageBaseForm* page = GetCurrWorkPage();
    // The page may return null, or an object that is not a widget; both lead past this block. The
    // argument tells the page whether a preview is wanted, so it can choose what to offer.
    if (auto* component =
            qobject_cast<QWidget*>(page->GetComponentToPrint(ACommand == THtmlPrintSystem::cmdPrintPreview))) {
        switch (ACommand) {
        case THtmlPrintSystem::cmdPageSetup: TKdDxPS::PageSetup(component); break;
        case THtmlPrintSystem::cmdPrintPreview: TKdDxPS::PrintPreview(component); break;
        default: TKdDxPS::Print(component); break;
        }
        return;
    }
    // Nothing to print: the page setup still serves the reports.
    if (ACommand == THtmlPrintSystem::cmdPageSetup)
        HtmlPrintSystem()->PageSetup();
}

bool TMainForm::PrintReport(THtmlPrintSystem::TCommand ACommand)
{
    TCalendarForm* calendar = CurrCalendarPage();
    // The calendar prints its scheduler itself unless the task pad has the focus; then the task
    // report is meant. Without a page there is no report either, and false lets the caller go on.
    if (!FCurrWorkPage || (calendar && !calendar->TaskPadIsFocused()))
        return false;
    THtmlPrintSystem* printSystem = HtmlPrintSystem();
    // The page setup applies to the print system as a whole, so it needs no record data and comes
    // before the report is prepared.
    if (ACommand == THtmlPrintSystem::cmdPageSetup) {
        printSystem->PageSetup();
        return true;
    }
    const bool print = ACommand == THtmlPrintSystem::cmdPrint;
    TReportContext context;
    // When the context cannot be built, true is returned although nothing was printed: the page is
    // one of reports, and the caller is not to fall back to printing a control.
    if (!BuildReportContext(FCurrWorkPage, CurrInfoTypeID(),
                            print ? TReportContextMode::rcmPrint : TReportContextMode::rcmPrintPreview, context,
                            dynamic_cast<IInfoNavigator*>(GetActiveNavigator())))
        return true;
    const QString file =
        TReportBuilderForm::Execute(printSystem, context.InfoTypeID, context.Title, context.FolderID, context.DataSet,
                                    context.GridViewSetting, context.SelectedRecordIDs, this);
    // An empty name means the dialog produced no report, for instance because it was cancelled.
    // This too counts as dealt with.
    if (file.isEmpty())
        return true;
    if (print)
        printSystem->Print(file);
    else
        printSystem->PrintPreview(file);
    return true;
}

void TMainForm::ImportRecords()
{
    TWorkPageBaseForm* page = FCurrWorkPage;
    // Unsaved input on the page is stored first, so that the refresh after the import does not
    // lose it.
    if (page)
        page->SafeSaveData();
    TInfoViewBaseForm* list = CurrListPage();
    int infoTypeID = CurrInfoTypeID();
    int folderID = TqxUtils::InvalidID;
    if (list) {
        // The folder the user selected in the navigation pane is preferred, and the page's own
        // folder serves when there is no navigator with folders. On pages that are not lists the
        // folder stays invalid.
        auto* navigator = dynamic_cast<IInfoNavigator*>(GetActiveNavigator());
        folderID = navigator ? navigator->GetSelectedFolderID() : list->FolderID();
    }
    if (!TImportForm::Execute(infoTypeID, folderID, this))
        return;
    // An import of events or tasks: the Calendar page reloads when shown, a list page of the imported type
    // refreshes, and so do the cached Today and Calendar pages and the reminders.
    TCalendarForm* calendar = CurrCalendarPage();
    if (calendar)
        calendar->Reload();
    // The pages are collected first and refreshed together afterwards, so that a page found in two
    // ways is reloaded once. The calendar is left out when it is the current page, since Reload()
    // has already read it.
    QList<TWorkPageBaseForm*> refresh;
    if (list && list->InfoTypeID() == infoTypeID)
        refresh << list;
    // The factory gives null for a page that has not been made yet; such a page will read the new
    // records when it is created.
    for (TWorkPageBaseForm* cached : {FWorkPageFactory->GetTodayPage(), FWorkPageFactory->GetCalendarPage()})
        if (cached && cached != calendar && !refresh.contains(cached))
            refresh << cached;
    for (TWorkPageBaseForm* refreshed : refresh)
        refreshed->RefreshView();
    RefreshReminders();
}

void TMainForm::ExportRecords()
{
    // Saved first, so the export contains what was just typed.
    if (FCurrWorkPage)
        FCurrWorkPage->SafeSaveData();
    TReportContext context;
    // A null page is passed on as it is; when the context cannot be built, the export ends here
    // without opening its dialog.
    if (!BuildReportContext(FCurrWorkPage, CurrInfoTypeID(), TReportContextMode::rcmExport, context,
                            dynamic_cast<IInfoNavigator*>(GetActiveNavigator())))
        return;
    TExportForm::Execute(context.InfoTypeID, context.Title, context.FolderID, context.DataSet, context.GridViewSetting,
                         context.SelectedRecordIDs, this);
}

void TMainForm::ImportHolidays()
{
    // Set by the dialog when imported holidays carry reminders, so the reminder engine is left in
    // peace when none do.
    bool reminders = false;
    if (!TImportHolidaysForm::Execute(reminders, this))
        return;
    // Holidays land as events: the page shown takes them in, and the reminder engine when reminders came with
    // them.
    if (TCalendarForm* calendar = CurrCalendarPage())
        calendar->Reload();
    else if (FCurrWorkPage && (FCurrWorkPage->IsCalendarWorkPage() || CurrCalendarViewAction() ||
                               (CurrListPage() && CurrListPage()->InfoTypeID() == EventInfoTypeID)))
        FCurrWorkPage->RefreshView();
    // Pages that were made earlier but are not showing hold old events, so they are refreshed too;
    // the current page has been dealt with above and is skipped.
    for (TWorkPageBaseForm* cached : {FWorkPageFactory->GetTodayPage(), FWorkPageFactory->GetCalendarPage()})
        if (cached && cached != FCurrWorkPage)
            cached->RefreshView();
    if (reminders)
        RefreshReminders();
}

void TMainForm::Synchronize()
{
    // Saving comes before the question whether the file may be left, so input on the page does not
    // stand in the way of it. The dialog opens only after both.
    if (FCurrWorkPage)
        FCurrWorkPage->SafeSaveData();
    if (!CanCloseCurrentFile())
        return;
    if (!TSynchronizeForm::Execute(this))
        return;
    // Synchronisation changes records anywhere in the file: the page, the navigators and the reminders follow.
    if (FCurrWorkPage)
        FCurrWorkPage->RefreshView();
    // The navigators keep their own folder lists, which the page's refresh does not touch.
    if (FNavigatorFactory)
        FNavigatorFactory->RefreshAllNavigators();
    RefreshReminders();
}

void TMainForm::CheckForUpdates()
{
    // If the prompt of an earlier check is still open, it is brought forward and no second check
    // is started.
    if (THasNewSoftVersionPromptForm* prompt = THasNewSoftVersionPromptForm::Current()) {
        prompt->show();
        prompt->raise();
        prompt->activateWindow();
        return;
    }
    TCheckForSoftUpdates::ExecuteCheck(TLocal::Sole().LatestVerInfoFileURL());
}

void TMainForm::NewRecordRelatedToContacts(TInfoViewBaseForm& AContacts, int AInfoTypeID)
{
    // Runs before the IDs are read, so that the new record is not related to contacts another user
    // has deleted.
    AContacts.CheckIfSelectedRecordsDeletedByOtherUser();
    const TInfoClass contactClass = AContacts.GetInfoClass();
    // IDs and names are gathered here and copied into the function below, so preparing the new
    // record needs neither the contact page nor its selection any more.
    QList<QPair<int, QString>> contacts;
    for (const int id : AContacts.GetSelectedRecordIDs())
        contacts.append({id, contactClass->GetDomainObjectDisplayName(id)});
    TEditInfoBaseForm::ExecuteForNew(
        this, TInfoTypeMgr::GetInfoClass(AInfoTypeID),
        [contacts](TEditInfoBaseForm&, TInfoObject& ARecord) {
            for (const auto& [id, name] : contacts)
                ARecord.Contacts().Add(id, name);
        },
        TqxUtils::InvalidID);
}

void TMainForm::CommandStateChanged()
{
    // Reading the page during an update can itself report a change. Such a report must not clear
    // the failure, or an error met at each update would be shown over and over.
    if (!FUpdatingCommands)
        FCommandUpdateFailed = false;
}

THtmlPrintSystem* TMainForm::HtmlPrintSystem()
{
    // Made at the first request and then kept. The window is its parent and deletes it with its
    // other children, so callers must not.
    if (!FHtmlPrintSystem)
        FHtmlPrintSystem = new THtmlPrintSystem(this);
    return FHtmlPrintSystem;
}
