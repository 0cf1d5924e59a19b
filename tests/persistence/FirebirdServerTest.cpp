// The Firebird connection against a real server on loopback: logins, accounts, database events, lost connections.

#include "EventAlerterWait.h"
#include "FirebirdServer.h"
#include "qxFIBDB.h"
#include "qxFirebirdEventAlerter.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::Server;
using TestSupport::TFirebirdServer;
using TestSupport::WaitFor;

// Uses one server shared by the tests, but gives each test its own database, named after the test,
// with an administrator connection already open on it.
class FirebirdServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDataSource = Server().CreateDatabase(
            QStringLiteral("%1.fdb").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        FConn.Open(FDataSource, TFirebirdServer::AdminUser(), Server().AdminPassword());
    }

    QString FDataSource;
    TqxFIBConnection FConn;
};

TEST_F(FirebirdServerTest, LoginsAreCheckedAndFailuresNamedByCause)
{
    // One object goes through three failed logins, each with its own exception type, and must end
    // up inactive.
    TqxFIBConnection conn;
    EXPECT_THROW(conn.Open(FDataSource, TFirebirdServer::AdminUser(), QStringLiteral("wrong")),
                 EqxDBInvalidUserPassword);
    EXPECT_THROW(conn.Open(Server().Host() + QStringLiteral(":/nowhere/missing.fdb"), TFirebirdServer::AdminUser(),
                           Server().AdminPassword()),
                 EqxDBFileNotExists);
    // Nothing listens on port 1 of the loopback.
    EXPECT_THROW(conn.Open(QStringLiteral("127.0.0.1/1:/x.fdb"), TFirebirdServer::AdminUser(), QStringLiteral("x")),
                 EqxDBCannotConnectToServer);
    EXPECT_FALSE(conn.Active());
}

// Accounts belong to the server and not to this test's database, so the one made here would stay
// for other tests if it were not deleted at the end.
TEST_F(FirebirdServerTest, AccountsAreCreatedChangedAndDeletedThroughTheServicesInterface)
{
    IDBUserManager& users = *FConn.UserManager();
    const QString name = QStringLiteral("TARVIN_ALICE");
    // Filled with "x" beforehand, so the empty fields below show that GetUser clears the record
    // for an unknown name instead of leaving it alone.
    TDBUserInfo info{QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")};
    users.GetUser(name, info);
    EXPECT_TRUE(info.Username.isEmpty() && info.FirstName.isEmpty() && info.MiddleName.isEmpty() &&
                info.LastName.isEmpty());
    EXPECT_FALSE(users.UserExists(name));

    users.AddUser(name, QStringLiteral("first-pw"), QStringLiteral("Alice"), QStringLiteral("M"),
                  QStringLiteral("Jones"));
    // The name is looked up in lower case and comes back as it is stored, in upper case.
    users.GetUser(QStringLiteral("tarvin_alice"), info);
    EXPECT_EQ(info.Username, name);
    EXPECT_EQ(info.LastName, QStringLiteral("Jones"));
    // No password is passed, and the login with "first-pw" further down shows that the old one
    // still holds.
    users.ModifyUser(name, QStringLiteral("Alicia"), QString(), QStringLiteral("Smith"));
    users.GetUser(name, info);
    EXPECT_EQ(info.FirstName, QStringLiteral("Alicia"));
    EXPECT_EQ(info.LastName, QStringLiteral("Smith"));
    bool listed = false;
    for (const TDBUserInfo& u : users.GetUsers())
        listed = listed || u.Username == name;
    EXPECT_TRUE(listed);

    // The account logs in, and changes its own password through its own manager.
    {
        TqxFIBConnection alice;
        alice.Open(FDataSource, name, QStringLiteral("first-pw"));
        EXPECT_TRUE(alice.UserManager()->UserExists(name));
        alice.UserManager()->ChangePassword(name, QStringLiteral("second-pw"));
        // The connection has to take over the new password, since its manager logs in with it for
        // the calls that follow.
        EXPECT_EQ(alice.Password(), QStringLiteral("second-pw"));
        EXPECT_TRUE(alice.UserManager()->UserExists(name)) << "the manager logs in with the new password";
        EXPECT_TRUE(alice.UserManager()->GetConnectedUserNames().contains(name));
    }
    TqxFIBConnection again;
    EXPECT_THROW(again.Open(FDataSource, name, QStringLiteral("first-pw")), EqxDBInvalidUserPassword);
    // The same object opens normally after its refused attempt.
    again.Open(FDataSource, name, QStringLiteral("second-pw"));
    // Closed before the account is deleted, so this test has no session of that user left.
    again.Close();

    users.DeleteUser(name);
    EXPECT_FALSE(users.UserExists(name));
    // Deleting an absent account is an error, whereas asking for one just gives an empty record.
    EXPECT_THROW(users.DeleteUser(name), EDatabaseError);
}

TEST_F(FirebirdServerTest, EventsPostedByOneConnectionReachTheAlerterOfAnother)
{
    TqxFIBConnection poster;
    poster.Open(FDataSource, TFirebirdServer::AdminUser(), Server().AdminPassword());
    // Firebird delivers events on commit, so each post runs in a transaction of its own.
    auto post = [&](const char* name) {
        poster.ExecuteNonQueryInTrans(
            QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT '%1'; END").arg(QLatin1String(name)));
    };
    auto& alerter = static_cast<TFirebirdEventAlerter&>(*FConn.EventAlerter());
    int first = 0, second = 0, tasks = 0;
    // The handlers are kept in variables because UnregisterEvents is given the same object that
    // was registered.
    const TqxProc one(&first, [&first]() { ++first; });
    const TqxProc two(&second, [&second]() { ++second; });
    const TqxProc task(&tasks, [&tasks]() { ++tasks; });
    alerter.RegisterEvents({QStringLiteral("EventLabel")}, one);
    // Event names are matched ignoring case: "eventlabel" joins the entry made as "EventLabel",
    // and the first spelling is the one listed.
    alerter.RegisterEvents({QStringLiteral("eventlabel"), QStringLiteral("TaskLabel")}, two);
    alerter.RegisterEvents({QStringLiteral("TaskLabel")}, task);
    EXPECT_EQ(alerter.RegisteredEvents(), (QStringList{"EventLabel", "TaskLabel"}));
    // The server confirms the registration before anything is posted.
    ASSERT_TRUE(TestSupport::WaitUntilListening(&alerter));

    post("EventLabel");
    ASSERT_TRUE(WaitFor([&] { return first == 1 && second == 1; })) << first << " " << second;
    EXPECT_EQ(tasks, 0);

    // Taking out one handler keeps the name registered while another still uses it, and a name
    // that was not registered is passed over.
    alerter.UnregisterEvents({QStringLiteral("EventLabel"), QStringLiteral("NeverRegistered")}, one);
    EXPECT_EQ(alerter.RegisteredEvents(), (QStringList{"EventLabel", "TaskLabel"})) << "a handler is left for the name";
    post("EventLabel");
    post("TaskLabel");
    // The second handler listens to both names, so the two posts take it from 1 to 3, while first
    // stays at 1.
    ASSERT_TRUE(WaitFor([&] { return second == 3 && tasks == 1; })) << second << " " << tasks;
    EXPECT_EQ(first, 1);

    // The last handler of "EventLabel" goes, and the name with it; "TaskLabel" stays for the task
    // handler.
    alerter.UnregisterEvents({QStringLiteral("EVENTLABEL"), QStringLiteral("TaskLabel")}, two);
    EXPECT_EQ(alerter.RegisteredEvents(), QStringList{"TaskLabel"});
}

// A server of its own, stopped and started again under an open connection.
class LostConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler is static and shared by all connections, so it is cleared before each test
        // and again afterwards.
        TqxFIBConnection::SetLostConnectionHandler({});
        QString error;
        ASSERT_TRUE(FServer.Start(&error)) << error.toStdString();
        FDataSource = FServer.CreateDatabase(QStringLiteral("lost.fdb"));
        FConn.Open(FDataSource, TFirebirdServer::AdminUser(), FServer.AdminPassword());
        FConn.ExecuteNonQueryInTrans(QStringLiteral("CREATE TABLE T_Item (C_ID INTEGER NOT NULL PRIMARY KEY)"));
    }
    void TearDown() override { TqxFIBConnection::SetLostConnectionHandler({}); }

    // FConn stays open and is not told, so the next statement is the one to find the connection
    // dead. A failing ASSERT here leaves just this helper, not the test that called it.
    void RestartServer()
    {
        FServer.Stop();
        QString error;
        ASSERT_TRUE(FServer.Start(&error)) << error.toStdString();
    }

    // Goes through ExecuteReader on FConn, so after a restart the count may itself be the
    // statement that meets the lost connection.
    int Count()
    {
        IDataSetSourcePtr rows = FConn.ExecuteReader(QStringLiteral("SELECT COUNT(*) AS N FROM T_Item"));
        return rows->FieldByName(QStringLiteral("N")).AsInteger();
    }

    TFirebirdServer FServer;
    QString FDataSource;
    TqxFIBConnection FConn;
};

TEST_F(LostConnectionTest, AStatementOutsideATransactionRunsAgainAfterReconnecting)
{
    RestartServer();
    // The insert fails on the dead connection, and is repeated after the reconnect. One affected
    // row and a count of 1 show that it took effect once.
    EXPECT_EQ(FConn.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO T_Item (C_ID) VALUES (1)")), 1);
    EXPECT_EQ(Count(), 1);
}

TEST_F(LostConnectionTest, WorkInsideALostTransactionFailsInsteadOfSucceeding)
{
    FConn.BeginTrans();
    FConn.ExecuteNonQuery(QStringLiteral("INSERT INTO T_Item (C_ID) VALUES (1)"));
    RestartServer();
    // Repeating this statement on a new connection would store row 2 without row 1, which was lost
    // with the transaction, so it has to fail instead.
    EXPECT_THROW(FConn.ExecuteNonQuery(QStringLiteral("INSERT INTO T_Item (C_ID) VALUES (2)")), EqxDBConnectionLost);
    EXPECT_FALSE(FConn.InTransaction());
    EXPECT_NO_THROW(FConn.RollbackTrans()) << "the caller's rollback after the failure is harmless";
    // No transaction is open any more, so this query may reconnect and reads what was really
    // stored.
    EXPECT_EQ(Count(), 0) << "nothing of the lost transaction was stored";
}

TEST_F(LostConnectionTest, GivingUpTheReconnectFailsTheStatement)
{
    int asked = 0;
    // Returning false declines the reconnect. The lambda refers to a local variable, so it must
    // not outlive the test; TearDown removes it.
    TqxFIBConnection::SetLostConnectionHandler([&asked](TqxFIBConnection&) {
        ++asked;
        return false;
    });
    RestartServer();
    // The server is running again by now, so it is the handler's refusal that fails the statement,
    // and it is asked just once.
    EXPECT_THROW(Count(), EqxDBConnectionLost);
    EXPECT_EQ(asked, 1);
}

}  // namespace
