#include "TarvinOrganizerServerMainForm.h"

#include "AutoNAT.h"
#include "FirebirdServerSetup.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "ServerInfoPublisher.h"
#include "qxFileUtils.h"
#include "qxHostUtils.h"
#include "qxDateTime.h"
#include "qxMessages.h"
#include "qxMultiLang.h"
#include "qxServiceUtils.h"
#include "qxTarvinSoftwareOptions.h"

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
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

namespace {

const QString NatPortName = QStringLiteral("Tarvin Organizer Server");
const QString Protocol = QStringLiteral("TCP");

bool Differs(const QString& AA, const QString& AB) { return AA.compare(AB, Qt::CaseInsensitive) != 0; }

// Runs an event handler of the window; what it lets through goes to the program's handler, which ignores it.
template <class F>
void Guarded(F&& AHandler)
{
    try {
        AHandler();
    } catch (...) {
        Application::HandleException(std::current_exception());
    }
}

// Runs its function when it goes out of scope, however the block is left.
class TAtEnd {
public:
    explicit TAtEnd(std::function<void()> AEnd) : FEnd(std::move(AEnd)) {}
    ~TAtEnd() { FEnd(); }
    TAtEnd(const TAtEnd&) = delete;
    TAtEnd& operator=(const TAtEnd&) = delete;

private:
    std::function<void()> FEnd;
};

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
    // No message is ever shown for an error: the cycle simply runs again.
    Application::SetExceptionHandler([](std::exception_ptr) {});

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
    if (windowIcon().isNull())
        setWindowIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    FTrayIcon = new QSystemTrayIcon(windowIcon(), this);
    FTrayIcon->setToolTip(QStringLiteral("Tarvin Organizer Server"));
    FTrayIcon->setContextMenu(FTrayMenu);
    connect(FTrayMenu, &QMenu::aboutToShow, this, &TTarvinOrganizerServerMainForm::UpdateTrayMenu);
    connect(actShow, &QAction::triggered, this, [this] { Guarded([this] { RestoreFromTray(); }); });
    connect(actHide, &QAction::triggered, this, [this] { Guarded([this] { MinimizeToTray(); }); });
    connect(actExit, &QAction::triggered, this, [this] { Guarded([this] { ExitProgram(); }); });
    connect(FTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason AReason) {
        if (AReason == QSystemTrayIcon::Trigger)
            Guarded([this] { RestoreFromTray(); });
    });
    connect(btnBackup, &QPushButton::clicked, this, [this] { Guarded([this] { btnBackupClick(); }); });
    connect(cbAllowRemoteAccess, &QCheckBox::clicked, this, [this] { Guarded([this] { cbAllowRemoteAccessClick(); }); });

    tmrMain = new QTimer(this);
    tmrMain->setInterval(CycleInterval);
    connect(tmrMain, &QTimer::timeout, this, [this] { Guarded([this] { tmrMainTimer(); }); });
    tmrCheck = new QTimer(this);
    tmrCheck->setInterval(CheckInterval);
    connect(tmrCheck, &QTimer::timeout, this, [this] { Guarded([this] { tmrCheckTimer(); }); });

    // Start.
    lblTip->setText(TqxMultiLang::UnFormat(lblTip->text()));
    Application::SetTitle(windowTitle());
    FFirstRun = true;
    SetFinished(true);
    autonat = new TAutoNAT(this);
    autonat->SetTimeout(UPnPTimeout);
    autonat->OnTaskSuccess = [this](TAutoNAT* ASender) { Guarded([this, ASender] { AutoNATTaskSuccess(ASender); }); };
    autonat->OnTaskFail = [this](TAutoNAT* ASender) { Guarded([this, ASender] { AutoNATTaskFail(ASender); }); };
    TTwOptions& options = TTwOptions::Sole();
    options.SetNatMappingSuccess(false);
    options.SetDeleteNatMappingSuccess(false);
    cbAllowRemoteAccess->setChecked(options.AllowRemoteAccess());
    if (QSystemTrayIcon::isSystemTrayAvailable())
        FTrayIcon->show();
    tmrMain->start();
    tmrCheck->start();
    // The first cycle begins as soon as the event loop runs.
    QTimer::singleShot(0, this, [this] { Guarded([this] { tmrMainTimer(); }); });
}

TTarvinOrganizerServerMainForm::~TTarvinOrganizerServerMainForm() { Application::SetExceptionHandler({}); }

void TTarvinOrganizerServerMainForm::EndLocalize()
{
    lblTip->setText(TqxMultiLang::UnFormat(lblTip->text()));
    Application::SetTitle(windowTitle());
}

void TTarvinOrganizerServerMainForm::Post(int AMessage) { PostPrivateMessage(this, AMessage); }

void TTarvinOrganizerServerMainForm::SetFinished(bool AValue)
{
    FFinished = AValue;
    btnBackup->setEnabled(AValue);
}

void TTarvinOrganizerServerMainForm::RecreateAutoNAT()
{
    auto* client = new TAutoNAT(this);
    client->SetTimeout(autonat->Timeout());
    client->SetInvalidRouterUSNs(FInvalidRouterUSNs);
    client->OnTaskSuccess = autonat->OnTaskSuccess;
    client->OnTaskFail = autonat->OnTaskFail;
    autonat->OnTaskSuccess = nullptr;
    autonat->OnTaskFail = nullptr;
    autonat->deleteLater();
    autonat = client;
}

void TTarvinOrganizerServerMainForm::ResetCycle()
{
    FRouterChanged = FIPChanged = FLocalIPChanged = FHostNameChanged = FDBPortChanged = FDBFileChanged =
        FEmailChanged = false;
    FSearchRouterSuccess = FGetControlURLSuccess = FAddNatMappingSuccess = FAddNatMapping2Success =
        FGetExternalIpSuccess = FDeleteNatMappingSuccess = FDeleteNatMapping2Success = false;
    FAutoNATFail = FAddedNatMapping2 = FDeletedNatMapping2 = false;
    SetFinished(false);
    FDBPort = 3050;
    FDBAuxPort = 3051;
    FIP.clear();
    FLocalIP.clear();
    FHostName.clear();
    FDBFile.clear();
    FEmail.clear();
}

void TTarvinOrganizerServerMainForm::tmrMainTimer()
{
    if (!FFinished)
        return;
    if (!FFirstRun)
        RecreateAutoNAT();
    ResetCycle();
    TTwOptions& options = TTwOptions::Sole();
    options.SetNatMappingSuccess(false);
    FIP = options.TwServerIP();
    FEmail = options.Email();
    FEmailChanged = TServerInfoPublisher::EmailChanged(FEmail);
    FLocalIP = TqxUtils::GetLocalIP();
    FLocalIPChanged = TServerInfoPublisher::LocalIPChanged(FLocalIP);
    FHostName = TqxUtils::GetHostName();
    FHostNameChanged = TServerInfoPublisher::HostNameChanged(FHostName);
    FDBPort = options.DBPort();
    FDBAuxPort = options.DBAuxPort();
    FDBPortChanged = TServerInfoPublisher::DBPortChanged(FDBPort);
    FDBFile = options.DBFile();
    FDBFileChanged = TServerInfoPublisher::DBFileChanged(FDBFile);
    if (!autonat->SearchRouter()) {
        FAutoNATFail = true;
        Post(QXM_PUBLISH_SERVER_INFO);
    }
}

void TTarvinOrganizerServerMainForm::AutoNATTaskSuccess(TAutoNAT* ASender)
{
    if (ASender != autonat)
        return;
    TTwOptions& options = TTwOptions::Sole();
    switch (ASender->TaskType()) {
    case TAutoNAT::ttSearchRouter:
        FSearchRouterSuccess = true;
        Post(QXM_GET_CONTROL_URL);
        break;
    case TAutoNAT::ttGetControlURL:
        FGetControlURLSuccess = true;
        FRouterChanged = Differs(autonat->RouterName(), options.NatMappingRouterName()) ||
                         Differs(autonat->RouterLocation(), options.NatMappingRouterLocation()) ||
                         Differs(autonat->RouterUSN(), options.NatMappingRouterUSN()) ||
                         Differs(autonat->RouterIp(), options.NatMappingRouterIP()) ||
                         autonat->RouterPort() != options.NatMappingRouterPort() ||
                         Differs(autonat->RouterURL(), options.NatMappingRouterURL()) ||
                         Differs(autonat->URLBase(), options.NatMappingURLBase()) ||
                         Differs(autonat->ControlURL(), options.NatMappingControlURL()) ||
                         Differs(autonat->ServiceType(), options.NatMappingServiceType());
        if (FRouterChanged) {
            options.SetNatMappingSuccess(false);
            options.SetNatMappingRouterName(autonat->RouterName());
            options.SetNatMappingRouterLocation(autonat->RouterLocation());
            options.SetNatMappingRouterUSN(autonat->RouterUSN());
            options.SetNatMappingRouterIP(autonat->RouterIp());
            options.SetNatMappingRouterPort(autonat->RouterPort());
            options.SetNatMappingRouterURL(autonat->RouterURL());
            options.SetNatMappingURLBase(autonat->URLBase());
            options.SetNatMappingControlURL(autonat->ControlURL());
            options.SetNatMappingServiceType(autonat->ServiceType());
        }
        Post(QXM_GET_EXTERNAL_IP);
        break;
    case TAutoNAT::ttGetExternalIp:
        // A router without an address reports "0.0.0.0": then the address service is asked instead.
        if (TServerInfoPublisher::IsReportedAddress(autonat->ExternalIp())) {
            FGetExternalIpSuccess = true;
            FIP = autonat->ExternalIp();
            FIPChanged = Differs(FIP, options.TwServerIP());
        }
        DecideNatMapping();
        break;
    case TAutoNAT::ttAddNatMapping:
        if (!FAddedNatMapping2) {
            FAddNatMappingSuccess = true;
            options.SetNatMappingLocalIP(FLocalIP);
            options.SetNatMappingDBPort(FDBPort);
            Post(QXM_ADD_NAT_MAPPING2);
        } else {
            FAddNatMapping2Success = true;
            options.SetNatMappingSuccess(FAddNatMappingSuccess && FAddNatMapping2Success);
            options.SetNatMappingDBAuxPort(FDBAuxPort);
            Post(QXM_PUBLISH_SERVER_INFO);
        }
        break;
    case TAutoNAT::ttDeleteNatMapping:
        options.SetNatMappingSuccess(false);
        if (!FDeletedNatMapping2) {
            FDeleteNatMappingSuccess = true;
            Post(QXM_DELETE_NAT_MAPPING2);
        } else {
            FDeleteNatMapping2Success = true;
            if (FDeleteNatMappingSuccess)
                options.SetDeleteNatMappingSuccess(true);
            Post(QXM_PUBLISH_SERVER_INFO);
        }
        break;
    default:
        break;
    }
}

void TTarvinOrganizerServerMainForm::AutoNATTaskFail(TAutoNAT* ASender)
{
    if (ASender == autonat)
        TaskFailed(ASender->TaskType());
}

void TTarvinOrganizerServerMainForm::TaskFailed(int ATaskType)
{
    switch (ATaskType) {
    case TAutoNAT::ttGetControlURL:
        if (FSearchRouterSuccess) {
            if (!FInvalidRouterUSNs.contains(autonat->RouterUSN()))
                FInvalidRouterUSNs << autonat->RouterUSN();
            Post(QXM_RESEARCH_ROUTER);
        } else {
            Post(QXM_PUBLISH_SERVER_INFO);
        }
        break;
    case TAutoNAT::ttGetExternalIp:
        DecideNatMapping();
        break;
    case TAutoNAT::ttAddNatMapping:
        Post(FAddedNatMapping2 ? QXM_PUBLISH_SERVER_INFO : QXM_ADD_NAT_MAPPING2);
        break;
    case TAutoNAT::ttDeleteNatMapping:
        Post(FDeletedNatMapping2 ? QXM_PUBLISH_SERVER_INFO : QXM_DELETE_NAT_MAPPING2);
        break;
    default:  // the search
        FAutoNATFail = true;
        Post(QXM_PUBLISH_SERVER_INFO);
        break;
    }
}

void TTarvinOrganizerServerMainForm::DecideNatMapping()
{
    TTwOptions& options = TTwOptions::Sole();
    const bool allow = options.AllowRemoteAccess();
    if ((allow && FIPChanged) || Differs(FLocalIP, options.NatMappingLocalIP()) ||
        FDBPort != options.NatMappingDBPort() || FDBAuxPort != options.NatMappingDBAuxPort())
        options.SetNatMappingSuccess(false);
    if (allow && !options.NatMappingSuccess())
        Post(QXM_ADD_NAT_MAPPING);
    else if (allow || options.DeleteNatMappingSuccess())
        Post(QXM_PUBLISH_SERVER_INFO);
    else
        Post(QXM_DELETE_NAT_MAPPING);
}

bool TTarvinOrganizerServerMainForm::PrivateMessage(TqxMessageEvent& AMessage)
{
    bool handled = true;
    Guarded([&] {
        switch (AMessage.Msg()) {
        case QXM_GET_CONTROL_URL:
            if (!autonat->GetControlURL())
                TaskFailed(TAutoNAT::ttGetControlURL);
            break;
        case QXM_ADD_NAT_MAPPING:
            FAddedNatMapping2 = false;
            if (!autonat->AddNatMapping(NatPortName, FDBPort, Protocol, FDBPort, FLocalIP))
                TaskFailed(TAutoNAT::ttAddNatMapping);
            break;
        case QXM_ADD_NAT_MAPPING2:
            FAddedNatMapping2 = true;
            if (!autonat->AddNatMapping(NatPortName, FDBAuxPort, Protocol, FDBAuxPort, FLocalIP))
                TaskFailed(TAutoNAT::ttAddNatMapping);
            break;
        case QXM_DELETE_NAT_MAPPING:
            FDeletedNatMapping2 = false;
            if (!autonat->DeleteNatMapping(FDBPort, Protocol))
                TaskFailed(TAutoNAT::ttDeleteNatMapping);
            break;
        case QXM_DELETE_NAT_MAPPING2:
            FDeletedNatMapping2 = true;
            if (!autonat->DeleteNatMapping(FDBAuxPort, Protocol))
                TaskFailed(TAutoNAT::ttDeleteNatMapping);
            break;
        case QXM_GET_EXTERNAL_IP:
            if (!autonat->GetExternalIp())
                TaskFailed(TAutoNAT::ttGetExternalIp);
            break;
        case QXM_PUBLISH_SERVER_INFO:
            PublishServerInfo();
            break;
        case QXM_SHOW_STATUS:
            ShowStatus();
            break;
        case QXM_RESEARCH_ROUTER:
            RecreateAutoNAT();
            if (!autonat->SearchRouter())
                TaskFailed(TAutoNAT::ttSearchRouter);
            break;
        default:
            handled = false;
            break;
        }
    });
    return handled || TqxBaseForm::PrivateMessage(AMessage);
}

void TTarvinOrganizerServerMainForm::PublishServerInfo()
{
    TServerInfo info;
    info.ExternalIP = FGetExternalIpSuccess ? FIP : QString();
    info.LocalIP = FLocalIP;
    info.HostName = FHostName;
    info.DBPort = FDBPort;
    info.DBFile = FDBFile;
    info.Email = FEmail;
    info.FirstRun = FFirstRun;
    TServerInfoPublisher::PublishServerInfo(info);
    if (!FGetExternalIpSuccess)
        FIP = TTwOptions::Sole().TwServerIP();
    Post(QXM_SHOW_STATUS);
}

QString TTarvinOrganizerServerMainForm::StatusText() const { return mmMain->toPlainText(); }

void TTarvinOrganizerServerMainForm::RefreshStatus()
{
    const TTwOptions& options = TTwOptions::Sole();
    const auto line = [](const QLabel* ACaption, const QString& AValue) { return ACaption->text() + ' ' + AValue; };
    QStringList lines{line(lblServerID, options.ID()),
                      QString(),
                      line(lblExternalIP, FIP),
                      line(lblLocalIP, FLocalIP),
                      line(lblHostName, FHostName),
                      line(lblDBPort, QString::number(FDBPort)),
                      line(lblDBFile, FDBFile)};
    if (options.NatMappingSuccess())
        lines << line(lblNatMapping, lblSuccess->text());
    if (!TqxUtils::IsPublicIPAddress(FIP))
        lines << QString() << lblPrivateIPTip->text();
    mmMain->setPlainText(lines.join('\n'));
    cbAllowRemoteAccess->setVisible(FGetControlURLSuccess);
}

void TTarvinOrganizerServerMainForm::StartDatabaseServer()
{
    for (const QString& service : {TFirebirdServerSetup::GuardianService(), TFirebirdServerSetup::ServerService()})
        if (!TServiceUtils::ServiceRunning({}, service))
            TServiceUtils::StartService(service);
}

void TTarvinOrganizerServerMainForm::ShowStatus()
{
    RefreshStatus();
    StartDatabaseServer();
    if (!FGetControlURLSuccess)
        FInvalidRouterUSNs.clear();
    SetFinished(true);
    FFirstRun = false;
}

void TTarvinOrganizerServerMainForm::tmrCheckTimer()
{
    if (!FFinished)
        return;
    SetFinished(false);
    const TAtEnd end([this] { SetFinished(true); });
    StartDatabaseServer();
    const QString dbFile = TTwOptions::Sole().DBFile();
    if (TServerInfoPublisher::DBFileChanged(dbFile)) {
        FDBFile = dbFile;
        TServerInfoPublisher::PublishDBFile(dbFile);
        RefreshStatus();
    }
}

void TTarvinOrganizerServerMainForm::cbAllowRemoteAccessClick()
{
    TTwOptions& options = TTwOptions::Sole();
    options.SetAllowRemoteAccess(cbAllowRemoteAccess->isChecked());
    options.SetNatMappingSuccess(false);
    options.SetDeleteNatMappingSuccess(false);
    tmrMainTimer();
}

QString TTarvinOrganizerServerMainForm::BackupFileName(const QString& ADBFile)
{
    const QFileInfo file(ADBFile);
    const QString suffix = file.suffix().isEmpty() ? QString() : '.' + file.suffix();
    return TFileUtils::GetMyDocumentsPath() + QStringLiteral("/Tarvin Organizer Backup/") +
           TFileUtils::ExtractFileNameOnly(ADBFile) + '-' + FormatDateTime(QStringLiteral("yyyymmdd"), Date()) +
           suffix;
}

void TTarvinOrganizerServerMainForm::btnBackupClick()
{
    if (!FFinished)
        return;
    const QString dbFile = TTwOptions::Sole().DBFile();
    if (dbFile.isEmpty() || !QFileInfo(dbFile).isFile())
        return;
    SetFinished(false);
    const TAtEnd end([this] { SetFinished(true); });
    const QString target = BackupFileName(dbFile);
    // Copied beside the target and renamed over it, so a failed copy never spoils the day's earlier one.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    const bool copied = QDir().mkpath(QFileInfo(target).path()) && QFile::copy(dbFile, part) &&
                        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0;
    if (!copied)
        QFile::remove(part);
    const TMsgBoxStyles styles{mbsTaskModal, mbsTopMost};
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
    if (!FTrayIcon->isVisible()) {
        showMinimized();
        return;
    }
    setWindowState(windowState() | Qt::WindowMinimized);
    hide();
}

void TTarvinOrganizerServerMainForm::RestoreFromTray()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TTarvinOrganizerServerMainForm::ExitProgram()
{
    FExiting = true;
    close();
    QCoreApplication::quit();
}

void TTarvinOrganizerServerMainForm::UpdateTrayMenu()
{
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
    AEvent->ignore();
    MinimizeToTray();
}

void TTarvinOrganizerServerMainForm::changeEvent(QEvent* AEvent)
{
    TqxBaseForm::changeEvent(AEvent);
    // Minimising goes to the notification area, not the task bar.
    if (AEvent->type() == QEvent::WindowStateChange && isMinimized() && isVisible() && FTrayIcon->isVisible())
        QTimer::singleShot(0, this, [this] { hide(); });
}
