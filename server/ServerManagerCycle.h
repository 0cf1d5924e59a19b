#pragma once
// TServerManagerCycle: the server manager's work, apart from its window. Every five minutes (and at start, and when
// remote access is switched) it runs one cycle: find the router, map or unmap the database server's two ports on
// it, learn the external address, publish what changed to the address service, and start the database server when
// it is down. The cycle advances by private messages (3997-4005) posted to itself and by the router client's
// events, so the program stays responsive; every five seconds a watchdog keeps the database server running and
// publishes a changed database file at once. The shared options (TTwOptions) are the only state it keeps.
// Owned by its Qt parent (the main window), which shows its state through StatusChanged and FinishedChanged.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QTimer;
class TAutoNAT;

// The steps of the cycle, posted to the cycle.
constexpr int QXM_GET_CONTROL_URL = 3997;
constexpr int QXM_ADD_NAT_MAPPING = 3998;
constexpr int QXM_ADD_NAT_MAPPING2 = 3999;
constexpr int QXM_DELETE_NAT_MAPPING = 4000;
constexpr int QXM_DELETE_NAT_MAPPING2 = 4001;
constexpr int QXM_GET_EXTERNAL_IP = 4002;
constexpr int QXM_PUBLISH_SERVER_INFO = 4003;
constexpr int QXM_SHOW_STATUS = 4004;
constexpr int QXM_RESEARCH_ROUTER = 4005;

class TServerManagerCycle : public QObject {
    Q_OBJECT
public:
    static constexpr int CycleInterval = 300000;
    static constexpr int CheckInterval = 5000;
    static constexpr int UPnPTimeout = 5000;

    // Forgets the last run's mapping results ("NatMapping" "Success" and "DeleteSuccess"), so the first cycle maps
    // or unmaps again.
    explicit TServerManagerCycle(QObject* AOwner = nullptr);
    ~TServerManagerCycle() override;

    // Starts both timers; the first cycle begins as soon as the event loop runs.
    void Start();

    // The timers' handlers: a cycle, and the watchdog; each does nothing while a cycle runs.
    void tmrMainTimer();
    void tmrCheckTimer();
    // Stores the remote-access choice, forgets the mapping results and runs a cycle at once.
    void SetAllowRemoteAccess(bool AValue);

    // No cycle, watchdog or backup runs. A caller holds the cycle off (a backup) with SetFinished(false) until done.
    bool Finished() const { return FFinished; }
    void SetFinished(bool AValue);
    bool FirstRun() const { return FFirstRun; }
    TAutoNAT* AutoNAT() const { return autonat; }
    QStringList InvalidRouterUSNs() const { return FInvalidRouterUSNs; }

    // The values the status shows, as the last cycle or the watchdog left them.
    QString IP() const { return FIP; }
    QString LocalIP() const { return FLocalIP; }
    QString HostName() const { return FHostName; }
    int DBPort() const { return FDBPort; }
    QString DBFile() const { return FDBFile; }
    // The router's control address was found this cycle (remote access can be switched).
    bool ControlURLFound() const { return FGetControlURLSuccess; }

signals:
    void FinishedChanged(bool AFinished);
    // The values to show changed: at the end of every cycle, and when the watchdog published a new database file.
    void StatusChanged();
    // A step raised: the cycle ended there, and the next timer starts a new one.
    void StepFailed(const QString& AMessage);

protected:
    bool event(QEvent* AEvent) override;

private:
    // Runs a timer's, a task's or a message's work; an error ends the cycle and is told through StepFailed.
    void Guarded(const std::function<void()>& AWork);
    void RecreateAutoNAT();
    void ResetCycle();
    void Step(int AMessage);
    void AutoNATTaskSuccess(TAutoNAT* ASender);
    void AutoNATTaskFail(TAutoNAT* ASender);
    // The step that follows a failed task (or one that could not start).
    void TaskFailed(int ATaskType);
    void DecideNatMapping();
    void PublishServerInfo();
    void ShowStatus();
    void StartDatabaseServer();
    void Post(int AMessage);

    TAutoNAT* autonat = nullptr;
    QStringList FInvalidRouterUSNs;
    bool FFinished = true;
    bool FFirstRun = true;
    bool FDatabaseServerFailed = false;

    bool FRouterChanged = false;
    bool FIPChanged = false;
    bool FLocalIPChanged = false;
    bool FHostNameChanged = false;
    bool FDBPortChanged = false;
    bool FDBFileChanged = false;
    bool FEmailChanged = false;
    bool FSearchRouterSuccess = false;
    bool FGetControlURLSuccess = false;
    bool FAddNatMappingSuccess = false;
    bool FAddNatMapping2Success = false;
    bool FGetExternalIpSuccess = false;
    bool FDeleteNatMappingSuccess = false;
    bool FDeleteNatMapping2Success = false;
    bool FAutoNATFail = false;
    bool FAddedNatMapping2 = false;
    bool FDeletedNatMapping2 = false;

    QString FIP;
    QString FLocalIP;
    QString FHostName;
    QString FDBFile;
    QString FEmail;
    int FDBPort = 3050;
    int FDBAuxPort = 3051;

    QTimer* tmrMain;
    QTimer* tmrCheck;
};
