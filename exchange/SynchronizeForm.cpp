/*
 * Lets two copies of the program on a local network find, pair and synchronise with each other.
 * TqxTetherManager owns the network side; TSynchronizeForm hooks its events, rebuilds the device
 * list from them and lets FSyncStatus decide what the window offers. A run starts with
 * "RequestSync" from one side and "AgreeSync" from the other, after which each side creates a
 * TKdDBSynchronizer for the data. TearDown() takes this apart in a fixed order and leaves the
 * network's shutdown to a background thread.
 */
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
#include "qxTetheringWire.h"
#include "qxThread.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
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

// Guards Threads, the list of threads that release closed managers. FreeTetherManager() creates
// the list when needed and FreeThreads() takes it away.
std::mutex ThreadsLock;
std::unique_ptr<TqxThreadObjList> Threads;

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QLatin1String(AKey)); }

// Text that isn't a JSON object gives an empty object, which VersionOf() reads as version 0, so a
// malformed message fails the version check instead of needing its own error path.
QJsonObject ParseObject(const QString& AText)
{
    const QJsonDocument document = QJsonDocument::fromJson(AText.toUtf8());
    return document.isObject() ? document.object() : QJsonObject();
}

// Reads 7 from {"Identifier":{"Version":7}}. A missing level or a value that isn't a number gives
// 0.
int VersionOf(const QJsonObject& ADevice)
{
    return ADevice.value(QStringLiteral("Identifier")).toObject().value(QStringLiteral("Version")).toInt();
}

QString TextFmt(const char* AKey, const QVariantList& AArgs)
{
    return TKdRSStore::Sole().Fmt(QLatin1String(AKey), AArgs);
}

// What the user knows a remote computer by.
QString NameOf(const TTetheringManagerInfo& ARemote)
{
    if (!ARemote.DeviceName.isEmpty())
        return ARemote.DeviceName;
    return ARemote.Address.isEmpty() ? QStringLiteral("?") : ARemote.Address;
}

// A computer whose connection was refused: the name it gave and where it spoke from.
QString WhoOf(const TTetheringManagerInfo& ARemote)
{
    return ARemote.DeviceName.isEmpty() || ARemote.Address.isEmpty()
               ? NameOf(ARemote)
               : QStringLiteral("%1 (%2)").arg(ARemote.DeviceName, ARemote.Address);
}

}  // namespace

// ---- TqxTetherManager

TqxTetherManager::TqxTetherManager(const TKdSyncPairings& APairings)
    : FTetheringManager(std::make_unique<TTetheringManager>())
{
    // RefreshList() recognises copies of this program by this same text; two copies with different
    // texts would not offer each other for pairing.
    FTetheringManager->SetText(ManagerText);
    FTetheringManager->SetAllowedAdapters(QStringLiteral("Network"));
    // A store that fails does not stop the constructor: the network settings and the profile below
    // are set up either way. The keys are read after the identifier, so a failure with the
    // identifier leaves the manager without stored keys too.
    try {
        FTetheringManager->SetDevice(APairings.DeviceIdentifier(), TKdDBSynchronizer::GetDeviceName());
        FTetheringManager->SetPairingKeys(APairings.Keys());
    } catch (const Exception& e) {
        // The manager keeps an identifier of its own: pairings made now last as long as the window.
        qCWarning(lcExchange) << "synchronisation: the pairings in" << APairings.FileName()
                              << "cannot be read or kept:" << e.Message();
    }
    FTetheringManager->SetNetworkSettings(TqxTetheringSettings::NetworkSettings());
    FTetheringProfile = std::make_unique<TqxTetheringAppProfile>(FTetheringManager.get());
    FTetheringProfile->SetText(QStringLiteral("SynchronizeApp"));
    FTetheringProfile->SetGroup(TqxTetheringSettings::ProfileGroup());
}

TqxTetherManager::~TqxTetherManager()
{
    // The profile was built on a pointer to the manager, so it has to go first.
    FTetheringProfile.reset();
    FTetheringManager.reset();
}

// Takes the manager out of the caller's pointer, which is null afterwards; a pointer that was null
// already is accepted. The shared pointer is there because the lambda captures by copy, which a
// unique pointer doesn't allow.
void TqxTetherManager::FreeTetherManager(std::unique_ptr<TqxTetherManager>& ATetherManager)
{
    std::shared_ptr<TqxTetherManager> manager(ATetherManager.release());
    if (!manager)
        return;
    // Until it is gone it would still answer discovery, and a window opened at once would list it.
    manager->TetheringManager()->Withdraw();
    std::lock_guard lock(ThreadsLock);
    if (!Threads)
        Threads = std::make_unique<TqxThreadObjList>();
    Threads->CreateAnonymousThread([manager]() mutable { manager.reset(); })->Start();
}

// The list is moved out under the lock but waited for without it, so another FreeTetherManager()
// is not held up for as long as 10 seconds; it would start a new list. With no list there is
// nothing to wait for.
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
    // Status 5 is set when the synchroniser reports the run as done. TearDown() doesn't reset it,
    // so it can still be read after the dialog has closed.
    return form.FSyncStatus == 5;
}

// The order matters: widgets, actions and timer exist before the tether manager is created and its
// events are hooked, because the handlers reach RefreshList() and UpdateWindow(), which use them
// all. UpdateWindow() comes last and gives the buttons their first actions.
TSynchronizeForm::TSynchronizeForm(QWidget* AOwner, TKdDBSyncFile& AFile, const QString& APairingsFile)
    : TqxBaseForm(AOwner), FPairings(APairingsFile), FKdDBFileMgr(AFile)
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
    // The order of these items is a contract with Direction(), which casts the index of the
    // checked button to TSynchronizeDirection.
    for (const char* item :
         {"This device <-> Other device", "This device -> Other device", "Other device -> This device"})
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
    btnUnpair = new QPushButton(this);
    btnUnpair->setObjectName(QStringLiteral("btnUnpair"));
    btnUnpair->hide();
    buttons->insertWidget(0, btnUnpair);
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    layout->addLayout(buttons);

    // Makes an action that runs one of the form's methods through the application's guard, so the
    // methods can throw without the exception passing through Qt's signal code.
    const auto action = [this](const char* AName, const char* AText, void (TSynchronizeForm::*AProc)()) {
        auto* result = new QAction(QString::fromLatin1(AText), this);
        result->setObjectName(QString::fromLatin1(AName));
        connect(result, &QAction::triggered, this,
                [this, AProc] { Application::Guarded([this, AProc] { (this->*AProc)(); }); });
        return result;
    };
    actStart = action("actStart", "Sync Now", &TSynchronizeForm::StartClicked);
    actCancel = action("actCancel", "Cancel", &TSynchronizeForm::CancelClicked);
    actAgree = action("actAgree", "Yes", &TSynchronizeForm::AgreeClicked);
    actReject = action("actReject", "No", &TSynchronizeForm::RejectClicked);
    actClose = action("actClose", "Close", &TSynchronizeForm::CloseClicked);
    actPair = action("actPair", "Pair", &TSynchronizeForm::PairClicked);
    actUnpair = action("actUnpair", "Unpair", &TSynchronizeForm::UnpairClicked);
    btnUnpair->setText(actUnpair->text());
    btnUnpair->setProperty("action", QVariant::fromValue(actUnpair));
    // The buttons have no fixed meaning: a click triggers the action held in the button's "action"
    // property at that moment, and UpdateWindow() exchanges it with the status. An empty property
    // makes the click do nothing.
    for (QPushButton* button : {btn1, btn2, btnUnpair})
        connect(button, &QPushButton::clicked, this, [button] {
            if (QAction* bound = button->property("action").value<QAction*>())
                bound->trigger();
        });
    connect(lvManagers, &QTableWidget::itemSelectionChanged, this,
            [this] { Application::Guarded([this] { UpdateWindow(); }); });

    tmrMain = new QTimer(this);
    tmrMain->setInterval(AutoConnectInterval);
    connect(tmrMain, &QTimer::timeout, this, [this] {
        Application::Guarded([this] {
            if (!FNetTarvinSoftwareVelmora)
                return;
            // Also while only computers to pair are listed: their list follows the discovery.
            if (FRemoteProfiles.isEmpty())
                FNetTarvinSoftwareVelmora->AutoConnect();
            else
                tmrMain->stop();
        });
    });

    // FqxTetherManager is the owner; the two pointers below are borrowed from it and must be
    // cleared before it is given away, as TearDown() does.
    FqxTetherManager = std::make_unique<TqxTetherManager>(FPairings);
    FNetTarvinSoftwareVelmora = FqxTetherManager->TetheringManager();
    FSynchronizeApp = FqxTetherManager->TetheringProfile();
    // Takes and drops whatever arguments an event passes, so one lambda serves events with
    // different signatures.
    const auto refresh = [this](auto&&...) { RefreshList(); };
    const auto guarded = [this](auto AProc) {
        return [this, AProc](auto&&... AArgs) { Application::Guarded([&] { (this->*AProc)(AArgs...); }); };
    };
    FNetTarvinSoftwareVelmora->OnEndProfilesDiscovery = {this, refresh};
    // Without the removal RefreshList() would go on offering the departed computer for pairing,
    // because that part of the list comes from FDiscovered.
    FNetTarvinSoftwareVelmora->OnRemoteManagerShutdown = {this, [this](const TTetheringManagerInfo& AManager) {
                                                              FDiscovered.removeIf([&](const TTetheringManagerInfo& m) {
                                                                  return m.ManagerIdentifier ==
                                                                         AManager.ManagerIdentifier;
                                                              });
                                                              RefreshList();
                                                          }};
    FNetTarvinSoftwareVelmora->OnUnPairManager = {this, guarded(&TSynchronizeForm::Unpaired)};
    FNetTarvinSoftwareVelmora->OnEndAutoConnect = {this, refresh};
    FNetTarvinSoftwareVelmora->OnEndManagersDiscovery = {this, [this](const QList<TTetheringManagerInfo>& AFound) {
                                                             FDiscovered = AFound;
                                                             RefreshList();
                                                         }};
    // Removing before appending keeps one entry per manager identifier, with the latest name and
    // address.
    FNetTarvinSoftwareVelmora->OnNewManager = {this, [this](const TTetheringManagerInfo& AManager) {
                                                   FDiscovered.removeIf([&](const TTetheringManagerInfo& m) {
                                                       return m.ManagerIdentifier == AManager.ManagerIdentifier;
                                                   });
                                                   FDiscovered.append(AManager);
                                                   RefreshList();
                                               }};
    // Refusal is set first, so it stands if PairingRequested() fails before it has decided.
    FNetTarvinSoftwareVelmora->OnPairingRequest = {
        this, [this](const TTetheringManagerInfo& ARemote, const QString& ACode, bool& AAccept) {
            AAccept = false;
            Application::Guarded([&] { PairingRequested(ARemote, ACode, AAccept); });
        }};
    FNetTarvinSoftwareVelmora->OnRequestPairingCode = {
        this, [this](const TTetheringManagerInfo& ARemote) {
            // Asked once the manager's event has returned.
            QTimer::singleShot(0, this, [this, ARemote] { Application::Guarded([&] { AskPairingCode(ARemote); }); });
        }};
    FNetTarvinSoftwareVelmora->OnPaired = {this, guarded(&TSynchronizeForm::Paired)};
    FNetTarvinSoftwareVelmora->OnConnectionRefused = {this, guarded(&TSynchronizeForm::ConnectionRefused)};
    FSynchronizeApp->OnResourceReceived = {this, [this](TRemoteResource& AResource) { ResourceReceived(AResource); }};
    FSynchronizeApp->SetText(TqxTetheringSettings::DeviceProfileText());
    FSyncStatus = 0;
    EndLocalize();
    UpdateWindow();
}

TSynchronizeForm::~TSynchronizeForm() { TearDown(); }

// Replaces the placeholder in the text the label has now, so a second call finds none unless the
// text was set anew in between.
void TSynchronizeForm::EndLocalize()
{
    lblHelp->setText(TqxMultiLang::UnFormat(lblHelp->text().replace(QLatin1String("%s"), TAppInfo::ProductName())));
}

// Connecting starts at the first activation only. Posting a message instead of connecting here
// lets the activation finish first.
bool TSynchronizeForm::event(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::WindowActivate && !FActivated) {
        FActivated = true;
        PostPrivateMessage(this, WM_START_CONNECTING, 0, 0);
    }
    return TqxBaseForm::event(AEvent);
}

// FConnecting keeps a repeated message from starting the search twice, and tells RefreshList()
// that it may restart the timer.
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

// What happens follows the status: in 0 the second button closes the window, in 1, 3 and 4 it
// cancels and leaves the window open, in 2 it declines the request, and in 5 it closes.
// CloseClicked() calls done() and not reject(), so this can't loop.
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

// Each way of closing the dialog through a result passes here. The destructor calls TearDown() as
// well, which then finds its work done.
void TSynchronizeForm::done(int AResult)
{
    TqxBaseForm::done(AResult);
    Application::Guarded([this] { TearDown(); });
}

// The pointer leads into FRemoteProfiles and is good only until RefreshList() rebuilds that list;
// null means the device isn't listed.
const TTetheringProfileInfo* TSynchronizeForm::Listed(const QString& AProfileID) const
{
    for (const TTetheringProfileInfo& profile : FRemoteProfiles)
        if (profile.ProfileIdentifier == AProfileID)
            return &profile;
    return nullptr;
}

// Rebuilds both lists and the table from what the manager and FDiscovered hold now. The selection
// is remembered by identifier, copied before the lists are cleared, because row numbers shift and
// the pointers die with the entries.
void TSynchronizeForm::RefreshList()
{
    if (FFinalized)
        return;
    const TTetheringProfileInfo* profile = SelectedProfile();
    const TTetheringManagerInfo* unpaired = SelectedUnpaired();
    const QString selected = profile ? profile->ProfileIdentifier : unpaired ? unpaired->ManagerIdentifier : QString();
    // The lists are emptied before the table, because removing rows can signal a changed
    // selection, and UpdateWindow() would then match rows with old entries.
    FRemoteProfiles.clear();
    FUnpairedDevices.clear();
    lvManagers->setRowCount(0);
    const auto addRow = [this](const QString& AName, const QString& AState, const QString& AKey,
                               const QString& ASelected) {
        const int at = lvManagers->rowCount();
        lvManagers->insertRow(at);
        lvManagers->setItem(at, 0, new QTableWidgetItem(AName));
        lvManagers->setItem(at, 1, new QTableWidgetItem(AState));
        if (AKey == ASelected)
            lvManagers->selectRow(at);
    };
    const QString group = FSynchronizeApp->Group();
    QSet<QString> connected;
    for (const TTetheringProfileInfo& remote : FNetTarvinSoftwareVelmora->RemoteProfiles()) {
        // Noted before the group test, so a computer connected under another profile group is not
        // offered for pairing below.
        connected.insert(remote.ManagerIdentifier);
        if (remote.ProfileGroup != group)
            continue;
        // Appended before its row is added: selecting the row can run UpdateWindow() at once,
        // which looks the device up by row number.
        FRemoteProfiles.append(remote);
        addRow(TKdDBSynchronizer::GetJSONValue(remote.ProfileText, "Name"),
               TqxTetheringSettings::PlatformName(TKdDBSynchronizer::GetJSONValue(remote.ProfileText, "Platform")),
               remote.ProfileIdentifier, selected);
    }
    // Copies of this program found on the network that are not connected: to pair (again).
    for (const TTetheringManagerInfo& manager : FDiscovered) {
        if (manager.ManagerText != ManagerText || connected.contains(manager.ManagerIdentifier))
            continue;
        FUnpairedDevices.append(manager);
        addRow(NameOf(manager), Text("SyncNotPaired"), manager.ManagerIdentifier, selected);
    }
    // If the earlier selection has gone, the first row is taken, so that the main button has a
    // device to act on.
    if (lvManagers->currentRow() < 0 && lvManagers->rowCount() > 0)
        lvManagers->selectRow(0);
    // The search goes on every 5 s while no paired device is listed, also after the last one left.
    if (!FRemoteProfiles.isEmpty())
        tmrMain->stop();
    else if (FConnecting && !tmrMain->isActive())
        tmrMain->start();
    UpdateWindow();
}

// The table shows the connected profiles first, so their row number is their index. Rows after
// them belong to SelectedUnpaired(), and at most one of the two methods gives a result.
const TTetheringProfileInfo* TSynchronizeForm::SelectedProfile() const
{
    const int row = lvManagers->currentRow();
    return row >= 0 && row < FRemoteProfiles.size() ? &FRemoteProfiles[row] : nullptr;
}

// Subtracts the profile rows: with 2 profiles and 3 unpaired devices, row 3 gives index 1. A
// profile row or no selection gives a negative index and so null.
const TTetheringManagerInfo* TSynchronizeForm::SelectedUnpaired() const
{
    const int row = lvManagers->currentRow() - int(FRemoteProfiles.size());
    return row >= 0 && row < FUnpairedDevices.size() ? &FUnpairedDevices[row] : nullptr;
}

// The text shows in status 0 only. Set during a run, it waits in FLastRunText until the window is
// idle again.
void TSynchronizeForm::SetMessage(const QString& AText)
{
    FLastRunText = AText;
    UpdateWindow();
}

// Tells the manager through AAccept whether a code is on show here. ConnectionRefused() raises the
// count that is checked against MaxFailedPairings, which bounds how many wrong guesses this window
// allows.
void TSynchronizeForm::PairingRequested(const TTetheringManagerInfo& ARemote, const QString& ACode, bool& AAccept)
{
    // A window that is busy, or has seen too many wrong codes, shows none: the asking computer is told so.
    AAccept = !FFinalized && FSyncStatus == 0 && FFailedPairings < MaxFailedPairings;
    if (!AAccept) {
        qCInfo(lcExchange) << "synchronisation: no pairing code shown for" << NameOf(ARemote) << ARemote.Address;
        return;
    }
    FShownCode = ACode;
    SetMessage(TextFmt("SyncShowPairingCodeFmt", {NameOf(ARemote), ACode}));
}

void TSynchronizeForm::AskPairingCode(const TTetheringManagerInfo& ARemote)
{
    if (FFinalized)
        return;
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PairingCodeDialog"));
    dialog.setWindowTitle(windowTitle());
    dialog.setLabelText(TextFmt("SyncTypePairingCodeFmt", {NameOf(ARemote)}));
    dialog.setInputMode(QInputDialog::TextInput);
    // exec() runs its own event loop, in which this window can be torn down; the manager pointer
    // is therefore tested again before use.
    const bool typed = dialog.exec() == QDialog::Accepted;
    if (!FNetTarvinSoftwareVelmora)
        return;
    // Cancelling also gives the manager an answer, an empty code, so that the request it made
    // doesn't stay open.
    FNetTarvinSoftwareVelmora->GivePairingCode(ARemote.ManagerIdentifier, typed ? dialog.textValue() : QString());
    if (!typed)
        SetMessage(QString());
}

// The manager has already accepted the pairing when this runs. If storing the key fails, the user
// is told that it isn't kept, and the list is rebuilt just as after success.
void TSynchronizeForm::Paired(const TTetheringManagerInfo& ARemote, const QByteArray& AKey)
{
    FShownCode.clear();
    try {
        FPairings.SetKey(ARemote.DeviceIdentifier, AKey);
    } catch (const Exception& e) {
        qCWarning(lcExchange) << "synchronisation: the pairing with" << NameOf(ARemote)
                              << "is not kept:" << e.Message();
        SetMessage(TextFmt("SyncPairingNotKeptFmt", {NameOf(ARemote), e.Message()}));
        RefreshList();
        return;
    }
    SetMessage(TextFmt("SyncPairedFmt", {NameOf(ARemote)}));
    RefreshList();
}

void TSynchronizeForm::Unpaired(const TTetheringManagerInfo& ARemote)
{
    // UnpairClicked() removes the key itself beforehand; a second removal is harmless, as
    // RemoveKey() saves only a store that was modified.
    FPairings.RemoveKey(ARemote.DeviceIdentifier);
    SetMessage(TextFmt("SyncUnpairedFmt", {NameOf(ARemote)}));
    RefreshList();
}

// ByPeer tells which side refused and so selects the wording. For a wrong code it also decides the
// count: a code mistyped at the other computer against the one shown here raises FFailedPairings,
// while the user's own mistake in typing the other's code does not.
void TSynchronizeForm::ConnectionRefused(const TTetheringRefused& ARefused)
{
    const QString name = WhoOf(ARefused.Remote);
    QString text;
    switch (ARefused.Reason) {
    case TTetheringRefusal::trUnknownDevice:
        text = TextFmt(ARefused.ByPeer ? "SyncPeerDoesNotKnowUsFmt" : "SyncUnknownDeviceRefusedFmt", {name});
        break;
    case TTetheringRefusal::trWrongKey: text = TextFmt("SyncWrongPairingKeyFmt", {name}); break;
    case TTetheringRefusal::trWrongCode:
        FShownCode.clear();
        if (!ARefused.ByPeer)
            ++FFailedPairings;
        text = TextFmt(ARefused.ByPeer ? "SyncWrongCodeTypedFmt" : "SyncWrongCodeTypedThereFmt", {name});
        break;
    case TTetheringRefusal::trNoPairing: text = TextFmt("SyncNoPairingOfferedFmt", {name}); break;
    case TTetheringRefusal::trFormat:
        text = TextFmt("SyncOtherFormatFmt", {name, ARefused.PeerVersion, int(TqxTetheringWire::FormatVersion)});
        break;
    }
    qCInfo(lcExchange) << "synchronisation:" << text;
    SetMessage(text);
}

void TSynchronizeForm::PairClicked()
{
    const TTetheringManagerInfo* device = SelectedUnpaired();
    if (FSyncStatus != 0 || !device)
        return;
    // Copied, because a list rebuild during PairManager() would clear FUnpairedDevices and leave
    // the pointer dangling before the message below uses it.
    const TTetheringManagerInfo manager = *device;
    FNetTarvinSoftwareVelmora->PairManager(manager);
    SetMessage(TextFmt("SyncAskingForPairingCodeFmt", {NameOf(manager)}));
}

// The row gives only a manager identifier, while keys are stored by device identifier, so the
// manager is looked up among the paired ones. The key goes first: if that throws, the connection
// stays paired too. The loop ends with the match, since "profile" may be gone once the list is
// rebuilt.
void TSynchronizeForm::UnpairClicked()
{
    const TTetheringProfileInfo* profile = SelectedProfile();
    if (FSyncStatus != 0 || !profile)
        return;
    for (const TTetheringManagerInfo& manager : FNetTarvinSoftwareVelmora->PairedManagers()) {
        if (manager.ManagerIdentifier != profile->ManagerIdentifier)
            continue;
        FPairings.RemoveKey(manager.DeviceIdentifier);
        FNetTarvinSoftwareVelmora->UnPairManager(manager);
        return;
    }
}

// Sends to the device of the current exchange, and does nothing without one or after TearDown().
// Callers must send before SetStatus(0), which forgets that device and would turn the message into
// nothing.
void TSynchronizeForm::Send(const QString& AName, const QString& AText, bool ACancelUnfinished)
{
    if (FSynchronizeApp && !FPairedRemoteProfile.ProfileIdentifier.isEmpty())
        FSynchronizeApp->SendStringAsync(FPairedRemoteProfile, AName, AText, ACancelUnfinished);
}

// Names the device with the older version. If SyncVersion were 5, a peer with 6 would put this
// device's name in the message and a peer with 4 its own. Equal versions don't get here, as both
// callers compare first; a version of 0 or less, from unreadable data, shows nothing.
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

// The buttons are found in the order they were created, and the index of the checked one is the
// enumeration's value. With none checked the run goes both ways.
TSynchronizeDirection TSynchronizeForm::Direction() const
{
    const QList<QRadioButton*> items = rgDirection->findChildren<QRadioButton*>();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return TSynchronizeDirection(i);
    return TSynchronizeDirection::Bidirectional;
}

// Handles the messages that lead into and out of a run, told apart by their hint. "RequestSync"
// may come from any connected device, since it is what starts an exchange; the others must come
// from the device in FPairedRemoteProfile.
void TSynchronizeForm::ResourceReceived(TRemoteResource& AResource)
{
    if (FFinalized)
        return;
    const QString name = AResource.Hint;
    const QString text = TqxTetherUtils::GetResourceStringValue(AResource);
    const QString sender = AResource.Profile.ProfileIdentifier;
    const bool fromPaired = !sender.isEmpty() && sender == FPairedRemoteProfile.ProfileIdentifier;
    if (name == QLatin1String("RequestSync")) {
        // The refusal is sent straight to the sender. Send() would deliver it to the device of the
        // exchange already under way. A request without a profile identifier can't be answered.
        if (FSyncStatus != 0) {
            AResource.Profile.ProfileIdentifier.isEmpty()
                ? void()
                : void(FSynchronizeApp->SendStringAsync(AResource.Profile, "RejectSync", "RejectSync", false));
            return;
        }
        const QJsonObject device = ParseObject(text);
        // Set before the version test because Send() needs it for a refusal too; the refusing
        // branch clears it again. That branch also replies before it shows its message, so the
        // peer needn't wait for the user here.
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
        // The version is checked on each side: the asked device tests the request, and the asking
        // one tests the answer here. "CancelSync" is needed because the peer went into its run
        // when it agreed.
        const QJsonObject device = ParseObject(text);
        if (VersionOf(device) != TKdDBSynchronizer::SyncVersion) {
            Send(QStringLiteral("CancelSync"), QStringLiteral("CancelSync"), true);
            TellUpdateNeeded(device);
            SetStatus(0);
            return;
        }
        FRemoteDeviceInfoJSON = device;
        // The status comes before the start: the synchroniser's callbacks may set 5 or 0, and
        // setting 3 afterwards would overwrite that.
        SetStatus(3);
        StartSynchronizer(false);
    } else if (name == QLatin1String("RejectSync")) {
        if (FSyncStatus == 1)
            SetStatus(0);
    } else if (name == QLatin1String("CancelSync")) {
        // A cancel that arrives after the run is done (status 5) doesn't undo the result.
        if (FSyncStatus >= 1 && FSyncStatus <= 4) {
            // The peer left the run, perhaps before this side's synchroniser began: say so either way.
            FLastRunText = Text("SyncCancelledInfo");
            SetStatus(0);
        }
    }
}

// Runs the data exchange with the device in FPairedRemoteProfile. AParticipant is false on the
// side that asked and true on the one that agreed. Status and progress come back through the two
// callbacks, and an exception ends the run on both sides.
void TSynchronizeForm::StartSynchronizer(bool AParticipant)
{
    // Made before the handlers still queued run: the peer's first messages of the run (or a "CancelSync") may be
    // among them, and only the synchroniser takes them. The older one is detached, so none of them reaches it.
    DisposeSynchronizer();
    try {
        FKdDBSynchronizer = std::make_unique<TKdDBSynchronizer>(
            FSynchronizeApp, FPairedRemoteProfile, Direction(), FRemoteDeviceInfoJSON, AParticipant,
            [this](const QString& AStatus, bool ASyncDone) {
                // There are three cases: a finished run leads to status 5; one that stopped
                // unfinished returns to 0 and keeps its last text on show; otherwise just the
                // label changes. The pointer is tested because a report made during construction
                // comes before it is assigned.
                lblStatus->setText(AStatus);
                if (ASyncDone) {
                    SetStatus(5);
                    // Inside the synchroniser's own call: the tethering goes once that call has returned.
                    QMetaObject::invokeMethod(
                        this, [this] { Application::Guarded([this] { TearDown(); }); }, Qt::QueuedConnection);
                } else if (FKdDBSynchronizer && !FKdDBSynchronizer->Synchronizing()) {
                    FLastRunText = AStatus;
                    SetStatus(0);
                }
                // Keeps the window drawn and Cancel usable during a run. It also means that
                // CancelClicked() or TearDown() can run inside the synchroniser's own call.
                Application::ProcessMessages();
            },
            [this](int AMax, int APosition) {
                // The bar disappears when the end is reached, as at 200 of 200, and when the
                // status is no longer that of a run.
                const bool shown = AMax > 0 && APosition < AMax && (FSyncStatus == 3 || FSyncStatus == 4);
                pb->setVisible(shown);
                if (shown) {
                    // The maximum goes first, because a progress bar ignores values outside its
                    // range: after a stage of 10, position 50 of 200 would otherwise be lost.
                    pb->setMaximum(AMax);
                    pb->setValue(APosition);
                }
                Application::ProcessMessages();
            },
            FKdDBFileMgr);
        FKdDBSynchronizer->Synchronize();
    } catch (const Exception& e) {
        // The peer is told while it is still known, and the text is stored before SetStatus(0)
        // puts it on show.
        Send(QStringLiteral("CancelSync"), QStringLiteral("CancelSync"), true);
        DisposeSynchronizer();
        FLastRunText = TKdRSStore::Sole().Fmt(QStringLiteral("SyncFailedFmt"), {e.Message()});
        SetStatus(0);
    }
}

// Asks the selected device for a run. The request carries this device's description, from which
// the peer reads version and name. The profile is copied into the member, as the list may be
// rebuilt while the answer is awaited. Status 1 lasts until the peer agrees, refuses or cancels,
// or the user cancels.
void TSynchronizeForm::StartClicked()
{
    const TTetheringProfileInfo* profile = SelectedProfile();
    if (FSyncStatus != 0 || !profile)
        return;
    FPairedRemoteProfile = *profile;
    const QString guid = TKdDBSynchronizer::GetJSONValue(FPairedRemoteProfile.ProfileText, "GUID");
    FLastRunText.clear();
    Send(QStringLiteral("RequestSync"),
         TKdDBSynchronizer::GetJSONAsString(TKdDBSynchronizer::GetLocalDeviceInfoJSON(guid, FKdDBFileMgr)), true);
    SetStatus(1);
}

// The GUID comes from the description in the request, where StartClicked() takes it from the
// profile's text. The status is set before the synchroniser starts, as its callbacks may change
// it.
void TSynchronizeForm::AgreeClicked()
{
    if (FSyncStatus != 2)
        return;
    const QString guid = FRemoteDeviceInfoJSON.value("Identifier").toObject().value("GUID").toString();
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

// In status 0, or with no device in the exchange, this is the Close button. Otherwise the peer is
// told before SetStatus(0) forgets it, a synchroniser that exists is asked to stop, and the window
// stays open.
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
    // Tells reject() to let the closing through instead of triggering the second button again.
    FClosing = true;
    // Also from inside the close command, whose own close would be refused as under way.
    done(mrCancel);
}

// The values are 0 idle, 1 asked the peer and waiting, 2 asked by the peer, 3 running after
// asking, 4 running after agreeing and 5 done. Returning to 0 ends the exchange, so later messages
// from that device no longer pass the sender test in ResourceReceived().
void TSynchronizeForm::SetStatus(int AStatus)
{
    FSyncStatus = AStatus;
    if (AStatus == 0)
        FPairedRemoteProfile = {};
    UpdateWindow();
}

// Derives what the window shows from the status, the lists and the selection, so it can be called
// after any change to them.
void TSynchronizeForm::UpdateWindow()
{
    // A status that needs a partner can't last with no device listed and none in the exchange. It
    // is assigned directly, since SetStatus() would call this method again.
    if (FRemoteProfiles.isEmpty() && FSyncStatus != 5 && FSyncStatus != 0 &&
        FPairedRemoteProfile.ProfileIdentifier.isEmpty())
        FSyncStatus = 0;
    if (FSyncStatus == 0)
        lblStatus->setText(FLastRunText);
    // Gives a button its action and caption together; a null action hides the button.
    const auto bind = [](QPushButton* AButton, QAction* AAction) {
        AButton->setProperty("action", QVariant::fromValue(AAction));
        AButton->setText(AAction ? AAction->text() : QString());
        AButton->setVisible(AAction != nullptr);
    };
    // The list stays visible while an answer is awaited, but is disabled, so the chosen device can
    // be seen and not changed.
    const bool listed = FSyncStatus <= 1;
    lvManagers->setVisible(listed && lvManagers->rowCount() > 0);
    lvManagers->setEnabled(FSyncStatus == 0);
    switch (FSyncStatus) {
    case 0:
    case 1:
        bind(btn1, FSyncStatus == 0 && SelectedUnpaired() ? actPair : actStart);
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
    default: bind(btn1, nullptr); bind(btn2, actClose);
    }
    // In status 0 this needs a selected row and in 1 it is off, so a request can't be sent twice.
    // In 2 it is on for "Yes"; from 3 on the button is hidden anyway.
    btn1->setEnabled(FSyncStatus != 0 && FSyncStatus != 1 ? true : FSyncStatus == 0 && lvManagers->currentRow() >= 0);
    btnUnpair->setVisible(FSyncStatus == 0 && SelectedProfile() != nullptr);
    if (btn1->isVisible() && btn1->isEnabled())
        btn1->setFocus();
    else
        btn2->setFocus();
    const bool searching = FSyncStatus == 0 && FRemoteProfiles.isEmpty() && FUnpairedDevices.isEmpty();
    lblHelp->setVisible(searching);
    if (searching) {
        lblHelp->setMinimumHeight(height() / 2);
        // A refusal from a computer that is not listed (an older program, one not paired) stays readable.
        lblStatus->setText(FLastRunText.isEmpty() ? Text("SearchingDevice")
                                                  : FLastRunText + QStringLiteral("\n\n") + Text("SearchingDevice"));
    }
    // Covers runs that end without a last progress report, which would leave the bar standing.
    if (FSyncStatus != 3 && FSyncStatus != 4)
        pb->hide();
}

// Runs once, whichever comes first: closing, the call queued after a finished run, or the
// destructor. The flag is set before anything else, so handlers that still run during the steps
// below, such as RefreshList() and ResourceReceived(), return at once.
void TSynchronizeForm::TearDown()
{
    if (FFinalized)
        return;
    FFinalized = true;
    tmrMain->stop();
    TqxThread::CheckSynchronize();
    if (FSynchronizeApp)
        FSynchronizeApp->SetGroup(QString());
    // The manager can outlive this window in its release thread, and these handlers hold a pointer
    // to the window, so they are taken off before it is handed over.
    if (FNetTarvinSoftwareVelmora) {
        FNetTarvinSoftwareVelmora->OnEndProfilesDiscovery = nullptr;
        FNetTarvinSoftwareVelmora->OnRemoteManagerShutdown = nullptr;
        FNetTarvinSoftwareVelmora->OnUnPairManager = nullptr;
        FNetTarvinSoftwareVelmora->OnEndAutoConnect = nullptr;
        FNetTarvinSoftwareVelmora->OnEndManagersDiscovery = nullptr;
        FNetTarvinSoftwareVelmora->OnNewManager = nullptr;
        FNetTarvinSoftwareVelmora->OnPairingRequest = nullptr;
        FNetTarvinSoftwareVelmora->OnRequestPairingCode = nullptr;
        FNetTarvinSoftwareVelmora->OnPaired = nullptr;
        FNetTarvinSoftwareVelmora->OnConnectionRefused = nullptr;
    }
    // The synchroniser gives the profile its handler back before the profile goes; an open run rolls back.
    DisposeSynchronizer();
    if (FSynchronizeApp)
        FSynchronizeApp->OnResourceReceived = nullptr;
    // Cleared before their owner is given away. PrivateMessage(), Send(), AskPairingCode() and the
    // timer test these pointers to see whether the network is still there.
    FNetTarvinSoftwareVelmora = nullptr;
    FSynchronizeApp = nullptr;
    TqxTetherManager::FreeTetherManager(FqxTetherManager);
}

// Leaves FKdDBSynchronizer null at once, so a new one can be made, while the old object lives on
// until the event loop runs again.
void TSynchronizeForm::DisposeSynchronizer()
{
    if (!FKdDBSynchronizer)
        return;
    FKdDBSynchronizer->Detach();
    // It may be the caller of this code (a message it handles, its status report): freed once that has returned.
    std::shared_ptr<TKdDBSynchronizer> old(FKdDBSynchronizer.release());
    // The lambda holds the last reference, and its removal frees the object. The timer is tied to
    // the application and not to this window, so that the release also happens if the window goes
    // first.
    QTimer::singleShot(0, qApp, [old] {});
}
