#include "SynchronizeForm.h"

#include "AppInfo.h"
#include "ExchangeLog.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxForms.h"
#include "qxMessages.h"
#include "qxMultiLang.h"
#include "qxTetheringSettings.h"
#include "qxThread.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <mutex>

namespace {

const QString ManagerText = QStringLiteral("NetTarvinSoftwareVelmora");

std::mutex ThreadsLock;
std::unique_ptr<TqxThreadObjList> Threads;

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QLatin1String(AKey)); }

QJsonObject ParseObject(const QString& AText)
{
    const QJsonDocument document = QJsonDocument::fromJson(AText.toUtf8());
    return document.isObject() ? document.object() : QJsonObject();
}

int VersionOf(const QJsonObject& ADevice)
{
    return ADevice.value(QStringLiteral("Identifier")).toObject().value(QStringLiteral("Version")).toInt();
}

QString PlatformName(const QString& APlatform)
{
    static const QStringList names{QStringLiteral("Windows"), QStringLiteral("Mac"), QStringLiteral("iOS"),
                                   QStringLiteral("Android")};
    bool ok = false;
    const int code = APlatform.toInt(&ok);
    return ok && code >= 0 && code < names.size() ? names[code] : QString();
}

}  // namespace

// ---- TqxTetherManager

TqxTetherManager::TqxTetherManager() : FTetheringManager(std::make_unique<TTetheringManager>())
{
    FTetheringManager->SetText(ManagerText);
    FTetheringManager->SetAllowedAdapters(QStringLiteral("Network"));
    FTetheringManager->SetPassword(TqxTetheringSettings::PairingPassword());
    FTetheringManager->SetNetworkSettings(TqxTetheringSettings::NetworkSettings());
    FTetheringProfile = std::make_unique<TqxTetheringAppProfile>(FTetheringManager.get());
    FTetheringProfile->SetText(QStringLiteral("SynchronizeApp"));
    FTetheringProfile->SetGroup(TqxTetheringSettings::ProfileGroup());
}

TqxTetherManager::~TqxTetherManager()
{
    FTetheringProfile.reset();
    FTetheringManager.reset();
}

void TqxTetherManager::FreeTetherManager(std::unique_ptr<TqxTetherManager>& ATetherManager)
{
    std::shared_ptr<TqxTetherManager> manager(ATetherManager.release());
    if (!manager)
        return;
    std::lock_guard lock(ThreadsLock);
    if (!Threads)
        Threads = std::make_unique<TqxThreadObjList>();
    Threads->CreateAnonymousThread([manager]() mutable { manager.reset(); })->Start();
}

void TqxTetherManager::FreeThreads()
{
    std::unique_ptr<TqxThreadObjList> threads;
    {
        std::lock_guard lock(ThreadsLock);
        threads = std::move(Threads);
    }
    if (threads && !threads->WaitFor(10000))
        qCWarning(lcExchange) << "synchronisation: the network of a closed window did not shut down in 10 s";
}

// ---- TSynchronizeForm

bool TSynchronizeForm::Execute(QWidget* AOwner, TKdDBSyncFile& AFile)
{
    TSynchronizeForm form(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AFile);
    form.ShowModal();
    return form.FSyncStatus == 5;
}

TSynchronizeForm::TSynchronizeForm(QWidget* AOwner, TKdDBSyncFile& AFile) : TqxBaseForm(AOwner), FKdDBFileMgr(AFile)
{
    setObjectName(QStringLiteral("SynchronizeForm"));
    setWindowTitle(QStringLiteral("Synchronize"));
    setMinimumSize(420, 300);
    auto* layout = new QVBoxLayout(this);
    lblHelp = new QLabel(this);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setAlignment(Qt::AlignCenter);
    lblHelp->setWordWrap(true);
    lblHelp->setText(QStringLiteral("%s is able to sync data with other Tarvin Software in a LAN. {CrLf}Now please "
                                    "turn on Sync interface of another device (Android phones/tablets, iPhone, iPad, "
                                    "PC, etc)."));
    lblHelp->hide();
    layout->addWidget(lblHelp);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus, 1);
    lvManagers = new QTableWidget(0, 2, this);
    lvManagers->setObjectName(QStringLiteral("lvManagers"));
    lvManagers->horizontalHeader()->hide();
    lvManagers->verticalHeader()->hide();
    lvManagers->horizontalHeader()->setStretchLastSection(true);
    lvManagers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvManagers->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvManagers->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(lvManagers, 2);
    rgDirection = new QGroupBox(QStringLiteral("Direction"), this);
    rgDirection->setObjectName(QStringLiteral("rgDirection"));
    auto* directions = new QVBoxLayout(rgDirection);
    for (const char* item : {"This device <-> Other device", "This device -> Other device", "Other device -> This device"})
        directions->addWidget(new QRadioButton(QString::fromLatin1(item), rgDirection));
    static_cast<QRadioButton*>(directions->itemAt(0)->widget())->setChecked(true);
    // Every run started here goes both ways.
    rgDirection->hide();
    layout->addWidget(rgDirection);
    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->hide();
    layout->addWidget(pb);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btn1 = new QPushButton(this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setDefault(true);
    btn2 = new QPushButton(this);
    btn2->setObjectName(QStringLiteral("btn2"));
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    layout->addLayout(buttons);

    const auto action = [this](const char* AName, const char* AText, void (TSynchronizeForm::*AProc)()) {
        auto* result = new QAction(QString::fromLatin1(AText), this);
        result->setObjectName(QString::fromLatin1(AName));
        connect(result, &QAction::triggered, this, [this, AProc] { Application::Guarded([this, AProc] { (this->*AProc)(); }); });
        return result;
    };
    actStart = action("actStart", "Sync Now", &TSynchronizeForm::StartClicked);
    actCancel = action("actCancel", "Cancel", &TSynchronizeForm::CancelClicked);
    actAgree = action("actAgree", "Yes", &TSynchronizeForm::AgreeClicked);
    actReject = action("actReject", "No", &TSynchronizeForm::RejectClicked);
    actClose = action("actClose", "Close", &TSynchronizeForm::CloseClicked);
    for (QPushButton* button : {btn1, btn2})
        connect(button, &QPushButton::clicked, this, [button] {
            if (QAction* bound = button->property("action").value<QAction*>())
                bound->trigger();
        });
    connect(lvManagers, &QTableWidget::itemSelectionChanged, this, [this] { Application::Guarded([this] { UpdateWindow(); }); });

    tmrMain = new QTimer(this);
    tmrMain->setInterval(AutoConnectInterval);
    connect(tmrMain, &QTimer::timeout, this, [this] {
        Application::Guarded([this] {
            if (!FNetTarvinSoftwareVelmora)
                return;
            if (FRemoteProfiles.isEmpty())
                FNetTarvinSoftwareVelmora->AutoConnect();
            else
                tmrMain->stop();
        });
    });

    FqxTetherManager = std::make_unique<TqxTetherManager>();
    FNetTarvinSoftwareVelmora = FqxTetherManager->TetheringManager();
    FSynchronizeApp = FqxTetherManager->TetheringProfile();
    const auto refresh = [this](auto&&...) { RefreshList(); };
    FNetTarvinSoftwareVelmora->OnEndProfilesDiscovery = {this, refresh};
    FNetTarvinSoftwareVelmora->OnRemoteManagerShutdown = {this, refresh};
    FNetTarvinSoftwareVelmora->OnUnPairManager = {this, refresh};
    FNetTarvinSoftwareVelmora->OnEndAutoConnect = {this, refresh};
    FNetTarvinSoftwareVelmora->OnEndManagersDiscovery = {this, refresh};
    FNetTarvinSoftwareVelmora->OnNewManager = {this, refresh};
    FNetTarvinSoftwareVelmora->OnRequestManagerPassword = {
        this, [](const TTetheringManagerInfo&, QString& APassword) { APassword = TqxTetheringSettings::PairingPassword(); }};
    FSynchronizeApp->OnResourceReceived = {this, [this](TRemoteResource& AResource) { ResourceReceived(AResource); }};
    FSynchronizeApp->SetText(TqxTetheringSettings::DeviceProfileText());
    FSyncStatus = 0;
    EndLocalize();
    UpdateWindow();
}

TSynchronizeForm::~TSynchronizeForm()
{
    TearDown();
}

void TSynchronizeForm::EndLocalize()
{
    lblHelp->setText(TqxMultiLang::UnFormat(lblHelp->text().replace(QLatin1String("%s"), TAppInfo::ProductName())));
}

bool TSynchronizeForm::event(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::WindowActivate && !FActivated) {
        FActivated = true;
        PostPrivateMessage(this, WM_START_CONNECTING, 0, 0);
    }
    return TqxBaseForm::event(AEvent);
}

bool TSynchronizeForm::PrivateMessage(TqxMessageEvent& AMessage)
{
    if (AMessage.Msg() != WM_START_CONNECTING)
        return TqxBaseForm::PrivateMessage(AMessage);
    if (!FConnecting && FNetTarvinSoftwareVelmora) {
        FConnecting = true;
        update();
        FNetTarvinSoftwareVelmora->AutoConnect();
        tmrMain->start();
    }
    return true;
}

void TSynchronizeForm::reject()
{
    // The close command does what the second button says (Cancel during a run, which keeps the window open).
    if (!FClosing && btn2->isVisible()) {
        if (QAction* bound = btn2->property("action").value<QAction*>()) {
            bound->trigger();
            return;
        }
    }
    TqxBaseForm::reject();
}

void TSynchronizeForm::done(int AResult)
{
    TqxBaseForm::done(AResult);
    Application::Guarded([this] { TearDown(); });
}

const TTetheringProfileInfo* TSynchronizeForm::Listed(const QString& AProfileID) const
{
    for (const TTetheringProfileInfo& profile : FRemoteProfiles)
        if (profile.ProfileIdentifier == AProfileID)
            return &profile;
    return nullptr;
}

void TSynchronizeForm::RefreshList()
{
    if (FFinalized)
        return;
    const int row = lvManagers->currentRow();
    const QString selected =
        row >= 0 && row < FRemoteProfiles.size() ? FRemoteProfiles[row].ProfileIdentifier : QString();
    FRemoteProfiles.clear();
    lvManagers->setRowCount(0);
    const QString group = FSynchronizeApp->Group();
    for (const TTetheringProfileInfo& profile : FNetTarvinSoftwareVelmora->RemoteProfiles()) {
        if (profile.ProfileGroup != group)
            continue;
        FRemoteProfiles.append(profile);
        const int at = lvManagers->rowCount();
        lvManagers->insertRow(at);
        lvManagers->setItem(at, 0, new QTableWidgetItem(TKdDBSynchronizer::GetJSONValue(profile.ProfileText, "Name")));
        lvManagers->setItem(at, 1, new QTableWidgetItem(
                                       PlatformName(TKdDBSynchronizer::GetJSONValue(profile.ProfileText, "Platform"))));
        if (profile.ProfileIdentifier == selected)
            lvManagers->selectRow(at);
    }
    if (lvManagers->currentRow() < 0 && !FRemoteProfiles.isEmpty())
        lvManagers->selectRow(0);
    // The search goes on every 5 s while no device is listed, also after the last one left.
    if (!FRemoteProfiles.isEmpty())
        tmrMain->stop();
    else if (FConnecting && !tmrMain->isActive())
        tmrMain->start();
    UpdateWindow();
}

void TSynchronizeForm::Send(const QString& AName, const QString& AText, bool ACancelUnfinished)
{
    if (FSynchronizeApp && !FPairedRemoteProfile.ProfileIdentifier.isEmpty())
        FSynchronizeApp->SendStringAsync(FPairedRemoteProfile, AName, AText, ACancelUnfinished);
}

void TSynchronizeForm::TellUpdateNeeded(const QJsonObject& ADevice)
{
    const int version = VersionOf(ADevice);
    if (version <= 0)
        return;
    const QString device = version > TKdDBSynchronizer::SyncVersion - 1
                               ? TKdDBSynchronizer::GetDeviceName()
                               : ADevice.value("Identifier").toObject().value("Name").toString();
    TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("NeedUpdateSoftwareBeforeSyncFmt"), {device}), this);
}

TSynchronizeDirection TSynchronizeForm::Direction() const
{
    const QList<QRadioButton*> items = rgDirection->findChildren<QRadioButton*>();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return TSynchronizeDirection(i);
    return TSynchronizeDirection::Bidirectional;
}

void TSynchronizeForm::ResourceReceived(TRemoteResource& AResource)
{
    if (FFinalized)
        return;
    const QString name = AResource.Hint;
    const QString text = TqxTetherUtils::GetResourceStringValue(AResource);
    const QString sender = AResource.Profile.ProfileIdentifier;
    const bool fromPaired = !sender.isEmpty() && sender == FPairedRemoteProfile.ProfileIdentifier;
    if (name == QLatin1String("RequestSync")) {
        if (FSyncStatus != 0) {
            AResource.Profile.ProfileIdentifier.isEmpty()
                ? void()
                : void(FSynchronizeApp->SendStringAsync(AResource.Profile, "RejectSync", "RejectSync", false));
            return;
        }
        const QJsonObject device = ParseObject(text);
        FPairedRemoteProfile = AResource.Profile;
        if (VersionOf(device) == TKdDBSynchronizer::SyncVersion) {
            FRemoteDeviceInfoJSON = device;
            FLastRunText.clear();
            lblStatus->setText(TKdRSStore::Sole().Fmt(
                QStringLiteral("QueryAgreeSyncFmt"), {device.value("Identifier").toObject().value("Name").toString()}));
            SetStatus(2);
        } else {
            Send(QStringLiteral("RejectSync"), QStringLiteral("RejectSync"), true);
            FPairedRemoteProfile = {};
            TellUpdateNeeded(device);
        }
        return;
    }
    // Everything else counts only from the device of the current exchange, and only in its state.
    if (!fromPaired) {
        qCInfo(lcExchange) << "synchronisation: ignored" << name << "from a device that is not paired";
        return;
    }
    if (name == QLatin1String("AgreeSync")) {
        if (FSyncStatus != 1) {
            qCInfo(lcExchange) << "synchronisation: ignored an agreement nobody asked for";
            return;
        }
        const QJsonObject device = ParseObject(text);
        if (VersionOf(device) != TKdDBSynchronizer::SyncVersion) {
            Send(QStringLiteral("CancelSync"), QStringLiteral("CancelSync"), true);
            TellUpdateNeeded(device);
            SetStatus(0);
            return;
        }
        FRemoteDeviceInfoJSON = device;
        SetStatus(3);
        StartSynchronizer(false);
    } else if (name == QLatin1String("RejectSync")) {
        if (FSyncStatus == 1)
            SetStatus(0);
    } else if (name == QLatin1String("CancelSync")) {
        if (FSyncStatus >= 1 && FSyncStatus <= 4)
            SetStatus(0);
    }
}

void TSynchronizeForm::StartSynchronizer(bool AParticipant)
{
    // Made before the handlers still queued run: the peer's first messages of the run (or a "CancelSync") may be
    // among them, and only the synchroniser takes them. The older one is detached, so none of them reaches it.
    DisposeSynchronizer();
    try {
        FKdDBSynchronizer = std::make_unique<TKdDBSynchronizer>(
            FSynchronizeApp, FPairedRemoteProfile, Direction(), FRemoteDeviceInfoJSON, AParticipant,
            [this](const QString& AStatus, bool ASyncDone) {
                lblStatus->setText(AStatus);
                if (ASyncDone) {
                    SetStatus(5);
                    // Inside the synchroniser's own call: the tethering goes once that call has returned.
                    QMetaObject::invokeMethod(this, [this] { Application::Guarded([this] { TearDown(); }); },
                                              Qt::QueuedConnection);
                } else if (FKdDBSynchronizer && !FKdDBSynchronizer->Synchronizing()) {
                    FLastRunText = AStatus;
                    SetStatus(0);
                }
                Application::ProcessMessages();
            },
            [this](int AMax, int APosition) {
                const bool shown = AMax > 0 && APosition < AMax && (FSyncStatus == 3 || FSyncStatus == 4);
                pb->setVisible(shown);
                if (shown) {
                    pb->setMaximum(AMax);
                    pb->setValue(APosition);
                }
                Application::ProcessMessages();
            },
            FKdDBFileMgr);
        FKdDBSynchronizer->Synchronize();
    } catch (const Exception& e) {
        Send(QStringLiteral("CancelSync"), QStringLiteral("CancelSync"), true);
        DisposeSynchronizer();
        FLastRunText = TKdRSStore::Sole().Fmt(QStringLiteral("SyncFailedFmt"), {e.Message()});
        SetStatus(0);
    }
}

void TSynchronizeForm::StartClicked()
{
    const int row = lvManagers->currentRow();
    if (FSyncStatus != 0 || row < 0 || row >= FRemoteProfiles.size())
        return;
    FPairedRemoteProfile = FRemoteProfiles[row];
    const QString guid = TKdDBSynchronizer::GetJSONValue(FPairedRemoteProfile.ProfileText, "GUID");
    FLastRunText.clear();
    Send(QStringLiteral("RequestSync"),
         TKdDBSynchronizer::GetJSONAsString(TKdDBSynchronizer::GetLocalDeviceInfoJSON(guid, FKdDBFileMgr)), true);
    SetStatus(1);
}

void TSynchronizeForm::AgreeClicked()
{
    if (FSyncStatus != 2)
        return;
    const QString guid =
        FRemoteDeviceInfoJSON.value("Identifier").toObject().value("GUID").toString();
    Send(QStringLiteral("AgreeSync"),
         TKdDBSynchronizer::GetJSONAsString(TKdDBSynchronizer::GetLocalDeviceInfoJSON(guid, FKdDBFileMgr)), true);
    SetStatus(4);
    StartSynchronizer(true);
}

void TSynchronizeForm::RejectClicked()
{
    Send(QStringLiteral("RejectSync"), QStringLiteral("RejectSync"), true);
    SetStatus(0);
}

void TSynchronizeForm::CancelClicked()
{
    if (FSyncStatus == 0 || FPairedRemoteProfile.ProfileIdentifier.isEmpty()) {
        CloseClicked();
        return;
    }
    Send(QStringLiteral("CancelSync"), QStringLiteral("CancelSync"), true);
    if (FKdDBSynchronizer)
        FKdDBSynchronizer->Terminate();
    SetStatus(0);
}

void TSynchronizeForm::CloseClicked()
{
    FClosing = true;
    // Also from inside the close command, whose own close would be refused as under way.
    done(mrCancel);
}

void TSynchronizeForm::SetStatus(int AStatus)
{
    FSyncStatus = AStatus;
    if (AStatus == 0)
        FPairedRemoteProfile = {};
    UpdateWindow();
}

void TSynchronizeForm::UpdateWindow()
{
    if (FRemoteProfiles.isEmpty() && FSyncStatus != 5 && FSyncStatus != 0 && FPairedRemoteProfile.ProfileIdentifier.isEmpty())
        FSyncStatus = 0;
    if (FSyncStatus == 0)
        lblStatus->setText(FLastRunText);
    const auto bind = [](QPushButton* AButton, QAction* AAction) {
        AButton->setProperty("action", QVariant::fromValue(AAction));
        AButton->setText(AAction ? AAction->text() : QString());
        AButton->setVisible(AAction != nullptr);
    };
    const bool listed = FSyncStatus <= 1;
    lvManagers->setVisible(listed && !FRemoteProfiles.isEmpty());
    lvManagers->setEnabled(FSyncStatus == 0);
    switch (FSyncStatus) {
    case 0:
    case 1:
        bind(btn1, actStart);
        bind(btn2, actCancel);
        break;
    case 2:
        bind(btn1, actAgree);
        bind(btn2, actReject);
        break;
    case 3:
    case 4:
        bind(btn1, nullptr);
        bind(btn2, actCancel);
        break;
    default:
        bind(btn1, nullptr);
        bind(btn2, actClose);
    }
    btn1->setEnabled(FSyncStatus != 0 && FSyncStatus != 1 ? true
                                                           : FSyncStatus == 0 && lvManagers->currentRow() >= 0);
    if (btn1->isVisible() && btn1->isEnabled())
        btn1->setFocus();
    else
        btn2->setFocus();
    const bool searching = FSyncStatus == 0 && FRemoteProfiles.isEmpty();
    lblHelp->setVisible(searching);
    if (searching) {
        lblHelp->setMinimumHeight(height() / 2);
        lblStatus->setText(Text("SearchingDevice"));
    }
    if (FSyncStatus != 3 && FSyncStatus != 4)
        pb->hide();
}

void TSynchronizeForm::TearDown()
{
    if (FFinalized)
        return;
    FFinalized = true;
    tmrMain->stop();
    TqxThread::CheckSynchronize();
    if (FSynchronizeApp)
        FSynchronizeApp->SetGroup(QString());
    if (FNetTarvinSoftwareVelmora) {
        FNetTarvinSoftwareVelmora->OnEndProfilesDiscovery = nullptr;
        FNetTarvinSoftwareVelmora->OnRemoteManagerShutdown = nullptr;
        FNetTarvinSoftwareVelmora->OnUnPairManager = nullptr;
        FNetTarvinSoftwareVelmora->OnEndAutoConnect = nullptr;
        FNetTarvinSoftwareVelmora->OnEndManagersDiscovery = nullptr;
        FNetTarvinSoftwareVelmora->OnNewManager = nullptr;
        FNetTarvinSoftwareVelmora->OnRequestManagerPassword = nullptr;
    }
    // The synchroniser gives the profile its handler back before the profile goes; an open run rolls back.
    DisposeSynchronizer();
    if (FSynchronizeApp)
        FSynchronizeApp->OnResourceReceived = nullptr;
    FNetTarvinSoftwareVelmora = nullptr;
    FSynchronizeApp = nullptr;
    TqxTetherManager::FreeTetherManager(FqxTetherManager);
}

void TSynchronizeForm::DisposeSynchronizer()
{
    if (!FKdDBSynchronizer)
        return;
    FKdDBSynchronizer->Detach();
    // It may be the caller of this code (a message it handles, its status report): freed once that has returned.
    std::shared_ptr<TKdDBSynchronizer> old(FKdDBSynchronizer.release());
    QTimer::singleShot(0, qApp, [old] {});
}
