// The privilege scripts and the per-user rules of the schema on a real server: server accounts, the grants of each
// kind, the privacy views and the database events that the triggers and P_PostEvent post.

#include "EventAlerterWait.h"
#include "FirebirdServer.h"
#include "SchemaTestSupport.h"

#include <QtTest/QTest>
#include <functional>
#include <map>

namespace {

using namespace SchemaTest;
using TestSupport::Server;
using TestSupport::TFirebirdServer;
using TestSupport::WaitFor;

// Runs the schema's privilege scripts against a Firebird server and checks from real logins what
// each kind of user can reach, see and hear. The fixture makes a new database for each test, fills
// it as administrator, makes sure the server accounts exist and grants them their rights; the
// tests then log in under those names and compare results or exceptions with tables of
// expectations. Order matters: tables and seeded users come before the grants, and the grants
// before a login. The administrator's connection stays open beside the users' own, to prepare rows
// and to look behind the views.
const QString Password = QStringLiteral("user-pw");
// Ids in T_User: SYSDBA 1, then these in order.
const QStringList StandardUsers = {QStringLiteral("ALICE"), QStringLiteral("BOB")};
// CAROL comes after the standard users, so her ID is 4. SetUp decides from this list alone who
// gets the super grants.
const QStringList SuperUsers = {QStringLiteral("CAROL")};
// ALICE is at position 0 of the standard users, plus 2. A name put before her would break this
// constant and also the SQL below that writes 2 for her and 3 for BOB.
constexpr int AliceID = 2;

class SchemaPrivilegesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file is named after the running test, so tests share the server and its accounts but
        // no rows.
        FDataSource = Server().CreateDatabase(
            QStringLiteral("%1.fdb").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        FAdmin.Open(FDataSource, TFirebirdServer::AdminUser(), Server().AdminPassword());
        TKdDBFileSchema::CreateTables(FAdmin, TKdDBFileSQLVer::current);
        SeedNewFile(FAdmin, StandardUsers, SuperUsers);
        // Gives the UPDATE statements on T_GlobalFileOptions a row to change; without one they
        // would pass or fail on the privilege alone.
        FAdmin.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO T_GlobalFileOptions (C_ID) VALUES (1)"));
        IDBUserManager& accounts = *FAdmin.UserManager();
        // The server's accounts outlive a test: one another test of this program left keeps its password otherwise.
        for (const QString& name : StandardUsers + SuperUsers) {
            if (!accounts.UserExists(name))
                accounts.AddUser(name, Password, name, QString(), QString());
            else
                accounts.ChangePassword(name, Password);
            TKdDBFileSchema::GrantPrivileges(FAdmin, name, SuperUsers.contains(name));
        }
    }

    // Opens a connection of its own on each call and hands it to the caller. It works only for
    // accounts whose password is the shared Password, which is why SetUp resets it on accounts
    // that already exist.
    std::unique_ptr<TqxFIBConnection> Login(const QString& name)
    {
        auto conn = std::make_unique<TqxFIBConnection>();
        conn->Open(FDataSource, name, Password);
        return conn;
    }

    QString FDataSource;
    // The administrator's connection: tests use it for rows that a user may not write and for
    // reading the tables behind the views.
    TqxFIBConnection FAdmin;
};

TEST_F(SchemaPrivilegesTest, EachKindOfUserReachesExactlyWhatItsGrantsGive)
{
    struct Case {
        const char* what;
        std::function<void(TqxFIBConnection&)> run;
        bool standard;      // allowed to a standard user
        // The default fits the usual case, so only the two entries that change T_User and
        // C_CustomFields spell out a refusal for the super user.
        bool super = true;  // allowed to a super user, who may do what his rights give: not change users or the file
    };
    // The lambda keeps the bare pointer, not a copy of the text, so pass string literals, which
    // outlive the case table.
    auto sql = [](const char* text) {
        return [text](TqxFIBConnection& c) { c.ExecuteNonQueryInTrans(QString::fromLatin1(text)); };
    };
    auto read = [](const char* text) {
        return [text](TqxFIBConnection& c) { c.ExecuteReader(QString::fromLatin1(text)); };
    };
    const std::vector<Case> cases = {
        {"read the header", read("SELECT * FROM T_Common"), true},
        {"read the users through their view", read("SELECT * FROM V_User"), true},
        {"read the user table", read("SELECT * FROM T_User"), false},
        {"read the event table", read("SELECT * FROM T_Event"), false},
        {"read the task table", read("SELECT * FROM T_Task"), false},
        {"change a user", sql("UPDATE T_User SET C_Super = 1"), false, false},
        {"read contacts through their view", read("SELECT * FROM V_Contact"), true},
        {"read the contact table", read("SELECT * FROM T_Contact"), false},
        {"read another user's file options", read("SELECT * FROM T_FileOptions"), false},
        {"read the desktop-note table", read("SELECT * FROM T_StickyNote"), false},
        {"write the categories", sql("UPDATE T_GlobalFileOptions SET C_Categories = 'Work'"), true},
        {"write the custom fields", sql("UPDATE T_GlobalFileOptions SET C_CustomFields = 'x'"), false, false},
        {"write events",
         [](TqxFIBConnection& c) {
             // The key is drawn on the user's own connection, so this case needs the generator
             // grant as well as the right to insert into and delete from V_Event. The delete then
             // clears the inserted row before the next round.
             c.ExecuteNonQueryInTrans(InsertEventSQL(int(c.Gen_ID(QStringLiteral("G_Event_ID"))), AliceID, false, 1,
                                                     QStringLiteral("V_Event")));
             c.ExecuteNonQueryInTrans(QStringLiteral("DELETE FROM V_Event"));
         },
         true},
        {"draw a folder key", [](TqxFIBConnection& c) { c.Gen_ID(QStringLiteral("G_Folder_ID")); }, true},
        {"draw a user key", [](TqxFIBConnection& c) { c.Gen_ID(QStringLiteral("G_User_ID")); }, false},
        {"post an event", sql("EXECUTE PROCEDURE P_PostEvent('X', 0, 0)"), true},
        {"read desktop notes", read("SELECT * FROM P_StickyNote"), true},
    };
    // Standard, then super, then standard again: the revoke part takes away what the super grants gave. Bob stays
    // a standard user throughout: Alice's changes leave his column grant working.
    for (bool super : {false, true, false}) {
        // Called again for a user who already has grants, so it has to revoke before it grants.
        // Reading T_User, for example, must be refused in round one, work in round two and be
        // refused again in round three.
        TKdDBFileSchema::GrantPrivileges(FAdmin, QStringLiteral("ALICE"), super);
        std::unique_ptr<TqxFIBConnection> alice = Login(QStringLiteral("ALICE"));
        EXPECT_NO_THROW(
            Login(QStringLiteral("BOB"))
                ->ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_GlobalFileOptions SET C_Categories = 'Home'")))
            << "Bob after Alice became a " << (super ? "super" : "standard") << " user";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (super ? " as super user" : " as standard user"));
            const bool allowed = super ? c.super : c.standard;
            // All cases of a round share one connection, so a refused statement must also leave it
            // usable for the next case.
            if (allowed)
                EXPECT_NO_THROW(c.run(*alice));
            else
                EXPECT_THROW(c.run(*alice), EDatabaseError);
        }
    }
}

// A name the server cannot hold is refused before any statement runs; a grant the server refuses fails the call
// and leaves the user without any of the grants.
TEST_F(SchemaPrivilegesTest, GrantsFailLoudlyAndNamesTheServerCannotHoldAreRefused)
{
    struct TNameCase {
        QString Name;
        QStringList Reason;  // what the message names
    };
    // The limit counts bytes, not characters: 17 letters would fit into 31, but at two bytes each
    // they take 34. The message has to give both numbers, and for a blank name it has to say that
    // it is empty.
    const TNameCase names[] = {
        {QString(17, QChar(0xC4)), {QStringLiteral("34"), QStringLiteral("31")}},  // 17 x "Ä": 34 bytes of UTF-8
        {QStringLiteral(" "), {QStringLiteral("empty")}},
    };
    for (const TNameCase& c : names) {
        // Three outcomes are told apart: no exception reaches ADD_FAILURE, an EqxDBException is
        // checked for its message, and an exception of an unrelated type fails the test by
        // escaping.
        try {
            TKdDBFileSchema::GrantPrivileges(FAdmin, c.Name, false);
            ADD_FAILURE() << "granted to \"" << c.Name.toStdString() << "\"";
        } catch (const EqxDBException& e) {
            for (const QString& part : c.Reason)
                EXPECT_TRUE(e.Message().contains(part)) << e.what();
        }
        // A transaction left open here would swallow the administrator's next statements.
        EXPECT_FALSE(FAdmin.InTransaction());
    }

    const QString dave = QStringLiteral("DAVE");
    IDBUserManager& accounts = *FAdmin.UserManager();
    if (!accounts.UserExists(dave))
        accounts.AddUser(dave, Password, dave, QString(), QString());
    // The standard grants name this view, so without it one grant fails although the others are
    // valid.
    FAdmin.ExecuteNonQueryInTrans(QStringLiteral("DROP VIEW V_FileOptions"));
    try {
        TKdDBFileSchema::GrantPrivileges(FAdmin, dave, false);
        ADD_FAILURE() << "a refused grant reported success";
    } catch (const EqxDBException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("V_FileOptions"))) << e.what();
    }
    EXPECT_FALSE(FAdmin.InTransaction());
    // T_Common is readable with the standard grants, as the first test shows. A refusal here means
    // that the valid grants were undone together with the failed one.
    EXPECT_THROW(Login(dave)->ExecuteReader(QStringLiteral("SELECT * FROM T_Common")), EDatabaseError);
}

// What a user reaches from a plain SQL client with the server login the grant scripts gave him.
TEST_F(SchemaPrivilegesTest, APrivateRecordIsSeenOnlyByItsModifierAndSuperUsers)
{
    // Stores a password for each user, so that the check of V_User below has something to hide.
    FAdmin.ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_User SET C_Password = 'ciphered ' || C_Name"));
    std::unique_ptr<TqxFIBConnection> alice = Login(QStringLiteral("ALICE"));
    // Event 1 is private and event 2 public, both written through the view under Alice's own
    // login.
    alice->ExecuteNonQueryInTrans(InsertEventSQL(1, AliceID, true, 1, QStringLiteral("V_Event")));
    alice->ExecuteNonQueryInTrans(InsertEventSQL(2, AliceID, false, 1, QStringLiteral("V_Event")));
    // Alice and Bob get one reminder each, both of event 1, with the user's ID looked up by name.
    // Carol gets none.
    for (const QString& user : {QStringLiteral("ALICE"), QStringLiteral("BOB")})
        FAdmin.ExecuteNonQueryInTrans(
            QStringLiteral(
                "INSERT INTO T_Reminder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_UserID, "
                "C_InfoTypeID, C_InfoID, C_AllDayFlag, C_DueTime, C_RemindTime) SELECT GEN_ID(G_Reminder_ID, 1), "
                "'2026-01-01', '2026-01-01', '{B0000000-0000-0000-0000-000000000001}', C_ID, 2, 1, 0, "
                "'2026-01-02', '2026-01-02' FROM T_User WHERE C_Name = '%1'")
                .arg(user));
    struct Case {
        QString user;
        QStringList events;
        int reminders;
        bool super;
    };
    // Bob does not see private event 1 but still counts his own reminder of it. Carol sees both
    // events as a super user, yet no reminder: V_Reminder goes by whose reminder it is, not by
    // rank.
    const std::vector<Case> cases = {
        {QStringLiteral("ALICE"), {"1", "2"}, 1, false},
        {QStringLiteral("BOB"), {"2"}, 1, false},
        {QStringLiteral("CAROL"), {"1", "2"}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        // Alice's open connection is moved into her case and leaves the outer pointer null, so the
        // table can hold only one entry for her.
        std::unique_ptr<TqxFIBConnection> conn = c.user == QLatin1String("ALICE") ? std::move(alice) : Login(c.user);
        EXPECT_EQ(Column(*conn, "SELECT C_ID FROM V_Event ORDER BY C_ID"), c.events);
        EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM V_Reminder"), c.reminders);
        // No password shows, not even one an older version left in the table; the tables behind the views stay
        // closed to the standard users.
        EXPECT_EQ(Column(*conn, "SELECT C_Password FROM V_User WHERE C_Name = 'ALICE'"), QStringList({""}));
        // SYSDBA, ALICE, BOB and CAROL: the view hides the password, not the rows of other users.
        EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM V_User"), 4);
        for (const char* table : {"T_User", "T_Event", "T_Task"}) {
            if (c.super)
                EXPECT_NO_THROW(conn->ExecuteReader(QStringLiteral("SELECT * FROM %1").arg(table))) << table;
            else
                EXPECT_THROW(conn->ExecuteReader(QStringLiteral("SELECT * FROM %1").arg(table)), EDatabaseError)
                    << table;
        }
    }
}

TEST_F(SchemaPrivilegesTest, TriggersAndThePostProcedureTellTheOtherUsers)
{
    // DAVE is inactive. His event name is registered below but appears in no expected map, so
    // nothing may be posted to him.
    FAdmin.ExecuteNonQueryInTrans(QStringLiteral(
        "INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, C_CanEditFolder, C_CanEditLabelType, "
        "C_Rights, C_Level) VALUES (9, 'DAVE', 0, 0, 0, 1, 1, 0, 0)"));
    std::unique_ptr<TqxFIBConnection> bob = Login(QStringLiteral("BOB"));
    // A name gets its entry with its first event. The expected maps must therefore leave out a
    // name that was not heard instead of listing it with 0.
    std::map<QString, int> heard;
    // Event names are a kind and a user joined by a hyphen. Bob's connection registers other
    // users' names too, so a single listener shows who was told what.
    const QStringList names = {"Reminder-BOB",     "Reminder-ALICE",   "StickyNote-BOB", "StickyNote-CAROL",
                               "StickyNote-ALICE", "EventLabel-ALICE", "EventLabel-BOB", "EventLabel-CAROL",
                               "EventLabel-DAVE",  "EventLabel-SYSDBA"};
    std::vector<std::unique_ptr<TqxProc>> handlers;
    // Sized in advance, because growing the vector would move its elements and leave the handlers
    // with dangling owner pointers. Below, handlers.size() is read before push_back adds the
    // handler, so it is the new handler's index.
    std::vector<int> owners(names.size());  // one owner per handler, so that each is told apart
    for (const QString& name : names) {
        handlers.push_back(std::make_unique<TqxProc>(&owners[handlers.size()], [&heard, name]() { ++heard[name]; }));
        bob->EventAlerter()->RegisterEvents({name}, *handlers.back());
    }
    // An event posted before the registration is active would be missed and the counts would be
    // off.
    ASSERT_TRUE(TestSupport::WaitUntilListening(bob->EventAlerter()));

    std::unique_ptr<TqxFIBConnection> alice = Login(QStringLiteral("ALICE"));
    // The public event the reminders below are of: who may change it writes every user's reminders of it.
    alice->ExecuteNonQueryInTrans(InsertEventSQL(1, AliceID, false, 1, QStringLiteral("V_Event")));
    // The id is also the last digit of the GUID, so it must stay a single digit.
    auto note = [](int id, int isPrivate) {
        return QStringLiteral("INSERT INTO V_StickyNote (C_ID, C_Creator, C_Modifier, C_Private, C_CreationTime, "
                              "C_LastModificationTime, C_GUID, C_DeletedFlag, C_AttachmentFlag, C_Priority, "
                              "C_ShowOnDesktop, C_FormBounds) VALUES (%1, %3, %3, %2, '2026-01-01', '2026-01-01', "
                              "'{D0000000-0000-0000-0000-00000000000%1}', 0, 0, 1, 1, 'inserted')")
            .arg(id)
            .arg(isPrivate)
            .arg(AliceID);
    };
    struct Step {
        QString sql;
        std::map<QString, int> expected;  // what Bob has heard after the step, in all
    };
    // The C_UserID values 3 and 2 are BOB and ALICE. The two P_PostEvent steps differ in the last
    // argument: with 0 the caller is left out, with 1 she is told too, so ALICE goes from absent
    // to 1 while the others go from 1 to 2.
    const std::vector<Step> steps = {
        {"INSERT INTO V_Reminder_All (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_UserID, C_InfoTypeID, "
         "C_InfoID, C_AllDayFlag, C_DueTime, C_RemindTime) VALUES (1, '2026-01-01', '2026-01-01', "
         "'{B0000000-0000-0000-0000-000000000001}', 3, 2, 1, 0, '2026-01-02', '2026-01-02')",
         {{"Reminder-BOB", 1}}},
        // Alice's own reminder tells nobody.
        {"INSERT INTO V_Reminder_All (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_UserID, C_InfoTypeID, "
         "C_InfoID, C_AllDayFlag, C_DueTime, C_RemindTime) VALUES (2, '2026-01-01', '2026-01-01', "
         "'{B0000000-0000-0000-0000-000000000002}', 2, 2, 1, 0, '2026-01-02', '2026-01-02')",
         {{"Reminder-BOB", 1}}},
        {"DELETE FROM V_Reminder_All", {{"Reminder-BOB", 2}}},
        {note(1, 0), {{"Reminder-BOB", 2}, {"StickyNote-BOB", 1}, {"StickyNote-CAROL", 1}}},
        // A private note concerns only its modifier.
        {note(2, 1), {{"Reminder-BOB", 2}, {"StickyNote-BOB", 1}, {"StickyNote-CAROL", 1}}},
        {"EXECUTE PROCEDURE P_PostEvent('EventLabel', 1, 0)",
         {{"Reminder-BOB", 2},
          {"StickyNote-BOB", 1},
          {"StickyNote-CAROL", 1},
          {"EventLabel-BOB", 1},
          {"EventLabel-CAROL", 1},
          {"EventLabel-SYSDBA", 1}}},
        {"EXECUTE PROCEDURE P_PostEvent('EventLabel', 1, 1)",
         {{"Reminder-BOB", 2},
          {"StickyNote-BOB", 1},
          {"StickyNote-CAROL", 1},
          {"EventLabel-BOB", 2},
          {"EventLabel-CAROL", 2},
          {"EventLabel-SYSDBA", 2},
          {"EventLabel-ALICE", 1}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sql.toStdString());
        // Firebird delivers posted events on commit, so each step needs a transaction of its own.
        alice->ExecuteNonQueryInTrans(step.sql);
        EXPECT_TRUE(WaitFor([&] { return heard == step.expected; }));
        // The wait above ends as soon as the counts match, so a surplus event could still be on
        // its way. This pause lets it arrive and the comparison below catch it.
        QTest::qWait(200);  // nothing more arrives
        EXPECT_EQ(heard, step.expected);
    }
    // The connection is declared before the map and the handlers and so outlives them;
    // unregistering keeps a late event from reaching a handler that is gone.
    for (std::size_t i = 0; i < handlers.size(); ++i)
        bob->EventAlerter()->UnregisterEvents({names[int(i)]}, *handlers[i]);
}

TEST_F(SchemaPrivilegesTest, EachUserKeepsItsOwnDesktopStateOfASharedNote)
{
    FAdmin.ExecuteNonQueryInTrans(QStringLiteral(
        "INSERT INTO T_StickyNote (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_DeletedFlag, "
        "C_AttachmentFlag, C_Priority, C_ShowOnDesktop, C_FormBounds) VALUES (1, 0, '2026-01-01', '2026-01-01', "
        "'{D0000000-0000-0000-0000-000000000001}', 0, 0, 1, 1, 'inserted')"));
    std::unique_ptr<TqxFIBConnection> alice = Login(QStringLiteral("ALICE"));
    std::unique_ptr<TqxFIBConnection> bob = Login(QStringLiteral("BOB"));
    // The second round matters: the first update has to create the user's own row, the second has
    // to change that row instead of adding another.
    for (int move = 1; move <= 2; ++move) {
        alice->ExecuteNonQueryInTrans(
            QStringLiteral("UPDATE V_StickyNote SET C_FormBounds = 'alice %1', C_ShowOnDesktop = 0").arg(move));
        // Bob does not set C_ShowOnDesktop, so his state must take over the note's 1 while Alice's
        // holds the 0 she set.
        bob->ExecuteNonQueryInTrans(QStringLiteral("UPDATE V_StickyNote SET C_FormBounds = 'bob %1'").arg(move));
    }
    EXPECT_EQ(Column(*alice, "SELECT C_FormBounds || ' ' || C_ShowOnDesktop FROM P_StickyNote"),
              QStringList({"alice 2 0"}));
    EXPECT_EQ(Column(*bob, "SELECT C_FormBounds || ' ' || C_ShowOnDesktop FROM P_StickyNote"),
              QStringList({"bob 2 1"}));
    std::unique_ptr<TqxFIBConnection> carol = Login(QStringLiteral("CAROL"));
    // Carol has not moved the note, so she gets the state stored with the note itself.
    EXPECT_EQ(Column(*carol, "SELECT C_FormBounds FROM P_StickyNote"), QStringList({"inserted"}));
    // The shared row keeps its first state although four updates went through the view.
    EXPECT_EQ(Column(FAdmin, "SELECT C_FormBounds || ' ' || C_ShowOnDesktop FROM T_StickyNote"),
              QStringList({"inserted 1"}));
    // One row for Alice and one for Bob; a row for each update would give 4.
    EXPECT_EQ(Count(FAdmin, "SELECT COUNT(*) FROM T_UserStickyNote"), 2);
}

}  // namespace
