/*
 * Runs one router request at a time as a small state machine driven by socket and timer signals.
 * StartTask arms the timer that doubles as the busy flag, a UDP search or a TCP request goes out,
 * and EndTask stops everything and calls the success or fail event. The calls build on each other:
 * SearchRouter fills in the router's host and port, GetControlURL uses them to learn the control
 * address and service type, and the SOAP actions need both. TCP replies collect in FResponse until
 * CheckReply finds them whole, then EvaluateReply reads them according to the task type. An event
 * handler may free the client, so code that ends a task touches no member afterwards unless a
 * guard allows it.
 */
#include "AutoNAT.h"

#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "qxHostUtils.h"
#include "qxNetworkUtils.h"

#include <QDomDocument>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <optional>

namespace {

const QString HttpPrefix = QStringLiteral("http://");
const QString WANIPConnection = QStringLiteral("urn:schemas-upnp-org:service:WANIPConnection:1");
const QString WANPPPConnection = QStringLiteral("urn:schemas-upnp-org:service:WANPPPConnection:1");
constexpr qsizetype MaxDatagramSize = 4096;
// What an unreadable content length stands for: the reply then never completes and the task times out.
constexpr qint64 UnreadableContentLength = 9999999;

// One route shared by all clients, built with its defaults on first use. SearchRouter takes a copy
// at each search, but the local address and port count only when the client creates its UDP
// socket.
TAutoNAT::TDiscoveryRoute& Route()
{
    static TAutoNAT::TDiscoveryRoute route;
    return route;
}

// No control characters and no blanks: such a text can go into a request line unchanged.
bool IsCleanToken(const QString& AS)
{
    // Empty counts as not clean, which is also how Send refuses a SOAP action while no control
    // address is known.
    if (AS.isEmpty())
        return false;
    for (const QChar c : AS)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

// The value of the first header line named AName (with its colon), trimmed; none when no line has the name.
std::optional<QString> FindHeader(const QStringList& ALines, const QString& AName)
{
    // The first match wins, so a repeated header is ignored. The name must include its colon:
    // "CONTENT-LENGTH:" finds "Content-Length: 42" and gives "42".
    for (const QString& line : ALines) {
        const QString l = line.trimmed();
        if (l.startsWith(AName, Qt::CaseInsensitive))
            return l.mid(AName.size()).trimmed();
    }
    return std::nullopt;
}

// Makes a missing header and an empty one look the same. Where the difference matters, as for the
// content length in CheckReply, FindHeader is used directly.
QString HeaderValue(const QStringList& ALines, const QString& AName)
{
    return FindHeader(ALines, AName).value_or(QString());
}

// Splits at line feeds and drops one carriage return per line, so both line ending styles give the
// same result.
QStringList Lines(const QString& AText)
{
    QStringList lines = AText.split('\n');
    for (QString& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// The text between the first AOpen at or after AFrom and the next AClose, compared without case, trimmed.
// False when either is missing.
bool Between(const QString& AText, const QString& AOpen, const QString& AClose, qsizetype AFrom, QString& AValue)
{
    const qsizetype open = AText.indexOf(AOpen, AFrom, Qt::CaseInsensitive);
    if (open < 0)
        return false;
    // The search for the closing text starts behind the opening one, so the two cannot overlap.
    // AValue is written only on success.
    const qsizetype start = open + AOpen.size();
    const qsizetype close = AText.indexOf(AClose, start, Qt::CaseInsensitive);
    if (close < 0)
        return false;
    AValue = AText.mid(start, close - start).trimmed();
    return true;
}

QString XmlEscaped(const QString& AS)
{
    QString e = AS;
    // The ampersand has to be replaced first; done last, it would escape the ampersands of the
    // other two replacements again and the router would read back the wrong text.
    return e.replace('&', QStringLiteral("&amp;"))
        .replace('<', QStringLiteral("&lt;"))
        .replace('>', QStringLiteral("&gt;"));
}

// Incomplete means keep waiting for data, Complete hands the body to EvaluateReply, and Broken
// ends the task as failed.
enum class TReplyState { Incomplete, Complete, Broken };

// A chunked body decoded; false while its last chunk has not arrived, or when it is malformed (broken).
bool DecodeChunked(const QByteArray& ARaw, QByteArray& ABody, bool& ABroken)
{
    // Decoding starts from the beginning on every call, because CheckReply passes everything
    // received so far. ABody may hold a part of the text when the result is false. Example: 4 CRLF
    // Wiki CRLF 0 CRLF CRLF reads size 4 at position 0, copies the bytes at 3 to 6, goes on at 9,
    // finds size 0 and returns true with "Wiki".
    ABody.clear();
    qsizetype pos = 0;
    for (;;) {
        const qsizetype eol = ARaw.indexOf("\r\n", pos);
        if (eol < 0)
            return false;
        QByteArray sizeText = ARaw.mid(pos, eol - pos);
        // A size line may carry extensions after a semicolon; only the hexadecimal number before
        // it counts.
        if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0)
            sizeText.truncate(semi);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        // The upper limit also keeps the position sums below from overflowing. An empty size line
        // fails the conversion and counts as broken too.
        if (!ok || size < 0 || size > TAutoNAT::MaxReplySize) {
            ABroken = true;
            return false;
        }
        pos = eol + 2;
        // Size 0 marks the last chunk; one more line end must have arrived before the body counts
        // as whole.
        if (size == 0)
            return ARaw.indexOf("\r\n", pos) >= 0;
        // Waits for the chunk's data together with the two bytes of its line end, since the
        // position then moves past both.
        if (ARaw.size() < pos + size + 2)
            return false;
        ABody += ARaw.mid(pos, size);
        pos += size + 2;
    }
}

// Whether the reply collected so far is whole. With a content length it is whole once that many bytes follow the
// header; a chunked reply at its last chunk; any other reply when the router closes the connection.
TReplyState CheckReply(const QByteArray& AReply, bool AClosed, QByteArray& AHeader, QByteArray& ABody)
{
    // Without the blank line the header itself is unfinished, which can only be cured by more
    // data; after a close none will come.
    const qsizetype end = AReply.indexOf("\r\n\r\n");
    if (end < 0)
        return AClosed ? TReplyState::Broken : TReplyState::Incomplete;
    AHeader = AReply.left(end);
    const QByteArray rest = AReply.mid(end + 4);
    const QStringList lines = Lines(QString::fromLatin1(AHeader));
    if (const auto length = FindHeader(lines, QStringLiteral("CONTENT-LENGTH:"))) {
        bool ok = false;
        qint64 n = length->toLongLong(&ok);
        // This lies above MaxReplySize (1048576), and OnReadyRead ends the task beyond that size,
        // so no accepted reply reaches it. If the router closes first, the result is Broken at
        // once.
        if (!ok || n < 0)
            n = UnreadableContentLength;
        // With a length of 10 and 7 bytes received, the reply is Incomplete while the connection
        // is open and Broken once it is closed. Bytes beyond the length are cut off below.
        if (rest.size() < n)
            return AClosed ? TReplyState::Broken : TReplyState::Incomplete;
        ABody = rest.left(n);
        return TReplyState::Complete;
    }
    if (HeaderValue(lines, QStringLiteral("TRANSFER-ENCODING:"))
            .contains(QStringLiteral("chunked"), Qt::CaseInsensitive)) {
        bool broken = false;
        if (DecodeChunked(rest, ABody, broken))
            return TReplyState::Complete;
        return broken || AClosed ? TReplyState::Broken : TReplyState::Incomplete;
    }
    // With neither a length nor chunks, only the close marks the end, so such a reply can complete
    // only through OnSocketEnd.
    if (!AClosed)
        return TReplyState::Incomplete;
    ABody = rest;
    return TReplyState::Complete;
}

}  // namespace

TAutoNAT::TDiscoveryRoute TAutoNAT::DiscoveryRoute() { return Route(); }
void TAutoNAT::SetDiscoveryRoute(const TDiscoveryRoute& ARoute) { Route() = ARoute; }

// The timer is a child of this object and exists from the start, because its active state is what
// tells whether a task runs.
TAutoNAT::TAutoNAT(QObject* AOwner) : QObject(AOwner), FTaskTimer(new QTimer(this))
{
    FTaskTimer->setInterval(FTimeout);
    connect(FTaskTimer, &QTimer::timeout, this, &TAutoNAT::OnTimer);
}

TAutoNAT::~TAutoNAT() = default;

void TAutoNAT::SetTimeout(int AValue)
{
    if (AValue < 1000 || AValue > 30000) {
        TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Get(QStringLiteral("AutoNATTimeoutRange")));
        return;
    }
    FTimeout = AValue;
    // If a task is running, this restarts its timer, so the task gets the full new interval from
    // now.
    FTaskTimer->setInterval(AValue);
}

void TAutoNAT::SetInvalidRouterUSNs(const QStringList& AList)
{
    // Replaces the whole list. Entries that differ only in case are kept once, in the spelling
    // that came first: "A", "a", "B" becomes "A", "B".
    FInvalidRouterUSNs.clear();
    for (const QString& usn : AList)
        if (!FInvalidRouterUSNs.contains(usn, Qt::CaseInsensitive))
            FInvalidRouterUSNs << usn;
}

// The port starts at -1, and TakeSearchReply sets it back to -1 for an unusable one, so a host
// alone does not make a router known.
bool TAutoNAT::RouterKnown() const { return !fRouterIp.trimmed().isEmpty() && fRouterPort > 0; }

// Clears the results of the previous task and numbers the new one. The serial lets delayed code
// such as FailLater and OnTimer tell whether the task it belongs to is still the current one.
bool TAutoNAT::StartTask(TTaskType AType)
{
    if (FTaskTimer->isActive())
        return false;
    fTaskType = AType;
    FTaskExecuting = true;
    FTaskFinished = false;
    FTaskSuccess = false;
    FRequested = false;
    ++FTaskSerial;
    FTaskTimer->start(FTimeout);
    return true;
}

// The order matters. The timer stops first, so the handler can start the next task from inside the
// event. The socket's signals are cut before abort, which would otherwise call OnSocketEnd again,
// and the socket is freed later because this often runs inside one of its own signals. The state
// is set before the event, so the handler reads the final result. The UDP socket stays for further
// searches.
void TAutoNAT::EndTask(bool ASuccess)
{
    FTaskTimer->stop();
    if (FTcpSocket) {
        FTcpSocket->disconnect(this);
        FTcpSocket->abort();
        FTcpSocket->deleteLater();
        FTcpSocket = nullptr;
    }
    FTaskExecuting = false;
    FTaskFinished = true;
    FTaskSuccess = ASuccess;
    // A copy: the handler may free this client.
    const TTaskEvent event = ASuccess ? OnTaskSuccess : OnTaskFail;
    if (event)
        event(this);
}

// Lets a start method return true before the fail event arrives, so the caller never gets the
// event in the middle of its own call. The serial check drops the call if that task has ended and
// another one has begun; with this object as context, it is also dropped when the client is freed.
void TAutoNAT::FailLater()
{
    const quint64 serial = FTaskSerial;
    QTimer::singleShot(0, this, [this, serial] {
        if (FTaskExecuting && FTaskSerial == serial)
            EndTask(false);
    });
}

bool TAutoNAT::SearchRouter()
{
    if (FTaskTimer->isActive())
        return false;
    // No event follows in this case. Nothing here clears a router once it is known, so looking for
    // another one takes a new client.
    if (RouterKnown())
        return true;
    StartTask(ttSearchRouter);
    const TDiscoveryRoute route = Route();
    // The socket is created and bound once and then reused by later searches. A failed bind
    // deletes it again, so that the next search makes a fresh attempt instead of using an unbound
    // socket.
    if (!FUdpSocket) {
        FUdpSocket = new QUdpSocket(this);
        const QString local = route.LocalAddress.isEmpty() ? TqxUtils::GetLocalIP() : route.LocalAddress;
        const QHostAddress address(local);
        const int port = route.FirstLocalPort > 0 ? TNetworkUtils::GetUnUsedPort(route.FirstLocalPort, true) : 0;
        if (address.isNull() || !FUdpSocket->bind(address, quint16(port))) {
            delete FUdpSocket;
            FUdpSocket = nullptr;
            FailLater();
            return true;
        }
        // On a machine with several networks the system could send the multicast through another
        // interface; this picks the one that owns the bound address.
        for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
            for (const QNetworkAddressEntry& e : i.addressEntries())
                if (e.ip() == address && i.flags().testFlag(QNetworkInterface::CanMulticast))
                    FUdpSocket->setMulticastInterface(i);
        connect(FUdpSocket, &QUdpSocket::readyRead, this, &TAutoNAT::OnDatagrams);
    }
    // The HOST line names the standard group even when the route points elsewhere. MX allows
    // devices up to 3 seconds to answer, which fits inside the default timeout of 5000 ms.
    const QByteArray request = "M-SEARCH * HTTP/1.1\r\n"
                               "HOST: 239.255.255.250:1900\r\n"
                               "MAN: \"ssdp:discover\"\r\n"
                               "MX: 3\r\n"
                               "ST: upnp:rootdevice\r\n"
                               "\r\n";
    FRequest = request;
    // A failed send returns -1, which differs from the size as well.
    if (FUdpSocket->writeDatagram(request, QHostAddress(route.GroupAddress), route.GroupPort) != request.size())
        FailLater();
    else
        FRequested = true;
    return true;
}

void TAutoNAT::OnDatagrams()
{
    // Unwanted datagrams must be read too, since a pending one left in the socket would keep
    // readyRead from firing again. Reading one byte more than the limit is enough, as the size was
    // taken beforehand. Replies that arrive after the search has ended are dropped here.
    while (FUdpSocket && FUdpSocket->hasPendingDatagrams()) {
        const qint64 size = FUdpSocket->pendingDatagramSize();
        const QNetworkDatagram datagram = FUdpSocket->receiveDatagram(MaxDatagramSize + 1);
        if (size < 1 || size > MaxDatagramSize || !FTaskExecuting || fTaskType != ttSearchRouter || RouterKnown())
            continue;
        // TakeSearchReply may end the task, and the handler may then free this client; the loop
        // condition must not read a member after that.
        const QPointer<TAutoNAT> guard(this);
        TakeSearchReply(datagram.data());
        if (!guard)
            return;
    }
}

// False means the datagram was ignored and the search goes on; true means the task has ended,
// whether as a success or a failure.
bool TAutoNAT::TakeSearchReply(const QByteArray& AReply)
{
    const QString reply = QString::fromUtf8(AReply);
    if (!reply.startsWith(QStringLiteral("HTTP/"), Qt::CaseInsensitive))
        return false;
    const QStringList lines = Lines(reply);
    const QString usn = HeaderValue(lines, QStringLiteral("USN:"));
    // A listed router is skipped without ending the task, so another router can still answer
    // before the timeout.
    if (FInvalidRouterUSNs.contains(usn, Qt::CaseInsensitive))
        return false;
    const QString location = HeaderValue(lines, QStringLiteral("LOCATION:"));
    fRouterLocation = location;
    fRouterName = HeaderValue(lines, QStringLiteral("SERVER:"));
    fRouterUSN = usn;

    QString rest = location;
    if (rest.startsWith(HttpPrefix, Qt::CaseInsensitive))
        rest = rest.mid(HttpPrefix.size());
    // Example: with the prefix cut, router:5431/igd/desc.xml has its colon at 6 and its slash at
    // 11. That gives the host "router", port 5431, the path "/igd/desc.xml" and a base address
    // ending in "/igd".
    const qsizetype colon = rest.indexOf(':');
    const qsizetype slash = colon < 0 ? -1 : rest.indexOf('/', colon + 1);
    // The port needs at least one character, so the slash must stand two or more places behind the
    // colon; a missing slash is -1 and fails as well. An https location is refused here too,
    // because its slash follows the colon directly.
    if (!IsCleanToken(location) || colon < 0 || slash < colon + 2) {
        EndTask(false);
        return true;
    }
    fRouterIp = rest.left(colon);
    bool ok = false;
    fRouterPort = rest.mid(colon + 1, slash - colon - 1).toInt(&ok);
    // Marks the port as unusable, so that RouterKnown turns false and the search fails. It also
    // keeps the later cast to quint16 in Send from wrapping.
    if (!ok || fRouterPort > 65535)
        fRouterPort = -1;
    fRouterURL = rest.mid(slash);
    const QString folder = fRouterURL.left(fRouterURL.lastIndexOf('/'));
    fURLbase = HttpPrefix + fRouterIp + ':' + QString::number(fRouterPort) + folder;
    EndTask(RouterKnown());
    return true;
}

bool TAutoNAT::GetControlURL()
{
    if (!StartTask(ttGetControlURL))
        return false;
    // Needs a successful SearchRouter before it. The task is started all the same, so the caller
    // learns of the failure through the event.
    if (!RouterKnown()) {
        FailLater();
        return true;
    }
    const QString host = fRouterIp + ':' + QString::number(fRouterPort);
    Send(("GET " + fRouterURL + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n").toUtf8());
    return true;
}

// Needs a successful GetControlURL before it, since Send fails the task without a control address.
// An empty remote host stands for any host, and a lease of 0 asks for a mapping that does not
// expire.
bool TAutoNAT::AddNatMapping(const QString& ANatPortName, int AExternalPort, const QString& AProtocol, int ALocalPort,
                             const QString& ALocalIp)
{
    if (!StartTask(ttAddNatMapping))
        return false;
    Send(SoapRequest(QStringLiteral("AddPortMapping"),
                     {{QStringLiteral("NewRemoteHost"), {}},
                      {QStringLiteral("NewExternalPort"), QString::number(AExternalPort)},
                      {QStringLiteral("NewProtocol"), AProtocol},
                      {QStringLiteral("NewInternalPort"), QString::number(ALocalPort)},
                      {QStringLiteral("NewInternalClient"), ALocalIp},
                      {QStringLiteral("NewEnabled"), QStringLiteral("1")},
                      {QStringLiteral("NewPortMappingDescription"), ANatPortName},
                      {QStringLiteral("NewLeaseDuration"), QStringLiteral("0")}},
                     true));
    return true;
}

// The address is read from the reply by EvaluateReply and is available through ExternalIp once the
// success event comes.
bool TAutoNAT::GetExternalIp()
{
    if (!StartTask(ttGetExternalIp))
        return false;
    Send(SoapRequest(QStringLiteral("GetExternalIPAddress"), {}, false));
    return true;
}

// The mapping is named by remote host, external port and protocol, so these must equal the values
// given to AddNatMapping.
bool TAutoNAT::DeleteNatMapping(int AExternalPort, const QString& AProtocol)
{
    if (!StartTask(ttDeleteNatMapping))
        return false;
    Send(SoapRequest(QStringLiteral("DeletePortMapping"),
                     {{QStringLiteral("NewRemoteHost"), {}},
                      {QStringLiteral("NewExternalPort"), QString::number(AExternalPort)},
                      {QStringLiteral("NewProtocol"), AProtocol}},
                     false));
    return true;
}

// Drops the scheme and host of the control address and keeps the path: router:5431/ctl/wan gives
// "/ctl/wan". The host part has no say in where the request goes, because Send connects to the
// router found by the search.
QString TAutoNAT::ControlPath() const
{
    QString url = fControlURL;
    if (url.startsWith(HttpPrefix, Qt::CaseInsensitive))
        url = url.mid(HttpPrefix.size());
    const qsizetype slash = url.indexOf('/');
    return slash < 0 ? QStringLiteral("/") : url.mid(slash);
}

// AHttp11 selects the protocol version in the request line and whether a line break or a blank
// separates the envelope's two attributes. The action and argument names are inserted unescaped,
// so they must be plain XML names; only the values are escaped.
QByteArray TAutoNAT::SoapRequest(const QString& AAction, const TArguments& AArguments, bool AHttp11) const
{
    const QString crlf = QStringLiteral("\r\n");
    QString body = QStringLiteral("<?xml version=\"1.0\"?>") + crlf +
                   QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"") +
                   (AHttp11 ? crlf : QStringLiteral(" ")) +
                   QStringLiteral("s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">") + crlf +
                   QStringLiteral("<s:Body>") + crlf +
                   QStringLiteral("<u:%1 xmlns:u=\"%2\">").arg(AAction, fServiceType) + crlf;
    for (const auto& [name, value] : AArguments)
        body += QStringLiteral("<%1>%2</%1>").arg(name, XmlEscaped(value)) + crlf;
    body += QStringLiteral("</u:%1>").arg(AAction) + crlf + QStringLiteral("</s:Body>") + crlf +
            QStringLiteral("</s:Envelope>") + crlf;
    // The body is encoded before the header is built because Content-Length counts bytes, not
    // characters: a mapping name with an "é" takes one byte more in UTF-8 than it has characters.
    const QByteArray bytes = body.toUtf8();
    const QString head = QStringLiteral("POST ") + ControlPath() +
                         (AHttp11 ? QStringLiteral(" HTTP/1.1") : QStringLiteral(" HTTP/1.0")) + crlf +
                         QStringLiteral("Host: ") + fRouterIp + ':' + QString::number(fRouterPort) + crlf +
                         QStringLiteral("SoapAction: \"%1#%2\"").arg(fServiceType, AAction) + crlf +
                         QStringLiteral("Content-Type: text/xml; charset=\"utf-8\"") + crlf +
                         QStringLiteral("Content-Length: ") + QString::number(bytes.size()) + crlf + crlf;
    return head.toUtf8() + bytes;
}

void TAutoNAT::Send(const QByteArray& ARequest)
{
    // The description request is let through without a control address, as it is the one that
    // fetches it.
    if (!RouterKnown() || (fTaskType != ttGetControlURL && !IsCleanToken(fControlURL))) {
        FailLater();
        return;
    }
    FRequest = ARequest;
    FResponse.clear();
    // The previous socket was released by EndTask, so none is overwritten here. Connecting returns
    // at once; the request is written in OnConnected, and a refused connection ends in
    // OnSocketEnd.
    FTcpSocket = new QTcpSocket(this);
    connect(FTcpSocket, &QTcpSocket::connected, this, &TAutoNAT::OnConnected);
    connect(FTcpSocket, &QTcpSocket::readyRead, this, &TAutoNAT::OnReadyRead);
    connect(FTcpSocket, &QTcpSocket::disconnected, this, &TAutoNAT::OnSocketEnd);
    connect(FTcpSocket, &QTcpSocket::errorOccurred, this, &TAutoNAT::OnSocketEnd);
    FTcpSocket->connectToHost(fRouterIp, quint16(fRouterPort));
}

void TAutoNAT::OnConnected()
{
    // FRequested is reset by StartTask, so each task writes its request once.
    if (!FTcpSocket || FRequested)
        return;
    FRequested = true;
    FResponse.clear();
    FTcpSocket->write(FRequest);
}

void TAutoNAT::OnReadyRead()
{
    if (!FTcpSocket || !FTaskExecuting)
        return;
    FResponse += FTcpSocket->readAll();
    // Checked before parsing, so a router that keeps sending cannot grow the buffer further.
    if (FResponse.size() > MaxReplySize) {
        EndTask(false);
        return;
    }
    QByteArray header, body;
    // The whole buffer is judged again after each arrival. Nothing may follow this switch, because
    // the handler may have freed the client.
    switch (CheckReply(FResponse, false, header, body)) {
    case TReplyState::Complete: EvaluateReply(header, body); break;
    case TReplyState::Broken: EndTask(false); break;
    case TReplyState::Incomplete: break;
    }
}

void TAutoNAT::OnSocketEnd()
{
    // A close by the router can raise both the error and the disconnect signal. The first one ends
    // the task and clears FTcpSocket, so a second one would stop here.
    if (!FTcpSocket || !FTaskExecuting)
        return;
    // Takes the bytes that came in together with the close. A connection that never opened leaves
    // the reply empty, which CheckReply reports as Broken.
    FResponse += FTcpSocket->readAll();
    QByteArray header, body;
    if (FResponse.size() <= MaxReplySize && CheckReply(FResponse, true, header, body) == TReplyState::Complete)
        EvaluateReply(header, body);
    else
        EndTask(false);
}

// Ends the task in every branch. The description is judged by its content alone; the other tasks
// need "200 OK" in the status line.
void TAutoNAT::EvaluateReply(const QByteArray& AHeader, const QByteArray& ABody)
{
    const QString statusLine = Lines(QString::fromLatin1(AHeader)).value(0);
    const bool ok = statusLine.contains(QStringLiteral("200 OK"));
    switch (fTaskType) {
    case ttGetControlURL: EndTask(TakeDescription(QString::fromUtf8(ABody))); break;
    case ttGetExternalIp:
        if (ok) {
            QString address;
            const bool tagged = Between(QString::fromUtf8(ABody), QStringLiteral("<NewExternalIPAddress>"),
                                        QStringLiteral("</NewExternalIPAddress>"), 0, address);
            // Only an address goes on to the settings and the address service.
            fExternalIp = tagged && QHostAddress(address).protocol() == QAbstractSocket::IPv4Protocol
                              ? address
                              : QStringLiteral("0.0.0.0");
        }
        EndTask(ok);
        break;
    default: EndTask(ok); break;
    }
}

namespace {

// Element names compared by their local part: routers write the description's namespace with or without a prefix.
bool IsElement(const QDomElement& AElement, QLatin1String AName)
{
    const QString tag = AElement.tagName();
    // Without a colon indexOf gives -1 and the whole name is compared; for "ns:device" it gives 2
    // and the comparison starts at "device".
    return QStringView(tag).mid(tag.indexOf(':') + 1).compare(AName, Qt::CaseInsensitive) == 0;
}

// Looks at direct children only. A missing element comes back as a null element whose children and
// text are empty, so lookups can be chained without checks in between.
QDomElement ChildElement(const QDomElement& AParent, QLatin1String AName)
{
    for (QDomElement child = AParent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (IsElement(child, AName))
            return child;
    return {};
}

QString ChildText(const QDomElement& AParent, QLatin1String AName)
{
    return ChildElement(AParent, AName).text().trimmed();
}

// The whole type text has to match apart from case, including the version 1 at its end.
bool IsDeviceOfType(const QDomElement& ADevice, const char* AType)
{
    return ChildText(ADevice, QLatin1String("deviceType"))
               .compare(QStringLiteral("urn:schemas-upnp-org:device:%1:1").arg(QLatin1String(AType)),
                        Qt::CaseInsensitive) == 0;
}

// The devices of ADevice's device list, at any depth, in document order.
QList<QDomElement> EmbeddedDevices(const QDomElement& ADevice)
{
    // Each device comes directly before the devices inside it: a list of A, which holds A1, and B
    // gives A, A1, B.
    QList<QDomElement> devices;
    const QDomElement list = ChildElement(ADevice, QLatin1String("deviceList"));
    for (QDomElement child = list.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (IsElement(child, QLatin1String("device")))
            devices << child << EmbeddedDevices(child);
    return devices;
}

// The control address of the connection service of that type in a connection device under a WAN device under a
// gateway device; empty when there is none.
QString FindControlURL(const QDomElement& ARoot, const QString& AServiceType)
{
    // The top device is a candidate itself, along with everything nested in it, so a gateway
    // wrapped in another device is found too.
    QList<QDomElement> gateways;
    const QDomElement top = ChildElement(ARoot, QLatin1String("device"));
    if (!top.isNull())
        gateways << top << EmbeddedDevices(top);
    for (const QDomElement& gateway : gateways) {
        if (!IsDeviceOfType(gateway, "InternetGatewayDevice"))
            continue;
        for (const QDomElement& wan : EmbeddedDevices(gateway)) {
            if (!IsDeviceOfType(wan, "WANDevice"))
                continue;
            for (const QDomElement& connection : EmbeddedDevices(wan)) {
                if (!IsDeviceOfType(connection, "WANConnectionDevice"))
                    continue;
                const QDomElement services = ChildElement(connection, QLatin1String("serviceList"));
                for (QDomElement service = services.firstChildElement(); !service.isNull();
                     service = service.nextSiblingElement())
                    if (IsElement(service, QLatin1String("service")) &&
                        ChildText(service, QLatin1String("serviceType")).compare(AServiceType, Qt::CaseInsensitive) ==
                            0)
                        return ChildText(service, QLatin1String("controlURL"));
            }
        }
    }
    return {};
}

}  // namespace

bool TAutoNAT::TakeDescription(const QString& AReply)
{
    // The reply is outside input: read as XML, devices and their lists in any order and at any depth.
    QDomDocument document;
    if (!document.setContent(AReply))
        return false;
    const QDomElement root = document.documentElement();
    QString base = ChildText(root, QLatin1String("URLBase"));
    // A usable URLBase replaces the base taken from the location. Its trailing slashes go, because
    // the control path added below brings its own.
    if (!base.isEmpty() && IsCleanToken(base) && base.startsWith(HttpPrefix, Qt::CaseInsensitive)) {
        while (base.endsWith('/'))
            base.chop(1);
        fURLbase = base;
    }
    QString serviceType = WANIPConnection;
    QString control = FindControlURL(root, serviceType);
    // The PPP service is tried only when no IP service gives an address. The type is kept with the
    // address, as both the SoapAction header and the body of later requests must name the service
    // that was found.
    if (control.isEmpty()) {
        serviceType = WANPPPConnection;
        control = FindControlURL(root, serviceType);
    }
    // The service type and control address of an earlier description stay as they were when this
    // one is refused.
    if (control.isEmpty() || !IsCleanToken(control))
        return false;
    fServiceType = serviceType;
    if (control.startsWith(HttpPrefix, Qt::CaseInsensitive)) {
        fControlURL = control;
    } else {
        // A relative address such as "ctl/wan" gets a leading slash, so that it does not run into
        // the last part of the base.
        if (!control.startsWith('/'))
            control.prepend('/');
        fControlURL = fURLbase + control;
    }
    return true;
}

void TAutoNAT::OnTimer()
{
    // The timer repeats by itself, so it has to be stopped to fire once per task.
    FTaskTimer->stop();
    if (!FTaskExecuting)
        return;
    const QPointer<TAutoNAT> guard(this);
    const quint64 serial = FTaskSerial;
    EndTask(false);
    // The type changes only after the fail event, so the handler still sees which task timed out.
    // It is left alone if the handler freed the client or started another task, whose type would
    // otherwise be overwritten.
    if (guard && FTaskSerial == serial)
        fTaskType = ttTimedOut;
}
