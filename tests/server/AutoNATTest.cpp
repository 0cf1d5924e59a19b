/*
 * Drives the UPnP port-mapping client against a fake router on the loopback address and checks
 * both the bytes it sends and the state it keeps. A test fills the gateway with search replies and
 * HTTP scripts, then starts a client task and turns the event loop until one of the two callbacks
 * records its end. The tasks build on each other: the search yields the description's address, the
 * description yields the control address and service type, and the mapping, address and deletion
 * requests are posted there. The discovery route is static state of the client class, so the
 * fixture swaps it before a test and puts it back afterwards.
 */
#include "AutoNAT.h"

#include "FakeGateway.h"
#include "KdRSStore.h"
#include "TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Used both to build descriptions and to predict the SoapAction header and XML namespace, so one
// change here moves both sides together.
const QByteArray WANIP = "urn:schemas-upnp-org:service:WANIPConnection:1";
const QByteArray WANPPP = "urn:schemas-upnp-org:service:WANPPPConnection:1";

class AutoNATTest : public ::testing::Test {
protected:
    // Declared before the client, so it is destroyed after it and the router outlives whatever the
    // client still holds open.
    TFakeGateway FGateway;
    std::unique_ptr<TAutoNAT> FClient;
    // Read while the fixture is constructed, before SetUp installs the gateway's route; moving
    // this into SetUp after the swap would restore the wrong one.
    TAutoNAT::TDiscoveryRoute FOldRoute = TAutoNAT::DiscoveryRoute();
    // The task type is copied inside the callback because the client may change it afterwards:
    // after a time-out, TaskType() gives ttTimedOut while the recorded entry still names the
    // search.
    struct TEnd {
        bool Success;
        int TaskType;
    };
    std::vector<TEnd> FEnds;

    void SetUp() override
    {
        TAutoNAT::SetDiscoveryRoute(FGateway.Route());
        FClient = NewClient();
    }
    void TearDown() override { TAutoNAT::SetDiscoveryRoute(FOldRoute); }

    std::unique_ptr<TAutoNAT> NewClient()
    {
        auto client = std::make_unique<TAutoNAT>();
        client->OnTaskSuccess = [this](TAutoNAT* c) { FEnds.push_back({true, c->TaskType()}); };
        client->OnTaskFail = [this](TAutoNAT* c) { FEnds.push_back({false, c->TaskType()}); };
        return client;
    }
    // Runs the event loop until the task started by AStart ends; its result.
    bool Run(const std::function<bool()>& AStart)
    {
        // Counted before the start, so a task that ends synchronously inside AStart is also seen
        // and the loop below is skipped.
        const size_t before = FEnds.size();
        // A refused start is a non-fatal failure here; the wait still runs, so such a mistake
        // costs the full event deadline.
        EXPECT_TRUE(AStart());
        QElapsedTimer clock;
        clock.start();
        // The loop turns in slices of about 10 ms because the end arrives through a callback, not
        // through something this loop could wait on. The deadline keeps a lost callback from
        // hanging the test run.
        while (FEnds.size() == before && clock.elapsed() < TestSupport::EventDeadlineMs) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // Demands exactly one more entry, so a task reporting both success and failure is caught
        // as well as one that stays silent.
        EXPECT_EQ(FEnds.size(), before + 1) << "the task never ended";
        return FEnds.size() > before && FEnds.back().Success;
    }
    void AnswerSearch(const QByteArray& ADescriptionPath = "/rootDesc.xml")
    {
        FGateway.SearchReplies = {
            TFakeGateway::SearchReply("http://127.0.0.1:<PORT>" + ADescriptionPath, "uuid:igd-1::upnp:rootdevice")};
    }
    // The second task starts only if the search succeeded, so false can come from either step. The
    // route is overwritten on each call, which lets a loop of cases reuse the same path.
    bool FindRouter(const QByteArray& ADescription)
    {
        AnswerSearch();
        FGateway.Http.Routes["/rootDesc.xml"] = {{TFakeGateway::Ok(ADescription)}};
        return Run([this] { return FClient->SearchRouter(); }) && Run([this] { return FClient->GetControlURL(); });
    }
    // Has no trailing slash; the paths appended to it bring their own.
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(FGateway.Http.serverPort()); }
};

}  // namespace

// Search, description, mapping, external address and deletion against one router, with the texts on the wire.
TEST_F(AutoNATTest, WholeRoadWithTheTextsSent)
{
    // The description lies in a subdirectory so that the base address can be told apart from the
    // server's root.
    AnswerSearch("/igd/rootDesc.xml");
    FGateway.Http.Routes["/igd/rootDesc.xml"] = {{TFakeGateway::Ok(TFakeGateway::Description(WANIP, "/ctl/IPConn"))}};
    // GET requests fall through to the route table by their path, the second word of the request
    // line. Other requests are told apart by the SOAP action name, and any action but the address
    // query gets a plain OK.
    FGateway.Http.Handler = [this](const QByteArray& request) -> THttpTestServer::TScript {
        if (request.startsWith("GET "))
            return FGateway.Http.Routes.value(request.split(' ').value(1));
        if (request.contains("#GetExternalIPAddress"))
            return {{TFakeGateway::Ok("<s:Envelope><s:Body><u:GetExternalIPAddressResponse><NewExternalIPAddress>"
                                      "203.0.113.7</NewExternalIPAddress></u:GetExternalIPAddressResponse>"
                                      "</s:Body></s:Envelope>")}};
        return {{TFakeGateway::Ok()}};
    };

    ASSERT_TRUE(Run([this] { return FClient->SearchRouter(); }));
    EXPECT_EQ(FGateway.Datagrams.value(0),
              QByteArray("M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\n"
                         "MAN: \"ssdp:discover\"\r\nMX: 3\r\nST: upnp:rootdevice\r\n\r\n"));
    EXPECT_EQ(FClient->RouterIp(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(FClient->RouterPort(), FGateway.Http.serverPort());
    EXPECT_EQ(FClient->RouterURL(), QStringLiteral("/igd/rootDesc.xml"));
    EXPECT_EQ(FClient->RouterUSN(), QStringLiteral("uuid:igd-1::upnp:rootdevice"));
    EXPECT_EQ(FClient->RouterName(), QStringLiteral("Test/1.0 UPnP/1.0 FakeIGD/2.1"));
    // The base is the description's address without its last segment. A control path of
    // /ctl/IPConn is appended to it and gives /igd/ctl/IPConn, although the path starts with a
    // slash.
    EXPECT_EQ(FClient->URLBase(), Base() + "/igd");
    EXPECT_EQ(FEnds.back().TaskType, TAutoNAT::ttSearchRouter);
    // A router is known: no second search is sent.
    EXPECT_TRUE(FClient->SearchRouter());
    // A true result from SearchRouter therefore does not prove that a task is running.
    EXPECT_FALSE(FClient->TaskExecuting());

    ASSERT_TRUE(Run([this] { return FClient->GetControlURL(); }));
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(FGateway.Http.serverPort()) + "\r\n";
    // Requests are read by position from here on: 0 is the description, 1 the mapping, 2 the
    // address query, 3 the deletion. A further request in between would shift the later checks.
    EXPECT_EQ(FGateway.Http.Requests.value(0), "GET /igd/rootDesc.xml HTTP/1.1\r\n" + host + "\r\n");
    EXPECT_EQ(FClient->ControlURL(), Base() + "/igd/ctl/IPConn");
    EXPECT_EQ(FClient->ServiceType(), QString::fromLatin1(WANIP));

    ASSERT_TRUE(Run([this] {
        return FClient->AddNatMapping(QStringLiteral("Tarvin Organizer Server"), 3050, QStringLiteral("TCP"), 3050,
                                      QStringLiteral("192.168.1.20"));
    }));
    const QByteArray body = "<?xml version=\"1.0\"?>\r\n"
                            "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
                            "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n"
                            "<s:Body>\r\n"
                            "<u:AddPortMapping xmlns:u=\"" +
                            WANIP +
                            "\">\r\n"
                            "<NewRemoteHost></NewRemoteHost>\r\n"
                            "<NewExternalPort>3050</NewExternalPort>\r\n"
                            "<NewProtocol>TCP</NewProtocol>\r\n"
                            "<NewInternalPort>3050</NewInternalPort>\r\n"
                            "<NewInternalClient>192.168.1.20</NewInternalClient>\r\n"
                            "<NewEnabled>1</NewEnabled>\r\n"
                            "<NewPortMappingDescription>Tarvin Organizer Server</NewPortMappingDescription>\r\n"
                            "<NewLeaseDuration>0</NewLeaseDuration>\r\n"
                            "</u:AddPortMapping>\r\n"
                            "</s:Body>\r\n"
                            "</s:Envelope>\r\n";
    // Compared byte for byte, so header order, line ends and the body's exact length all count.
    // This request goes out as HTTP/1.1, while the address query and the deletion below use
    // HTTP/1.0.
    EXPECT_EQ(FGateway.Http.Requests.value(1), "POST /igd/ctl/IPConn HTTP/1.1\r\n" + host + "SoapAction: \"" + WANIP +
                                                   "#AddPortMapping\"\r\n"
                                                   "Content-Type: text/xml; charset=\"utf-8\"\r\nContent-Length: " +
                                                   QByteArray::number(body.size()) + "\r\n\r\n" + body);

    EXPECT_EQ(FClient->ExternalIp(), QStringLiteral("0.0.0.0"));
    ASSERT_TRUE(Run([this] { return FClient->GetExternalIp(); }));
    EXPECT_EQ(FClient->ExternalIp(), QStringLiteral("203.0.113.7"));
    const QByteArray ask = FGateway.Http.Requests.value(2);
    EXPECT_TRUE(ask.startsWith("POST /igd/ctl/IPConn HTTP/1.0\r\n")) << ask.constData();
    EXPECT_TRUE(ask.contains("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" s:encodingStyle="));
    EXPECT_TRUE(ask.contains("<u:GetExternalIPAddress xmlns:u=\"" + WANIP + "\">\r\n</u:GetExternalIPAddress>\r\n"));

    // Port 3051 differs from the 3050 mapped above, which shows that the number sent comes from
    // the argument and not from the earlier mapping.
    ASSERT_TRUE(Run([this] { return FClient->DeleteNatMapping(3051, QStringLiteral("TCP")); }));
    const QByteArray del = FGateway.Http.Requests.value(3);
    EXPECT_TRUE(del.startsWith("POST /igd/ctl/IPConn HTTP/1.0\r\n"));
    EXPECT_TRUE(del.contains("#DeletePortMapping\"\r\n"));
    EXPECT_TRUE(del.contains("<NewRemoteHost></NewRemoteHost>\r\n<NewExternalPort>3051</NewExternalPort>\r\n"
                             "<NewProtocol>TCP</NewProtocol>\r\n</u:DeletePortMapping>"));
    EXPECT_EQ(FEnds.back().TaskType, TAutoNAT::ttDeleteNatMapping);
}

// How a description names the control address: service kind, relative forms, an own base address; and what fails.
TEST_F(AutoNATTest, ControlAddressFromTheDescription)
{
    // ControlPath and ServiceType are compared only when Success is true; failing cases leave them
    // empty.
    struct TCase {
        const char* Name;
        QByteArray Description;
        bool Success;
        QString ControlPath;  // after the base address
        QByteArray ServiceType;
    };
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(FGateway.Http.serverPort());
    // The description sits at the server's root, so relative addresses resolve against the bare
    // base. A missing slash is inserted, and a base ending in /dev/ joined with ctl gives /dev/ctl
    // with a single slash. In the reordered case each type follows the data it qualifies, and the
    // Ethernet service with /ctl/Link comes first, so neither the first control address nor the
    // order of elements may decide. The oversized case adds a comment of 1,048,576 bytes to an
    // otherwise accepted description, leaving its size as the reason to fail.
    const std::vector<TCase> cases = {
        {"PPP only", TFakeGateway::Description(WANPPP, "/ctl/PPPConn"), true, "/ctl/PPPConn", WANPPP},
        {"no leading slash", TFakeGateway::Description(WANIP, "upnp/control/WANIPConn1"), true,
         "/upnp/control/WANIPConn1", WANIP},
        {"own base with slash", TFakeGateway::Description(WANIP, "ctl", base + "/dev/"), true, "/dev/ctl", WANIP},
        {"absolute", TFakeGateway::Description(WANIP, base + "/abs/ctl"), true, "/abs/ctl", WANIP},
        {"no connection device", TFakeGateway::Description(WANIP, "/ctl", {}, false), false, {}, {}},
        {"other service",
         TFakeGateway::Description("urn:schemas-upnp-org:service:WANIPConnection:2", "/ctl"),
         false,
         {},
         {}},
        {"control address with a blank", TFakeGateway::Description(WANIP, "/ctl x"), false, {}, {}},
        {"not a description", "<html>login</html>", false, {}, {}},
        {"devices and their elements in another order",
         "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device><deviceList>"
         "<device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType><deviceList><device><serviceList>"
         "<service><controlURL>/ctl/Link</controlURL>"
         "<serviceType>urn:schemas-upnp-org:service:WANEthernetLinkConfig:1</serviceType></service>"
         "<service><controlURL>/ctl/Nested</controlURL><serviceType>" +
             WANIP +
             "</serviceType></service>"
             "</serviceList><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType></device>"
             "</deviceList></device></deviceList>"
             "<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType></device></root>",
         true, "/ctl/Nested", WANIP},
        {"cut off", TFakeGateway::Description(WANIP, "/ctl").left(300), false, {}, {}},
        {"oversized",
         TFakeGateway::Description(WANIP, "/ctl").replace("<root", "<!--" + QByteArray(1 << 20, 'x') + "--><root"),
         false,
         {},
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A client that already knows a router does not search again, so reusing one would carry
        // the previous case's result along.
        FClient = NewClient();
        EXPECT_EQ(FindRouter(c.Description), c.Success);
        if (c.Success) {
            EXPECT_EQ(FClient->ControlURL(), Base() + c.ControlPath);
            EXPECT_EQ(FClient->ServiceType(), QString::fromLatin1(c.ServiceType));
            // Sends a real action to the address found. For the absolute form too, the request
            // line must hold just the path, without scheme and host.
            FGateway.Http.Routes[c.ControlPath.toLatin1()] = {{TFakeGateway::Ok()}};
            EXPECT_TRUE(Run([this] { return FClient->DeleteNatMapping(3050, QStringLiteral("TCP")); }));
            EXPECT_TRUE(FGateway.Http.Requests.back().startsWith("POST " + c.ControlPath.toLatin1() + " HTTP/1.0"));
        }
    }
}

// Which discovery answers are taken: other messages and ignored routers are passed over; bad locations fail.
TEST_F(AutoNATTest, SearchRepliesAreCheckedBeforeUse)
{
    struct TCase {
        const char* Name;
        QList<QByteArray> Replies;
        QStringList Ignored;
        bool Success;
        QString RouterIp;
        int RouterPort;
    };
    // Carries a location and a USN like a true answer, so its start line is what sets it apart.
    // Port 1 would show up in the result if it were taken.
    const QByteArray notify = "NOTIFY * HTTP/1.1\r\nLOCATION: http://127.0.0.1:1/x.xml\r\nUSN: uuid:n\r\n\r\n";
    const std::vector<TCase> cases = {
        {"ignored router, then the next",
         {TFakeGateway::SearchReply("http://127.0.0.1:1/a.xml", "uuid:bad"),
          TFakeGateway::SearchReply("http://127.0.0.1:2/b.xml", "uuid:good")},
         {"UUID:BAD"},
         true,
         "127.0.0.1",
         2},
        {"a notification is no answer",
         {notify, TFakeGateway::SearchReply("http://127.0.0.1:3/c.xml", "uuid:c")},
         {},
         true,
         "127.0.0.1",
         3},
        {"location without port",
         {TFakeGateway::SearchReply("http://127.0.0.1/desc.xml", "uuid:d")},
         {},
         false,
         {},
         -1},
        {"unreadable port",
         {TFakeGateway::SearchReply("http://127.0.0.1:x80/desc.xml", "uuid:e")},
         {},
         false,
         "127.0.0.1",
         -1},
        {"slash right after the colon",
         {TFakeGateway::SearchReply("http://127.0.0.1:/desc.xml", "uuid:f")},
         {},
         false,
         {},
         -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FClient = NewClient();
        // Must come before the search, since the list decides which replies that search passes
        // over.
        FClient->SetInvalidRouterUSNs(c.Ignored);
        FGateway.SearchReplies = c.Replies;
        EXPECT_EQ(Run([this] { return FClient->SearchRouter(); }), c.Success);
        EXPECT_EQ(FClient->RouterIp(), c.RouterIp);
        EXPECT_EQ(FClient->RouterPort(), c.RouterPort);
    }
}

// Answered only by ignored routers, the search times out: the failure still names the task, then it is -1.
TEST_F(AutoNATTest, SearchAnsweredOnlyByIgnoredRoutersTimesOut)
{
    FClient->SetTimeout(1000);
    FClient->SetInvalidRouterUSNs({QStringLiteral("uuid:igd-1::upnp:rootdevice")});
    AnswerSearch();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Run([this] { return FClient->SearchRouter(); }));
    // Shows that the failure came from waiting and not from an immediate refusal; the check leaves
    // 100 ms of slack below the limit set.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(FEnds.back().TaskType, TAutoNAT::ttSearchRouter);
    EXPECT_EQ(FClient->TaskType(), TAutoNAT::ttTimedOut);
    EXPECT_TRUE(FClient->RouterIp().isEmpty());
}

// Replies in pieces, slow, cut off, chunked or with an error status; what the address task takes from them.
TEST_F(AutoNATTest, ActionRepliesAreTakenOnlyWhenWhole)
{
    ASSERT_TRUE(FindRouter(TFakeGateway::Description(WANIP, "/ctl")));
    // Set after the router is found, so the short limit applies to the action replies alone. 1000
    // is the lowest value SetTimeout accepts.
    FClient->SetTimeout(1000);
    const QByteArray tagged = "<NewExternalIPAddress>198.51.100.4</NewExternalIPAddress>";
    const QByteArray whole = TFakeGateway::Ok(tagged);
    struct TCase {
        const char* Name;
        THttpTestServer::TScript Script;
        bool Success;
        QString Address;
    };
    // The delays of up to 200 stay within the time-out, those of 3000 exceed it. The chunked case
    // splits the 57 bytes of the element after 16, hexadecimal 10, inside the opening tag's name;
    // the other 41 follow as hexadecimal 29. The cut-off reply lacks its last 10 bytes, so the
    // address digits have arrived and must still be refused. A whole reply without a usable
    // address counts as success and resets the address to 0.0.0.0.
    const std::vector<TCase> cases = {
        {"in pieces", {{whole.left(30)}, {whole.mid(30, 60), 150}, {whole.mid(90), 150}}, true, "198.51.100.4"},
        {"header first, body later",
         {{whole.left(whole.indexOf("\r\n\r\n") + 4)}, {tagged, 200}},
         true,
         "198.51.100.4"},
        {"chunked",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n" + tagged.left(16) + "\r\n"},
          {QByteArray::number(tagged.size() - 16, 16) + "\r\n" + tagged.mid(16) + "\r\n0\r\n\r\n", 100}},
         true,
         "198.51.100.4"},
        {"closes without a length", {{"HTTP/1.0 200 OK\r\n\r\n" + tagged}}, true, "198.51.100.4"},
        {"no address in the reply", {{TFakeGateway::Ok("<x/>")}}, true, "0.0.0.0"},
        {"no address but a path",
         {{TFakeGateway::Ok("<NewExternalIPAddress>../../x</NewExternalIPAddress>")}},
         true,
         "0.0.0.0"},
        {"error status", {{"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"}}, false, {}},
        {"cut off", {{whole.left(whole.size() - 10)}, {{}, 50, true}}, false, {}},
        {"silent", {{{}, 3000}}, false, {}},
        {"length never reached", {{"HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\n" + tagged}, {{}, 3000}}, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FGateway.Http.Routes["/ctl"] = c.Script;
        // The client is shared by all cases, so a failed query is measured against whatever the
        // case before it left.
        const QString before = FClient->ExternalIp();
        EXPECT_EQ(Run([this] { return FClient->GetExternalIp(); }), c.Success);
        EXPECT_EQ(FClient->ExternalIp(), c.Success ? c.Address : before);
    }
}

// One task at a time: a second request while one runs is refused and changes nothing.
TEST_F(AutoNATTest, BusyClientRefusesAnotherTask)
{
    ASSERT_TRUE(FindRouter(TFakeGateway::Description(WANIP, "/ctl")));
    // The delayed reply keeps the mapping task running while the three further calls are made.
    FGateway.Http.Routes["/ctl"] = {{TFakeGateway::Ok(), 200}};
    // The description request is already counted, so the check at the end looks at the difference.
    const size_t requests = FGateway.Http.Requests.size();
    ASSERT_TRUE(
        FClient->AddNatMapping(QStringLiteral("x"), 3050, QStringLiteral("TCP"), 3050, QStringLiteral("10.0.0.2")));
    EXPECT_FALSE(FClient->GetExternalIp());
    EXPECT_FALSE(FClient->DeleteNatMapping(3050, QStringLiteral("TCP")));
    EXPECT_FALSE(FClient->SearchRouter());
    // Starts nothing: the function returns true at once and Run merely waits for the mapping
    // already under way. This works because no event loop has turned since that task began, so its
    // end is not yet recorded.
    EXPECT_TRUE(Run([] { return true; }));
    EXPECT_EQ(FEnds.back().TaskType, TAutoNAT::ttAddNatMapping);
    EXPECT_EQ(FGateway.Http.Requests.size(), requests + 1);
}

// A time-out outside 1000-30000 ms is refused with the catalogue's message; the old one stays.
TEST_F(AutoNATTest, TimeoutOutsideItsRangeIsRefused)
{
    FClient->SetTimeout(2000);
    // The nearest values outside the range on either side, so an off-by-one in the limits would
    // show.
    for (const int refused : {999, 30001}) {
        QString shown;
        // Queued before the call because SetTimeout is expected to block in a modal message box.
        // The timer fires inside the box's own event loop, copies the text and closes it; without
        // this the test would wait for a user.
        QTimer::singleShot(0, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->close();
            }
        });
        FClient->SetTimeout(refused);
        EXPECT_EQ(FClient->Timeout(), 2000);
        // The expected text is fetched from the catalogue by its key, so rewording the message
        // does not break the test.
        EXPECT_EQ(shown, TKdRSStore::Sole().Get(QStringLiteral("AutoNATTimeoutRange")));
    }
}
