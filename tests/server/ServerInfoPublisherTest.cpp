/*
 * Checks which requests the publisher makes to an address service, in which order, and what the
 * shared options hold afterwards. SetUp points the options at a loopback HTTP server, resets what
 * they say was published and fixes the clock; a test then publishes the values from Info() and
 * compares the paths from Sent() with its list. The options are the memory between cycles: a
 * confirmed value is stored there, which keeps it from going out again in the next cycle. Tests
 * therefore set options directly to stage an earlier cycle.
 */
#include "ServerInfoPublisher.h"

#include "HttpTestServer.h"
#include "qxDateTime.h"
#include "qxDateUtils.h"
#include "qxTarvinSoftwareOptions.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

const TDateTime Today = EncodeDate(2024, 3, 10);

// An address service on loopback: confirms every request for the server id unless its kind is refused.
class ServerInfoPublisherTest : public ::testing::Test {
protected:
    THttpTestServer FService;
    QString FID;
    QByteArray FCallerIP = "203.0.113.9";
    QSet<QByteArray> FRefused;  // request kinds ("u/dp_") answered with an error

    void SetUp() override
    {
        // The clock stands at noon, half a day after Today, so a stored sync date equal to Today
        // shows that the time of day was dropped.
        SetNowProvider([] { return Today + 0.5; });
        TTwOptions& o = TTwOptions::Sole();
        FID = o.ID();
        o.SetAddressServiceURL(FService.Url("/svc"));
        o.SetTwServerEmail({});
        o.SetTwServerIP({});
        o.SetTwServerLocalIP({});
        o.SetTwServerHostName({});
        // Differs from the 3052 in Info(), so the port counts as changed; a refused port request
        // must leave 3050 here.
        o.SetTwServerDBPort(3050);
        o.SetTwServerDBFile({});
        o.SetLastSyncIPDate(TDateUtils::NullDateTime);
        // The lambda reads FRefused and FCallerIP through this at each request, so a test can
        // change them after SetUp.
        FService.Handler = [this](const QByteArray& request) -> THttpTestServer::TScript {
            const QByteArray path = request.split(' ').value(1);
            // The kind runs from behind "/svc/" up to and including the first underscore: in
            // "/svc/u/dp_..." that underscore is at 9, so 5 characters from 5 give "u/dp_". A path
            // without an underscore is taken to its end, which keeps the question "u/ip" apart
            // from the publication "u/ip_".
            const QByteArray kind = path.mid(5, path.indexOf('_') < 0 ? -1 : path.indexOf('_') - 4);
            if (FRefused.contains(kind))
                return {{THttpTestServer::Head(500, "text/plain", 0)}};
            const QByteArray body = kind == "u/ip" ? FCallerIP : FID.toLatin1() + ":OK";
            return {{THttpTestServer::Head(200, "text/plain", body.size()) + body}};
        };
    }
    // The clock and the options outlive the fixture, while the server behind the URL goes with it,
    // so neither setting may remain.
    void TearDown() override
    {
        SetNowProvider({});
        TTwOptions::Sole().SetAddressServiceURL({});
    }
    // ExternalIP stays unset, as without a router, so the address has to come from the service;
    // FirstRun makes the cycle ask for it.
    TServerInfo Info() const
    {
        TServerInfo info;
        info.LocalIP = "192.168.1.20";
        info.HostName = QStringLiteral("Büro-PC");
        info.DBPort = 3052;
        info.DBFile = "/srv/Tarvin/Data.fdb";
        info.Email = "me@example.org";
        info.FirstRun = true;
        return info;
    }
    // The requests since the last call, without the service's folder.
    QList<QByteArray> Sent()
    {
        QList<QByteArray> paths;
        // Cuts the 5 characters of "/svc/", so that expected lists start at "u/".
        for (const QByteArray& p : FService.Paths())
            paths << p.mid(5);
        FService.Requests.clear();
        return paths;
    }
    QByteArray Id() const { return FID.toLatin1(); }
};

}  // namespace

// Everything new goes out in order, hex-coded where the service wants it; a second cycle sends nothing.
TEST_F(ServerInfoPublisherTest, ChangedValuesAreSentOnceInOrder)
{
    TServerInfoPublisher::PublishServerInfo(Info());
    // The ü in the host name is the single byte FC, so the name is coded as Latin-1; UTF-8 would
    // give C3BC. Addresses and the port go as plain text, and the caller's address is asked for
    // with "u/ip" before it is published with "u/ip_".
    EXPECT_EQ(Sent(), (QList<QByteArray>{"u/e_" + Id() + "_6D65406578616D706C652E6F7267", "u/ip",
                                         "u/ip_" + Id() + "_203.0.113.9", "u/li_" + Id() + "_192.168.1.20",
                                         "u/hn_" + Id() + "_42FC726F2D5043", "u/dp_" + Id() + "_3052",
                                         "u/df_" + Id() + "_2F7372762F54617276696E2F446174612E666462"}));
    const TTwOptions& o = TTwOptions::Sole();
    EXPECT_EQ(o.TwServerIP(), "203.0.113.9");
    EXPECT_EQ(o.LastSyncIPDate(), Today);
    EXPECT_EQ(o.TwServerLocalIP(), "192.168.1.20");
    EXPECT_EQ(o.TwServerHostName(), QStringLiteral("Büro-PC"));
    EXPECT_EQ(o.TwServerDBPort(), 3052);
    EXPECT_EQ(o.TwServerDBFile(), "/srv/Tarvin/Data.fdb");
    EXPECT_EQ(o.TwServerEmail(), "me@example.org");

    TServerInfo next = Info();
    // With FirstRun still true the external address would be asked for again; now the sync date
    // stored a moment ago holds it back.
    next.FirstRun = false;
    next.HostName = QStringLiteral("BÜRO-PC");  // names differ in case only: the same
    TServerInfoPublisher::PublishServerInfo(next);
    EXPECT_TRUE(Sent().isEmpty());
    // A path differing in case names another file.
    next.DBFile = "/srv/tarvin/data.fdb";
    EXPECT_TRUE(TServerInfoPublisher::PublishDBFile(next.DBFile));
    EXPECT_EQ(Sent(), (QList<QByteArray>{"u/df_" + Id() + "_2F7372762F74617276696E2F646174612E666462"}));
    EXPECT_FALSE(TServerInfoPublisher::PublishDBFile(next.DBFile));
    EXPECT_TRUE(Sent().isEmpty());
}

// When the external address is sent, and from where it comes.
TEST_F(ServerInfoPublisherTest, ExternalAddressFromRouterOrServiceAtMostEveryFiveDays)
{
    struct TCase {
        const char* Name;
        bool FirstRun;
        QString RouterIP;
        double DaysSinceSync;  // < 0: never synchronised
        QByteArray CallerIP;   // the service's answer to "u/ip"
        QList<QByteArray> Expected;
    };
    const QByteArray ipOf = "u/ip_" + Id() + '_';
    const std::vector<TCase> cases = {
        {"no router, first cycle", true, {}, 1, "198.51.100.1", {"u/ip", ipOf + "198.51.100.1"}},
        {"no router, asked 4 days ago", false, {}, 4, "198.51.100.1", {}},
        {"no router, asked 5 days ago", false, {}, 5, "198.51.100.1", {"u/ip", ipOf + "198.51.100.1"}},
        {"no router, never asked", false, {}, -1, "198.51.100.1", {"u/ip", ipOf + "198.51.100.1"}},
        {"router, unchanged", true, "198.51.100.7", 30, "-", {}},
        {"router, changed", false, "198.51.100.8", 1, "-", {ipOf + "198.51.100.8"}},
        {"router without an address", true, "0.0.0.0", 1, "198.51.100.2", {"u/ip", ipOf + "198.51.100.2"}},
        {"service answers no address", true, {}, 1, "../../admin?x=1", {"u/ip"}},
        {"service answers nothing", true, {}, 1, "", {"u/ip"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTwOptions& o = TTwOptions::Sole();
        o.SetTwServerIP("198.51.100.7");
        o.SetLastSyncIPDate(c.DaysSinceSync < 0 ? TDateUtils::NullDateTime : Today - c.DaysSinceSync);
        FCallerIP = c.CallerIP;
        TServerInfo info = Info();
        TServerInfoPublisher::PublishServerInfo(info);  // the other values are published now
        // Called only to empty the request log, so that the comparison below sees the second cycle
        // alone.
        Sent();
        // The preparing cycle may have stored the service's address and today's date, so both are
        // set back before the cycle under test.
        o.SetTwServerIP("198.51.100.7");
        o.SetLastSyncIPDate(c.DaysSinceSync < 0 ? TDateUtils::NullDateTime : Today - c.DaysSinceSync);
        info.FirstRun = c.FirstRun;
        info.ExternalIP = c.RouterIP;
        TServerInfoPublisher::PublishServerInfo(info);
        EXPECT_EQ(Sent(), c.Expected);
        // The size check keeps last() off an empty list. A list ending in the bare "u/ip" means
        // that the service was asked but nothing was published.
        const bool sent = c.Expected.size() && c.Expected.last().startsWith(ipOf);
        // The sync date moves only when an address was really published: an unchanged router
        // address leaves it 30 days back, and an unusable answer leaves it as it was, so the next
        // cycle can ask again.
        EXPECT_EQ(o.LastSyncIPDate(), sent                  ? Today
                                      : c.DaysSinceSync < 0 ? TDateUtils::NullDateTime
                                                            : Today - c.DaysSinceSync);
        EXPECT_EQ(o.TwServerIP(), sent ? QString::fromLatin1(c.Expected.last().mid(ipOf.size())) : "198.51.100.7");
    }
}

// A request the service does not confirm leaves the value unpublished, so it goes again next cycle; only a
// confirmation naming this server counts.
TEST_F(ServerInfoPublisherTest, UnconfirmedValuesAreSentAgain)
{
    FRefused = {"u/dp_"};
    TServerInfo info = Info();
    TServerInfoPublisher::PublishServerInfo(info);
    EXPECT_EQ(TTwOptions::Sole().TwServerDBPort(), 3050);
    // The file is sent after the port, so its being stored shows that a refusal does not stop the
    // values behind it.
    EXPECT_EQ(TTwOptions::Sole().TwServerDBFile(), info.DBFile);
    Sent();
    FRefused.clear();
    info.FirstRun = false;
    TServerInfoPublisher::PublishServerInfo(info);
    // Only the port is left: the other values were confirmed, and the external address was
    // synchronised today.
    EXPECT_EQ(Sent(), (QList<QByteArray>{"u/dp_" + Id() + "_3052"}));
    EXPECT_EQ(TTwOptions::Sole().TwServerDBPort(), 3052);

    // Answers with status 200 and a well-formed confirmation, but for another server id, so only
    // the comparison of the id can reject it.
    FService.Handler = [](const QByteArray&) -> THttpTestServer::TScript {
        const QByteArray other = "0123456789abcdef0123456789abcdef:ok";
        return {{THttpTestServer::Head(200, "text/plain", other.size()) + other}};
    };
    EXPECT_FALSE(TServerInfoPublisher::PublishDBFile("/srv/other.fdb"));
    EXPECT_EQ(TTwOptions::Sole().TwServerDBFile(), info.DBFile);
    Sent();

    // Without a service nothing is sent at all.
    TTwOptions::Sole().SetAddressServiceURL({});
    EXPECT_FALSE(TServerInfoPublisher::PublishDBFile("/srv/other.fdb"));
    EXPECT_TRUE(Sent().isEmpty());
}
