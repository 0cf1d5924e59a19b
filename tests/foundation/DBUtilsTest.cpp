/*
 * Checks the database helpers of TDBUtils as plain input and output pairs, with no database
 * opened. The cases cover null markers for IDs and dates, cutting a data source into server and
 * file, cutting a server into host and port, and deciding whether a server is this computer. The
 * last test reads the machine's own name and addresses, so its inputs differ from one computer to
 * the next.
 */
#include "qxDBUtils.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <gtest/gtest.h>

namespace {

TEST(DBNulls, NullIdentifierAndNullDate)
{
    // The lowest 32-bit int is the null ID. It is written as a subtraction because 2147483648 does
    // not fit an int before the minus sign is applied. Zero and the value one above the lowest are
    // ordinary IDs.
    EXPECT_TRUE(TDBUtils::IsNullID(-2147483647 - 1));
    EXPECT_FALSE(TDBUtils::IsNullID(-2147483647));
    EXPECT_FALSE(TDBUtils::IsNullID(0));
    // The null date is matched with a tolerance: 0.0000001 away still counts as null, 0.001 away
    // does not.
    EXPECT_TRUE(TDBUtils::IsNullDateTime(3000000.0000001));
    EXPECT_TRUE(TDBUtils::IsNullDate(3000000.0));
    EXPECT_TRUE(TDBUtils::IsNullTime(3000000.0));
    EXPECT_FALSE(TDBUtils::IsNullDateTime(3000000.001));
}

struct DataSourceCase {
    const char* Name;
    const char* DataSource;
    const char* Server;
    const char* File;
};

class DataSource : public ::testing::TestWithParam<DataSourceCase> {};

TEST_P(DataSource, SplitsServerAndFile)
{
    const DataSourceCase& c = GetParam();
    // The outputs start with text so that a part left unwritten shows up; a missing server must
    // come back as an empty string.
    QString server = "stale", file = "stale";
    TDBUtils::ExtractDataSource(c.DataSource, server, file);
    EXPECT_EQ(server, QString(c.Server));
    EXPECT_EQ(file, QString(c.File));
    EXPECT_EQ(TDBUtils::DataSourceContainsServerInfo(c.DataSource), !server.isEmpty());
    // Only a text with a server is joined again and compared with the input.
    if (!server.isEmpty()) {
        EXPECT_EQ(TDBUtils::GenerateDataSource(server, file), QString(c.DataSource));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DataSource,
    ::testing::Values(DataSourceCase{"ServerAndDrivePath", "pc1:C:\\Data\\a.fdb", "pc1", "C:\\Data\\a.fdb"},
                      DataSourceCase{"DrivePathOnly", "C:\\Data\\a.fdb", "", "C:\\Data\\a.fdb"},
                      DataSourceCase{"ServerAndPosixPath", "pc1:/data/a.fdb", "pc1", "/data/a.fdb"},
                      DataSourceCase{"ServerWithPort", "10.0.0.5/3051:/srv/a.fdb", "10.0.0.5/3051", "/srv/a.fdb"},
                      DataSourceCase{"LocalPath", "/home/me/a.fdb", "", "/home/me/a.fdb"},
                      DataSourceCase{"LocalPathWithAColon", "/home/me/a:b.fdb", "", "/home/me/a:b.fdb"},
                      DataSourceCase{"LocalPathWithColons", "/home/me/a:b:c.fdb", "", "/home/me/a:b:c.fdb"},
                      DataSourceCase{"EmptyServer", ":/data/a.fdb", "", ":/data/a.fdb"},
                      DataSourceCase{"Empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ServerPort, SplitsHostAndPort)
{
    struct Case {
        const char* Text;
        const char* Host;
        int Port;
    };
    // The cut is at the last slash, and only when a usable port follows: "a/b/3052" gives host
    // "a/b" and port 3052. With nothing, a negative number or one too large after the slash, the
    // whole text stays the host and the port is 3050.
    const Case cases[] = {
        {"server", "server", 3050},
        {"10.0.0.5/3051", "10.0.0.5", 3051},
        {"a/b", "a/b", 3050},
        {"a/b/3052", "a/b", 3052},
        {"host/", "host/", 3050},
        {"host/-1", "host/-1", 3050},
        {"host/99999999999", "host/99999999999", 3050},
        {"", "", 3050},
    };
    for (const Case& c : cases) {
        QString host;
        int port = 0;
        TDBUtils::ExtractServerPort(c.Text, host, port);
        EXPECT_EQ(host, QString(c.Host)) << c.Text;
        EXPECT_EQ(port, c.Port) << c.Text;
    }
}

TEST(LocalHost, RecognisesThisComputer)
{
    struct Case {
        QString Server;
        bool Local;
    };
    std::vector<Case> cases = {
        {"LOCALHOST/3051", true},
        {"127.0.0.1", true},
        {QHostInfo::localHostName().toUpper(), true},
        {"", false},
        {"/3050", false},
        {"no-such-host.invalid", false},
    };
    // This machine's IPv4 addresses must count as local too, even with a port behind them.
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            cases.push_back({address.toString() + "/3050", true});
    for (const Case& c : cases)
        EXPECT_EQ(TDBUtils::IsLocalHostServer(c.Server), c.Local) << c.Server.toStdString();

    EXPECT_EQ(TDBUtils::GetRealLocalHostServer("localhost/3051", 3050), QString("localhost"));
    // For a local server the port passed in replaces the one in the text, and 3050 is left out of
    // the result. The remote server further down keeps its own 3051.
    EXPECT_EQ(TDBUtils::GetRealLocalHostServer("localhost/3051", 3055), QString("localhost/3055"));
    EXPECT_EQ(TDBUtils::GetRealLocalHostServer("127.0.0.1"), QString("127.0.0.1"));
    EXPECT_EQ(TDBUtils::GetRealLocalHostServer("no-such-host.invalid/3051", 3055),
              QString("no-such-host.invalid/3051"));
}

}  // namespace
