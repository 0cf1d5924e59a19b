/*
 * Builds the status window and its tray icon, and connects both to the cycle object that does the
 * network and server work. The cycle's signals drive the display: a status change rewrites the
 * memo, a failed step adds its message, and the finished state enables or disables the backup
 * button. In the other direction the window passes on the remote-access choice and holds the cycle
 * off while it copies the database. Closing the window hides it unless ExitProgram has set
 * FExiting first.
 */
#include "TarvinOrganizerServerMainForm.h"

#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "ServerDBBackup.h"
#include "ServerLog.h"
#include "ServerManagerCycle.h"
#include "qxDBUtils.h"
#include "qxException.h"
#include "qxDateTime.h"
#include "qxFileUtils.h"
#include "qxHostUtils.h"
#include "qxMultiLang.h"
#include "qxTarvinSoftwareOptions.h"
#include "qxTrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Makes a label that is never shown. It stores a caption, which RefreshStatus reads back when it
// composes the memo's text.
QLabel* CaptionLabel(QWidget* AParent, const char* AName, const QString& AText)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(QLatin1String(AName));
    label->setVisible(false);
    return label;
}

}  // namespace

TTarvinOrganizerServerMainForm::TTarvinOrganizerServerMainForm(QWidget* AOwner) : TqxBaseForm(AOwner)
{
    setObjectName(QStringLiteral("TarvinOrganizerServerMainForm"));
    setWindowTitle(QStringLiteral("Tarvin Organizer Server"));
    resize(520, 380);

    mmMain = new QPlainTextEdit(this);
    mmMain->setObjectName(QStringLiteral("mmMain"));
    mmMain->setReadOnly(true);
    // What this desktop needs of the user: an autostart entry of the session, and a firewall that lets the
    // database server's ports and the router's answers through.
    lblTip = new QLabel(QStringLiteral("1. Please let Tarvin Organizer Server start when you log in (an autostart "
                                       "entry of your desktop session).{CrLf}"
                                       "2. Please don't exit this program.{CrLf}"
                                       "3. Please set the firewall to allow Tarvin Organizer Server and the database "
                                       "server to communicate through."),
                        this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setWordWrap(true);
    cbAllowRemoteAccess =
        new QCheckBox(QStringLiteral("&Allow users connect to server via Internet (Remote access)"), this);
    cbAllowRemoteAccess->setObjectName(QStringLiteral("cbAllowRemoteAccess"));
    // Stays hidden until RefreshStatus learns that the router's control address was found, since
    // the choice has no effect without it.
    cbAllowRemoteAccess->setVisible(false);
    btnBackup = new QPushButton(QStringLiteral("&Backup Database File"), this);
    btnBackup->setObjectName(QStringLiteral("btnBackup"));
    btnBackup->setAutoDefault(false);
    lblServerID = CaptionLabel(this, "lblServerID", QStringLiteral("Server ID:"));
    lblExternalIP = CaptionLabel(this, "lblExternalIP", QStringLiteral("External IP:"));
    lblLocalIP = CaptionLabel(this, "lblLocalIP", QStringLiteral("Local IP:"));
    lblHostName = CaptionLabel(this, "lblHostName", QStringLiteral("Host Name:"));
    lblDBPort = CaptionLabel(this, "lblDBPort", QStringLiteral("Database Port:"));
    lblDBFile = CaptionLabel(this, "lblDBFile", QStringLiteral("Database File:"));
    lblNatMapping = CaptionLabel(this, "lblNatMapping", QStringLiteral("Nat Mapping:"));
    lblSuccess = CaptionLabel(this, "lblSuccess", QStringLiteral("Success"));
    lblPrivateIPTip = CaptionLabel(
        this, "lblPrivateIPTip",
        QStringLiteral("Tips: Via router, you have gotten a private LAN IP address instead of public IP address. "
                       "Hence, other users couldn't connect to server via Internet successfully. If someone needs "
                       "remote access in your group, you'd better contact your Internet Service Provider and ask "
                       "them assign a public IP address to you."));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mmMain, 1);
    layout->addWidget(lblTip);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cbAllowRemoteAccess, 1);
    bottom->addWidget(btnBackup);
    layout->addLayout(bottom);

    FTrayMenu = new QMenu(this);
    actShow = FTrayMenu->addAction(QStringLiteral("&Show"));
    actShow->setObjectName(QStringLiteral("actShow"));
    actHide = FTrayMenu->addAction(QStringLiteral("&Hide"));
    actHide->setObjectName(QStringLiteral("actHide"));
    FTrayMenu->addSeparator();
    actExit = FTrayMenu->addAction(QStringLiteral("&Exit"));
    actExit->setObjectName(QStringLiteral("actExit"));
    // windowIcon() falls back to the application's icon, so the standard picture is used when none
    // is set there either. This must come before the tray icon takes the window's icon below.
    if (windowIcon().isNull())
        setWindowIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    FTrayIcon = new TqxTrayIcon(this);
    FTrayIcon->SetIcon(windowIcon());
    FTrayIcon->SetHint(QStringLiteral("Tarvin Organizer Server"));
    FTrayIcon->SetPopupMenu(FTrayMenu);
    FTrayIcon->SetPopupMenuOn(TPopupMenuOn::pmoRightButtonUp);
    FTrayIcon->SetHideOnMinimize(true);
    // The menu entries are brought up to date just before the menu opens, so no other code has to
    // track the window's state for them.
    connect(FTrayMenu, &QMenu::aboutToShow, this, &TTarvinOrganizerServerMainForm::UpdateTrayMenu);
    // Each user action runs inside Application::Guarded, because an exception must not travel
    // through Qt's signal delivery and event loop.
    connect(actShow, &QAction::triggered, this, [this] { Application::Guarded([this] { RestoreFromTray(); }); });
    connect(actHide, &QAction::triggered, this, [this] { Application::Guarded([this] { MinimizeToTray(); }); });
    connect(actExit, &QAction::triggered, this, [this] { Application::Guarded([this] { ExitProgram(); }); });
    connect(FTrayIcon, &TqxTrayIcon::LeftButtonDown, this,
            [this] { Application::Guarded([this] { RestoreFromTray(); }); });
    connect(btnBackup, &QPushButton::clicked, this, [this] { Application::Guarded([this] { btnBackupClick(); }); });
    connect(cbAllowRemoteAccess, &QCheckBox::clicked, this,
            [this] { Application::Guarded([this] { cbAllowRemoteAccessClick(); }); });

    // Start.
    lblTip->setText(TqxMultiLang::UnFormat(lblTip->text()));
    Application::SetTitle(windowTitle());
    FCycle = new TServerManagerCycle(this);
    // Connected before Start(), so the button already follows the first cycle.
    connect(FCycle, &TServerManagerCycle::FinishedChanged, btnBackup, &QPushButton::setEnabled);
    connect(FCycle, &TServerManagerCycle::StatusChanged, this,
            [this] { Application::Guarded([this] { RefreshStatus(); }); });
    connect(FCycle, &TServerManagerCycle::StepFailed, this, [this](const QString& AMessage) {
        Application::Guarded([this, AMessage] {
            FStepError = AMessage;
            RefreshStatus();
        });
    });
    // False means that a cycle begins, so the error of the previous one is dropped. The memo
    // itself keeps its text until the next RefreshStatus.
    connect(FCycle, &TServerManagerCycle::FinishedChanged, this, [this](bool AFinished) {
        if (!AFinished)
            FStepError.clear();
    });
    // setChecked does not emit clicked, so showing the stored choice does not store it again or
    // start an extra cycle.
    cbAllowRemoteAccess->setChecked(TTwOptions::Sole().AllowRemoteAccess());
    FTrayIcon->SetEnabled(true);
    // Comes last: the signal connections, the check box and the tray icon are all in place when
    // the first cycle runs.
    FCycle->Start();
}

// A translated tip brings its own "{CrLf}" markers, which have to be turned into line breaks
// again, and the application's title has to follow the translated window title.
void TTarvinOrganizerServerMainForm::EndLocalize()
{
    lblTip->setText(TqxMultiLang::UnFormat(lblTip->text()));
    Application::SetTitle(windowTitle());
}

QString TTarvinOrganizerServerMainForm::StatusText() const { return mmMain->toPlainText(); }

// Rebuilds the whole memo from the options, the cycle's values and the last step error, so nothing
// from an earlier state is left over. The ID, a blank line and the five server values come first;
// the mapping result, the private-address tip and the error follow when they apply.
void TTarvinOrganizerServerMainForm::RefreshStatus()
{
    const TTwOptions& options = TTwOptions::Sole();
    // Joins the caption's current text and the value with a space, as in "Database Port: 3050". A
    // change of language therefore shows at the next refresh.
    const auto line = [](const QLabel* ACaption, const QString& AValue) { return ACaption->text() + ' ' + AValue; };
    QStringList lines{line(lblServerID, options.ID()),       QString(),
                      line(lblExternalIP, FCycle->IP()),     line(lblLocalIP, FCycle->LocalIP()),
                      line(lblHostName, FCycle->HostName()), line(lblDBPort, QString::number(FCycle->DBPort())),
                      line(lblDBFile, FCycle->DBFile())};
    if (options.NatMappingSuccess())
        lines << line(lblNatMapping, lblSuccess->text());
    // The empty string added before the tip becomes a blank line that sets it apart; the step
    // error below gets one too.
    if (!TqxUtils::IsPublicIPAddress(FCycle->IP()))
        lines << QString() << lblPrivateIPTip->text();
    if (!FStepError.isEmpty())
        lines << QString() << FStepError;
    mmMain->setPlainText(lines.join('\n'));
    cbAllowRemoteAccess->setVisible(FCycle->ControlURLFound());
}

// Qt has already toggled the box when clicked arrives, so isChecked() is the new choice.
void TTarvinOrganizerServerMainForm::cbAllowRemoteAccessClick()
{
    FCycle->SetAllowRemoteAccess(cbAllowRemoteAccess->isChecked());
}

// The name depends on the day alone: team.fdb gives team-yyyymmdd.fdb, and a second backup on the
// same day gets the same name and replaces the first. A file without an extension gets no trailing
// dot.
QString TTarvinOrganizerServerMainForm::BackupFileName(const QString& ADBFile)
{
    const QFileInfo file(ADBFile);
    const QString suffix = file.suffix().isEmpty() ? QString() : '.' + file.suffix();
    return TFileUtils::GetMyDocumentsPath() + QStringLiteral("/Tarvin Organizer Backup/") +
           TFileUtils::ExtractFileNameOnly(ADBFile) + '-' + FormatDateTime(QStringLiteral("yyyymmdd"), Date()) + suffix;
}

// Takes a backup in the order hold the cycle, copy to a part file, rename, tell the user. Failures
// derived from Exception are logged and end in one warning that names the target.
void TTarvinOrganizerServerMainForm::btnBackupClick()
{
    // The method is public and can be called without the button, so the disabled button alone
    // would not keep a backup from overlapping a cycle.
    if (!FCycle->Finished())
        return;
    const TMsgBoxStyles styles{mbsTaskModal, mbsTopMost};
    const QString dbFile = TTwOptions::Sole().DBFile();
    // The server holds the file where this user may not even see it: whether it is there is the server's answer.
    if (dbFile.isEmpty()) {
        TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Get(QStringLiteral("NoServedDatabaseFileToBackUp")), nullptr, styles);
        return;
    }
    FCycle->SetFinished(false);
    // Releases the cycle on each way out, an exception included; otherwise the timers would do
    // nothing from then on. It runs at the end of the function, after the message box call has
    // returned.
    const auto end = qScopeGuard([this] { FCycle->SetFinished(true); });
    const QString target = BackupFileName(dbFile);
    // Built beside the target and renamed over it, so a failed backup never spoils the day's earlier one.
    const QString part = target + QStringLiteral(".part");
    bool copied = false;
    try {
        // mkpath also succeeds when the folder already exists, so this fails just when the folder
        // cannot be made.
        if (!QDir().mkpath(QFileInfo(target).path()))
            throw EInOutError(QStringLiteral("Cannot create the folder \"%1\".").arg(QFileInfo(target).path()));
        const TTwOptions& options = TTwOptions::Sole();
        // The server holds the file open: it hands out a consistent copy.
        TServerDBBackup::CopyDatabase(TDBUtils::GetRealLocalHostServer(QStringLiteral("127.0.0.1"), options.DBPort()),
                                      dbFile, part, QStringLiteral("SYSDBA"), options.SYSDBAPassword());
        // QFile::rename refuses an existing target, while std::rename on Linux replaces it in one
        // step. Both names lie in the same folder, so the file is not moved across file systems.
        copied = std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0;
        if (!copied)
            throw EInOutError(QStringLiteral("Cannot move the copy to \"%1\".").arg(target));
    } catch (const Exception& e) {
        qCWarning(lcServer) << "The backup of" << dbFile << "failed:" << e.Message();
    }
    // Clears away a partial copy. When the copy never began there is no such file, and remove
    // simply returns false.
    if (!copied)
        QFile::remove(part);
    if (copied)
        TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("BackupSuccessPromptFmt"), {target}), nullptr,
                               styles);
    else
        TMsgBoxUtils::ShowWarning(TKdRSStore::Sole().Fmt(QStringLiteral("BackupFailPromptFmt"), {target}), nullptr,
                                  styles);
}

void TTarvinOrganizerServerMainForm::MinimizeToTray()
{
    // Without a notification area the window stays reachable on the task bar.
    if (!FTrayIcon->Available()) {
        showMinimized();
        return;
    }
    // The tray icon handles the minimizing first, then hide() takes the window off the screen.
    FTrayIcon->MinimizeOwner();
    hide();
}

void TTarvinOrganizerServerMainForm::RestoreFromTray() { FTrayIcon->RestoreOwner(); }

// FExiting must be set before close(), or closeEvent would send the window to the tray instead.
// The explicit quit() is needed because Run turned off quitting with the last window.
void TTarvinOrganizerServerMainForm::ExitProgram()
{
    FExiting = true;
    close();
    QCoreApplication::quit();
}

void TTarvinOrganizerServerMainForm::UpdateTrayMenu()
{
    // Both states count as away: MinimizeToTray hides the window when there is a notification area
    // and minimizes it when there is none.
    const bool minimized = isHidden() || isMinimized();
    actShow->setEnabled(minimized);
    actHide->setEnabled(!minimized);
}

void TTarvinOrganizerServerMainForm::closeEvent(QCloseEvent* AEvent)
{
    if (FExiting) {
        AEvent->accept();
        return;
    }
    // Ignoring the event keeps the window alive, so the cycle it owns goes on working while
    // hidden.
    AEvent->ignore();
    MinimizeToTray();
}
