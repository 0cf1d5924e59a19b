/*
 * Runs the server manager's work as a chain of steps: find the router, get its control URL and
 * external address, add or delete two port mappings, publish the values, show the status. A router
 * task reports back through a callback, which records the result and posts a message; event()
 * passes that message to Step, which starts the next task. Failed tasks lead to a message too, so
 * the chain still reaches ShowStatus. FFinished is false while work is under way, and both timers
 * do nothing until it is true again.
 */
#include "ServerManagerCycle.h"

#include "AutoNAT.h"
#include "FirebirdServerSetup.h"
#include "ServerInfoPublisher.h"
#include "ServerLog.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxHostUtils.h"
#include "qxMessages.h"
#include "qxServiceUtils.h"
#include "qxTarvinSoftwareOptions.h"

#include <QScopeGuard>
#include <QTimer>

namespace {

const QString NatPortName = QStringLiteral("Tarvin Organizer Server");
const QString Protocol = QStringLiteral("TCP");

bool Differs(const QString& AA, const QString& AB) { return AA.compare(AB, Qt::CaseInsensitive) != 0; }

}  // namespace

TServerManagerCycle::TServerManagerCycle(QObject* AOwner)
    : QObject(AOwner), tmrMain(new QTimer(this)), tmrCheck(new QTimer(this))
{
    tmrMain->setInterval(CycleInterval);
    connect(tmrMain, &QTimer::timeout, this, [this] { Guarded([this] { tmrMainTimer(); }); });
    tmrCheck->setInterval(CheckInterval);
    connect(tmrCheck, &QTimer::timeout, this, [this] { Guarded([this] { tmrCheckTimer(); }); });
    autonat = new TAutoNAT(this);
    autonat->SetTimeout(UPnPTimeout);
    autonat->OnTaskSuccess = [this](TAutoNAT* ASender) { Guarded([this, ASender] { AutoNATTaskSuccess(ASender); }); };
    autonat->OnTaskFail = [this](TAutoNAT* ASender) { Guarded([this, ASender] { AutoNATTaskFail(ASender); }); };
    TTwOptions& options = TTwOptions::Sole();
    // Results kept from an earlier run are dropped, so the first cycle adds or deletes the
    // mappings itself.
    options.SetNatMappingSuccess(false);
    options.SetDeleteNatMappingSuccess(false);
}

TServerManagerCycle::~TServerManagerCycle() = default;

void TServerManagerCycle::Start()
{
    tmrMain->start();
    tmrCheck->start();
    QTimer::singleShot(0, this, [this] { Guarded([this] { tmrMainTimer(); }); });
}

void TServerManagerCycle::Post(int AMessage) { PostPrivateMessage(this, AMessage); }

void TServerManagerCycle::SetFinished(bool AValue)
{
    FFinished = AValue;
    emit FinishedChanged(AValue);
}

// Wraps the timers, callbacks and steps. An EAbort goes on to Application::Guarded unreported;
// another Exception is logged, ends the cycle and is announced by StepFailed.
void TServerManagerCycle::Guarded(const std::function<void()>& AWork)
{
    Application::Guarded([this, &AWork] {
        try {
            AWork();
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            qCWarning(lcServer) << "A step of the server manager's cycle failed:" << e.Message();
            // Without this FFinished would stay false after an error and both timers would return
            // at once from then on.
            SetFinished(true);
            emit StepFailed(e.Message());
        }
    });
}

// Swaps in a fresh client with the old one's timeout and handlers and the routers found unusable
// so far. The handlers are copied before they are cleared; once cleared, a late answer from the
// old client reaches nothing here.
void TServerManagerCycle::RecreateAutoNAT()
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

// FInvalidRouterUSNs, FFirstRun and FDatabaseServerFailed are left alone, as they carry over from
// one cycle to the next.
void TServerManagerCycle::ResetCycle()
{
    FRouterChanged = FIPChanged = FLocalIPChanged = FHostNameChanged = FDBPortChanged = FDBFileChanged = FEmailChanged =
        false;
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

void TServerManagerCycle::tmrMainTimer()
{
    if (!FFinished)
        return;
    if (!FFirstRun)
        RecreateAutoNAT();
    ResetCycle();
    TTwOptions& options = TTwOptions::Sole();
    // Cleared at the start of each cycle, so with remote access allowed DecideNatMapping requests
    // the mappings anew.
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
    // A search that does not start skips the router steps, but the collected values are still
    // published.
    if (!autonat->SearchRouter()) {
        FAutoNATFail = true;
        Post(QXM_PUBLISH_SERVER_INFO);
    }
}

void TServerManagerCycle::AutoNATTaskSuccess(TAutoNAT* ASender)
{
    // An answer from a client that RecreateAutoNAT has replaced must not move the current cycle
    // on.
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
        // A mapping made on the previous router says nothing about this one. The new details are
        // stored at once, so the next cycle compares against them.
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
        // Both mappings report under one task type; the flag that Step sets before the request
        // tells which of them this answer belongs to.
        if (!FAddedNatMapping2) {
            FAddNatMappingSuccess = true;
            options.SetNatMappingLocalIP(FLocalIP);
            options.SetNatMappingDBPort(FDBPort);
            Post(QXM_ADD_NAT_MAPPING2);
        } else {
            FAddNatMapping2Success = true;
            // If the first mapping failed and the second worked, this stays false.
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
            // Set only when both deletions worked in this cycle; otherwise DecideNatMapping posts
            // the deletion again next time, while remote access stays off.
            if (FDeleteNatMappingSuccess)
                options.SetDeleteNatMappingSuccess(true);
            Post(QXM_PUBLISH_SERVER_INFO);
        }
        break;
    default: break;
    }
}

void TServerManagerCycle::AutoNATTaskFail(TAutoNAT* ASender)
{
    if (ASender == autonat)
        TaskFailed(ASender->TaskType());
}

// Chooses the next step after a failure, whether a callback reported it or Step saw the call
// return false. Each branch posts a message or calls DecideNatMapping, which posts one, so the
// cycle does not stall.
void TServerManagerCycle::TaskFailed(int ATaskType)
{
    switch (ATaskType) {
    case TAutoNAT::ttGetControlURL:
        // The router was found but gave no control URL: its USN goes on the list handed to the
        // next client, and the search starts over.
        if (FSearchRouterSuccess) {
            if (!FInvalidRouterUSNs.contains(autonat->RouterUSN()))
                FInvalidRouterUSNs << autonat->RouterUSN();
            Post(QXM_RESEARCH_ROUTER);
        } else {
            Post(QXM_PUBLISH_SERVER_INFO);
        }
        break;
    case TAutoNAT::ttGetExternalIp: DecideNatMapping(); break;
    case TAutoNAT::ttAddNatMapping: Post(FAddedNatMapping2 ? QXM_PUBLISH_SERVER_INFO : QXM_ADD_NAT_MAPPING2); break;
    case TAutoNAT::ttDeleteNatMapping:
        Post(FDeletedNatMapping2 ? QXM_PUBLISH_SERVER_INFO : QXM_DELETE_NAT_MAPPING2);
        break;
    default:  // the search
        FAutoNATFail = true;
        Post(QXM_PUBLISH_SERVER_INFO);
        break;
    }
}

// Posts one of three steps. Allowed and not yet mapped: add. Not allowed and not yet deleted:
// delete. Otherwise there is nothing to do at the router and publishing follows.
void TServerManagerCycle::DecideNatMapping()
{
    TTwOptions& options = TTwOptions::Sole();
    const bool allow = options.AllowRemoteAccess();
    // The stored address and ports describe the last mapping made; if it was for port 3050 and the
    // database now uses 3052, it no longer fits.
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

bool TServerManagerCycle::event(QEvent* AEvent)
{
    // The test is a range, so a new step's message number has to lie between these two to reach
    // Step.
    if (const TqxMessageEvent* message = TqxMessageEvent::From(AEvent);
        message && message->Msg() >= QXM_GET_CONTROL_URL && message->Msg() <= QXM_RESEARCH_ROUTER) {
        const int msg = message->Msg();
        Guarded([this, msg] { Step(msg); });
        return true;
    }
    return QObject::event(AEvent);
}

void TServerManagerCycle::Step(int AMessage)
{
    switch (AMessage) {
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
    case QXM_PUBLISH_SERVER_INFO: PublishServerInfo(); break;
    case QXM_SHOW_STATUS: ShowStatus(); break;
    case QXM_RESEARCH_ROUTER:
        RecreateAutoNAT();
        if (!autonat->SearchRouter())
            TaskFailed(TAutoNAT::ttSearchRouter);
        break;
    }
}

void TServerManagerCycle::PublishServerInfo()
{
    TServerInfo info;
    // Left empty when the router gave no address, which leaves the publisher to decide whether to
    // ask the service.
    info.ExternalIP = FGetExternalIpSuccess ? FIP : QString();
    info.LocalIP = FLocalIP;
    info.HostName = FHostName;
    info.DBPort = FDBPort;
    info.DBFile = FDBFile;
    info.Email = FEmail;
    info.FirstRun = FFirstRun;
    TServerInfoPublisher::PublishServerInfo(info);
    // Read after publishing, as the publisher may just have stored an address learnt from the
    // service.
    if (!FGetExternalIpSuccess)
        FIP = TTwOptions::Sole().TwServerIP();
    Post(QXM_SHOW_STATUS);
}

void TServerManagerCycle::StartDatabaseServer()
{
    bool failed = false;
    for (const QString& service : {TFirebirdServerSetup::GuardianService(), TFirebirdServerSetup::ServerService()})
        if (!TServiceUtils::ServiceRunning({}, service) && !TServiceUtils::StartService(service)) {
            failed = true;
            // Tried again every five seconds: told once until it runs again.
            if (!FDatabaseServerFailed)
                qCWarning(lcServer) << "The database server's service" << service << "does not start";
        }
    // Updated after the loop, so when both services fail in one pass, both are logged.
    FDatabaseServerFailed = failed;
}

void TServerManagerCycle::ShowStatus()
{
    emit StatusChanged();
    StartDatabaseServer();
    // With no control URL from a router this cycle, the list is emptied and the next search starts
    // without exclusions; after a success the bad ones stay listed.
    if (!FGetControlURLSuccess)
        FInvalidRouterUSNs.clear();
    SetFinished(true);
    FFirstRun = false;
}

void TServerManagerCycle::tmrCheckTimer()
{
    if (!FFinished)
        return;
    // Keeps a main cycle from starting during the check; the guard lifts this on an exception too.
    SetFinished(false);
    const auto end = qScopeGuard([this] { SetFinished(true); });
    StartDatabaseServer();
    const QString dbFile = TTwOptions::Sole().DBFile();
    if (TServerInfoPublisher::DBFileChanged(dbFile)) {
        // If the service refuses the path, the stored one still differs and the next check sends
        // it again.
        FDBFile = dbFile;
        TServerInfoPublisher::PublishDBFile(dbFile);
        emit StatusChanged();
    }
}

// Clearing both results makes DecideNatMapping act on the new setting: after switching off, it
// deletes the mappings even if an earlier deletion had succeeded.
void TServerManagerCycle::SetAllowRemoteAccess(bool AValue)
{
    TTwOptions& options = TTwOptions::Sole();
    options.SetAllowRemoteAccess(AValue);
    options.SetNatMappingSuccess(false);
    options.SetDeleteNatMappingSuccess(false);
    // Returns at once during a running cycle; the setting then takes effect when DecideNatMapping
    // reads it, in this cycle or a later one.
    tmrMainTimer();
}
