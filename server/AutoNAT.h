#pragma once
// TAutoNAT: the server manager's client for the home router's port mappings. It finds an Internet gateway device by
// SSDP, reads its device description for the control address of its WAN IP (or PPP) connection service and sends
// the SOAP actions that add a port mapping, ask the external address and delete a mapping. One task runs at a time,
// on the main thread; its end is told through OnTaskSuccess or OnTaskFail, and a task that gets no complete reply
// fails after Timeout milliseconds. Owned by its Qt parent (the main window makes a new one every cycle).
//
// Everything a router sends is outside input: replies are parsed defensively and only ever choose the router to
// talk to and the texts read back, never anything local.

#include <QByteArray>
#include <QObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class QTcpSocket;
class QTimer;
class QUdpSocket;

class TAutoNAT : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Timeout READ Timeout WRITE SetTimeout)
public:
    using TTaskEvent = std::function<void(TAutoNAT* ASender)>;

    enum TTaskType {
        ttNone = 0,
        ttSearchRouter = 1,
        ttGetControlURL = 2,
        ttAddNatMapping = 3,
        ttGetExternalIp = 4,
        ttDeleteNatMapping = 5,
        ttTimedOut = -1
    };

    // Where the discovery datagram goes and where it leaves from. The program uses the standard multicast group
    // from the preferred LAN address and the first free UDP port from 1900 up; tests point it at a gateway of
    // their own on the loopback address (a FirstLocalPort of 0 takes any free port).
    struct TDiscoveryRoute {
        QString GroupAddress = QStringLiteral("239.255.255.250");
        quint16 GroupPort = 1900;
        QString LocalAddress;  // empty: TqxUtils::GetLocalIP
        int FirstLocalPort = 1900;
    };
    static TDiscoveryRoute DiscoveryRoute();
    static void SetDiscoveryRoute(const TDiscoveryRoute& ARoute);

    static constexpr int DefaultTimeout = 5000;
    // The longest reply taken from a router; a longer one fails the task.
    static constexpr qsizetype MaxReplySize = 1024 * 1024;

    explicit TAutoNAT(QObject* AOwner = nullptr);
    ~TAutoNAT() override;

    int Timeout() const { return FTimeout; }
    // 1000 to 30000; another value is refused with a message and the old one stays.
    void SetTimeout(int AValue);

    TTaskEvent OnTaskSuccess;
    TTaskEvent OnTaskFail;

    // Each returns false, doing nothing, while a task runs; else starts the task and returns true.
    // SearchRouter returns true without starting anything when a router is known already.
    bool SearchRouter();
    bool GetControlURL();
    bool AddNatMapping(const QString& ANatPortName, int AExternalPort, const QString& AProtocol, int ALocalPort,
                       const QString& ALocalIp);
    bool GetExternalIp();
    bool DeleteNatMapping(int AExternalPort, const QString& AProtocol);

    void SetInvalidRouterUSNs(const QStringList& AList);
    QStringList InvalidRouterUSNs() const { return FInvalidRouterUSNs; }

    int TaskType() const { return fTaskType; }
    bool TaskExecuting() const { return FTaskExecuting; }
    bool TaskFinished() const { return FTaskFinished; }
    bool TaskSuccess() const { return FTaskSuccess; }

    QString RouterIp() const { return fRouterIp; }
    int RouterPort() const { return fRouterPort; }
    QString RouterURL() const { return fRouterURL; }
    QString RouterLocation() const { return fRouterLocation; }
    QString RouterName() const { return fRouterName; }
    QString RouterUSN() const { return fRouterUSN; }
    QString URLBase() const { return fURLbase; }
    QString ControlURL() const { return fControlURL; }
    QString ServiceType() const { return fServiceType; }
    // "0.0.0.0" until a router reports an address.
    QString ExternalIp() const { return fExternalIp; }

private:
    using TArguments = QList<QPair<QString, QString>>;
    bool StartTask(TTaskType AType);
    QByteArray SoapRequest(const QString& AAction, const TArguments& AArguments, bool AHttp11) const;
    void EndTask(bool ASuccess);
    // Ends the running task as failed once the caller has returned.
    void FailLater();
    void Send(const QByteArray& ARequest);
    bool RouterKnown() const;

    void OnDatagrams();
    void OnConnected();
    void OnReadyRead();
    void OnSocketEnd();
    void OnTimer();

    bool TakeSearchReply(const QByteArray& AReply);
    void EvaluateReply(const QByteArray& AHeader, const QByteArray& ABody);
    bool TakeDescription(const QString& AReply);
    QString ControlPath() const;

    int FTimeout = DefaultTimeout;
    int fTaskType = ttNone;
    bool FTaskExecuting = false;
    bool FTaskFinished = false;
    bool FTaskSuccess = false;
    bool FRequested = false;
    quint64 FTaskSerial = 0;

    QString fRouterIp;
    int fRouterPort = -1;
    QString fRouterURL;
    QString fRouterLocation;
    QString fRouterName;
    QString fRouterUSN;
    QString fURLbase;
    QString fControlURL;
    QString fServiceType;
    QString fExternalIp = QStringLiteral("0.0.0.0");
    QStringList FInvalidRouterUSNs;

    QByteArray FRequest;
    QByteArray FResponse;
    QUdpSocket* FUdpSocket = nullptr;
    QTcpSocket* FTcpSocket = nullptr;
    QTimer* FTaskTimer = nullptr;
};
