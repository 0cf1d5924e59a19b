/*
 * Gives tests of the cycle a closed world in which each outside partner answers from this process.
 * SetUp installs the fakes before a test makes its cycle; the test may then call AnswerSearch() to
 * let the router be found, runs the cycle and waits in WaitForCycle(). Afterwards Actions() and
 * Published() read from the request logs what reached the router and the address service.
 */
#pragma once
// What the server manager's cycle talks to, for tests: a router (TFakeGateway), an address service and a systemd,
// all on loopback or in memory, and shared options that say nothing was published or mapped yet.

#include "FakeGateway.h"
#include "FakeSystemd.h"
#include "HttpTestServer.h"
#include "ServerManagerCycle.h"
#include "qxDateTime.h"
#include "qxTarvinSoftwareOptions.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

// A derived fixture that overrides SetUp or TearDown has to call these as well, and should destroy
// its cycle or window before this TearDown takes the fakes away.
class TServerManagerEnvironment : public ::testing::Test {
protected:
    static inline const QString Unit = QStringLiteral("firebird3.0.service");
    static inline const QByteArray WANIP = "urn:schemas-upnp-org:service:WANIPConnection:1";

    TFakeGateway FGateway;
    THttpTestServer FService;
    // Read while the fixture is constructed, thus before SetUp replaces the route; TearDown puts
    // it back.
    TAutoNAT::TDiscoveryRoute FOldRoute = TAutoNAT::DiscoveryRoute();
    // What the router reports as its external address.
    QByteArray FRouterAddress = "198.51.100.20";

    void SetUp() override
    {
        SetNowProvider([] { return EncodeDate(2024, 3, 10) + 0.5; });
        TAutoNAT::SetDiscoveryRoute(FGateway.Route());
        TSystemd::RegisterSoleClass<TFakeSystemd>();
        // Starts out stopped, so a unit found running later was started by the cycle.
        TFakeSystemd::Sole().Units[Unit] = TUnitState::Stopped;
        TTwOptions& o = TTwOptions::Sole();
        o.SetAddressServiceURL(FService.Url("/svc/"));
        o.SetAllowRemoteAccess(true);
        o.SetDBFile(QStringLiteral("/srv/data.fdb"));
        o.SetDBPort(3050);
        o.SetDBAuxPort(3051);
        for (const auto& text :
             {&TTwOptions::SetTwServerIP, &TTwOptions::SetTwServerLocalIP, &TTwOptions::SetTwServerHostName,
              &TTwOptions::SetTwServerDBFile, &TTwOptions::SetNatMappingRouterUSN, &TTwOptions::SetNatMappingLocalIP})
            (o.*text)({});
        o.SetNatMappingDBPort(-1);
        o.SetNatMappingDBAuxPort(-1);
        o.SetLastSyncIPDate(3000000);
        const QByteArray id = o.ID().toLatin1();
        FService.Handler = [id](const QByteArray& request) -> THttpTestServer::TScript {
            // The space after "u/ip" matters: it matches the bare question, while "u/ip_..." falls
            // through to the confirmation.
            const QByteArray body = request.startsWith("GET /svc/u/ip ") ? "203.0.113.9" : id + ":ok";
            return {{THttpTestServer::Head(200, "text/plain", body.size()) + body}};
        };
        FGateway.Http.Handler = [this](const QByteArray& request) -> THttpTestServer::TScript {
            if (request.startsWith("GET /rootDesc.xml"))
                return {{TFakeGateway::Ok(TFakeGateway::Description(WANIP, "/ctl/IPConn"))}};
            if (request.contains("#GetExternalIPAddress"))
                return {{TFakeGateway::Ok("<NewExternalIPAddress>" + FRouterAddress + "</NewExternalIPAddress>")}};
            // Whatever else is posted, such as adding or deleting a mapping, succeeds with an
            // empty answer.
            return {{TFakeGateway::Ok()}};
        };
    }
    void TearDown() override
    {
        TTwOptions::Sole().SetAddressServiceURL({});
        TAutoNAT::SetDiscoveryRoute(FOldRoute);
        TSystemd::RegisterSoleClass<TSystemd>();
        SetNowProvider({});
    }
    // Not part of SetUp: without this call the router stays silent and the search runs into its
    // timeout.
    void AnswerSearch()
    {
        FGateway.SearchReplies = {TFakeGateway::SearchReply("http://127.0.0.1:<PORT>/rootDesc.xml", "uuid:igd::1")};
    }
    static void Wait(int AMs)
    {
        QEventLoop loop;
        QTimer::singleShot(AMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Runs the event loop until the cycle has ended (and, at start, its first cycle has run).
    static void WaitForCycle(const TServerManagerCycle& ACycle)
    {
        QElapsedTimer clock;
        clock.start();
        // Finished() alone is not enough, since a new cycle object may count as finished before
        // its first cycle has begun; FirstRun() covers that gap. The 60 seconds keep a hanging
        // cycle from blocking the run.
        do
            Wait(10);
        while ((!ACycle.Finished() || ACycle.FirstRun()) && clock.elapsed() < 60000);
        ASSERT_TRUE(ACycle.Finished()) << "the cycle never ended";
    }
    // The SOAP actions the router got, with their external port.
    QStringList Actions() const
    {
        QStringList actions;
        for (const QByteArray& r : FGateway.Http.Requests) {
            const qsizetype hash = r.indexOf('#');
            if (hash < 0)
                continue;
            // The action stands between '#' and the closing quote of the SOAP header; requests
            // without '#', such as fetching the description, were skipped above.
            QString action = QString::fromLatin1(r.mid(hash + 1, r.indexOf('"', hash) - hash - 1));
            const qsizetype port = r.indexOf("<NewExternalPort>");
            if (port >= 0)
                action += ' ' + QString::fromLatin1(r.mid(port + 17, 4));
            actions << action;
        }
        return actions;
    }
    // Compares a prefix, so pass the underscore too: "u/ip" would also match the mere question for
    // the address.
    bool Published(const QByteArray& AKind) const
    {
        for (const QByteArray& p : FService.Paths())
            if (p.startsWith("/svc/" + AKind))
                return true;
        return false;
    }
};
