#include "qxInternetUtils.h"

#include "HttpTestServer.h"
#include "TestSupport.h"
#include "qxAnsi.h"

#include <QTcpServer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class InternetUtilsTest : public ::testing::Test {
protected:
    THttpTestServer FServer;
    void TearDown() override { TAnsiCodePage::SetName(QStringLiteral("WINDOWS-1252")); }
};

}  // namespace

// Multi-byte characters split across slow chunks come out whole, in the reply's charset or the ANSI code page.
TEST_F(InternetUtilsTest, TextIsDecodedWholeAcrossSlowChunks)
{
    struct TCase {
        const char* CodePage;
        QByteArray ContentType;
        QString Text;
    };
    const std::vector<TCase> cases = {
        {"WINDOWS-1252", "text/plain; charset=utf-8", QStringLiteral("Grüße aus 日本")},
        {"GBK", "text/plain", QStringLiteral("新闻：日历")},
        {"WINDOWS-1252", "text/plain", QStringLiteral("café ±")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.CodePage);
        TAnsiCodePage::SetName(QString::fromLatin1(c.CodePage));
        const QByteArray body = c.ContentType.contains("utf-8") ? c.Text.toUtf8() : TAnsiCodePage::FromUnicode(c.Text);
        QList<THttpTestServer::TStep> steps{{THttpTestServer::Head(200, c.ContentType, body.size())}};
        for (qsizetype i = 0; i < body.size(); i += 3)  // 3-byte pieces split every 2-byte character somewhere
            steps << THttpTestServer::TStep{body.mid(i, 3), 60};
        FServer.Routes["/text"] = steps;
        EXPECT_EQ(TInternetUtils::GetHttpURL(FServer.Url("/text")), c.Text);
    }
}

TEST_F(InternetUtilsTest, FailuresRaiseTheirMessagesAndTryGivesEmptyText)
{
    FServer.Routes["/broken"] = {{THttpTestServer::Head(200, "text/plain", 1000) + "only a start"}, {{}, 50, true}};
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();

    struct TCase {
        QString Url;
        QString Message;
    };
    const std::vector<TCase> cases = {
        {FServer.Url("/broken"), QStringLiteral("Cannot read file")},
        {FServer.Url("/missing"), QStringLiteral("Cannot open url '%1'").arg(FServer.Url("/missing"))},
        {refused, QStringLiteral("Cannot open url '%1'").arg(refused)},
        {QStringLiteral("file:///etc/hosts"), QStringLiteral("Cannot open url 'file:///etc/hosts'")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Url.toStdString());
        try {
            TInternetUtils::GetHttpURL(c.Url);
            ADD_FAILURE() << "no error";
        } catch (const EGetURLException& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_TRUE(TInternetUtils::TryGetHttpURL(c.Url).isEmpty());
    }
}

// A body beyond the limit ends the transfer: announced by its length (refused before it comes) or arriving
// without one; so do redirects beyond theirs.
TEST_F(InternetUtilsTest, BodiesAndRedirectsBeyondTheLimitAreRefused)
{
    const qint64 limit = TInternetUtils::MaxBodySize;
    FServer.Routes["/announced"] = {{THttpTestServer::Head(200, "text/plain", limit + 1) + "start"}, {{}, 60000, true}};
    // Without a length the body ends where the server closes the connection.
    FServer.Routes["/unannounced"] = {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(limit + 1, 'x')}};
    FServer.Routes["/at-the-limit"] = {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(limit, 'y')}};
    for (const char* path : {"/announced", "/unannounced"}) {
        SCOPED_TRACE(path);
        QByteArray bytes("old");
        try {
            TInternetUtils::DownloadBinaryFile(FServer.Url(path), bytes);
            ADD_FAILURE() << "taken";
        } catch (const EGetURLException& e) {
            EXPECT_TRUE(e.Message().contains(QString::number(limit))) << e.what();
        }
    }
    QByteArray whole;
    TInternetUtils::DownloadBinaryFile(FServer.Url("/at-the-limit"), whole);
    EXPECT_EQ(whole.size(), limit);

    // A server that keeps redirecting is given up after the allowed redirects. Each hop has a path of its own: on a
    // busy machine the network layer now and then sends a hop again on a new connection (its first connection closed
    // before it read the answer), which adds a request but not a hop.
    FServer.Handler = [](const QByteArray& ARequest) -> THttpTestServer::TScript {
        const QByteArray path = ARequest.split(' ').value(1);
        const int hop = path.mid(QByteArrayLiteral("/hop/").size()).toInt();
        return {{"HTTP/1.1 302 Found\r\nLocation: /hop/" + QByteArray::number(hop + 1) +
                 "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"}};
    };
    FServer.Requests.clear();
    EXPECT_THROW(TInternetUtils::GetHttpURL(FServer.Url("/hop/0")), EGetURLException);
    QList<QByteArray> hops = FServer.Paths();
    hops.erase(std::unique(hops.begin(), hops.end()), hops.end());
    ASSERT_EQ(hops.size(), TInternetUtils::MaxRedirects + 1) << FServer.Paths().join(" ").toStdString();
    EXPECT_EQ(hops.last(), "/hop/" + QByteArray::number(TInternetUtils::MaxRedirects));
}

TEST_F(InternetUtilsTest, DownloadsKeepTheOldFileUntilTheNewOneIsWhole)
{
    const QByteArray bytes("\x00\x01\xFF binary\r\n", 12);
    FServer.Routes["/bin"] = {{THttpTestServer::Head(200, "application/octet-stream", bytes.size()) + bytes}};
    FServer.Routes["/broken"] = {{THttpTestServer::Head(200, {}, 500) + "partial"}, {{}, 20, true}};

    QByteArray stream("old bytes");
    TInternetUtils::DownloadBinaryFile(FServer.Url("/bin"), stream);
    EXPECT_EQ(stream, bytes);

    QTemporaryDir temp;
    const QString target = TestSupport::NewTempDir(temp) + "/news.ini";
    TestSupport::WriteFile(target, "old news");
    EXPECT_THROW(TInternetUtils::DownloadFile(FServer.Url("/broken"), target), EGetURLException);
    EXPECT_EQ(TestSupport::ReadFile(target), QByteArray("old news"));
    TInternetUtils::DownloadFile(FServer.Url("/bin"), target);
    EXPECT_EQ(TestSupport::ReadFile(target), bytes);
}

TEST(InternetTextTest, DomainAndHtmlText)
{
    EXPECT_EQ(TInternetUtils::ExtractDomainNameFromURL(QStringLiteral("https://example.org/news/index.ini")),
              QStringLiteral("https://example.org/news/"));
    EXPECT_EQ(TInternetUtils::ExtractDomainNameFromURL(QStringLiteral("example.org")), QStringLiteral("example.org"));
    EXPECT_EQ(TInternetUtils::StrToHtml(QStringLiteral("a<b> & c\r\nd")), QStringLiteral("a&lt;b&gt; &amp; c<br>d"));
}
