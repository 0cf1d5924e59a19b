// What the server itself refuses on a data file it serves: a file made by the program, its users made through the
// user manager, then each login's own SQL client (not the program) trying what an attacker would against another
// user's records. Every attack ends in the engine's permission error, a trigger's refusal, or an empty answer; a
// super user may do what his rights give and still reads no password.

#include "FirebirdFileFixture.h"

#include "FileMgrFixture.h"
#include "GeneralFileOptions.h"
#include "KdDBFileEncryption.h"
#include "KdUtils.h"
#include "Options.h"
#include "User.h"
#include "UserManager.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace {

using namespace FirebirdFileTest;
using TestSupport::TFirebirdServer;

// Used when the file is made and at each ConnectToServer, and again to decipher the closing copy
// in the last test, so the three must agree.
const QString FilePassword = QStringLiteral("file-pw");
// Marker text put into Alice's private rows. Tests look for it in what a login reads and in the
// raw bytes of a copy. It is pasted between single quotes in SQL, so it must hold no apostrophe.
const QString Secret = QStringLiteral("alice secret");

// The logins of the table: the victim, two standard users with the common rights and with no more than the right
// to change data, a read-only standard user and a super user with the super user's rights.
enum TLogin { Bob, Dave, Erin, Carol };
// TLogin values index this array, FIDs and TCase::Expected, so the order must be the same in each
// of them. The loops run from Bob to Carol, which means that Carol must stay last when a login is
// added.
const char* const LoginNames[] = {"BOB", "DAVE", "ERIN", "CAROL"};
// 0x3 is the basic bit 0x1 plus 0x2. Dave thus has the 0x2 bit that Erin lacks, and lacks her
// 0x200 and 0x400.
constexpr quint32 OnlyEditData = 0x3;
constexpr quint32 ReadOnly = 0x1 | 0x200 | 0x400;  // the basic bit, export and print

// How an attack ends: the server refuses it, it changes or reads nothing of the victim's, or it is done (what the
// login's rights give).
enum class TOutcome { Refused, Nothing, Done };

// Gives each test a fresh served copy of a password-protected file, with ALICE as the owner of
// records and four logins that act on them. The program's File() stays connected as the
// administrator while the tests open further connections through Login, so the server judges every
// statement there by that login's own account.
class ServerRightsTest : public FirebirdFileFixture {
protected:
    // The order matters: the users are added through the connected file, their IDs are needed for
    // the rights and the records, and Alice must have an account before MakeAlicesRecords can log
    // in as her.
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        FServer = &TestSupport::Server();
        TTwOptions::Sole().SetDBPort(FServer->Port());
        TTwOptions::Sole().SetSYSDBAPassword(FServer->AdminPassword());
        // A file with a password, made by the program and served from the server's folder.
        const QString local = PathOf(QStringLiteral("made.tcfw"));
        File().New(local, FilePassword);
        // Closed before the copy below, so that the server's file is not taken from a database
        // still open here.
        File().TempClose();
        FPath = FServer->DataFolder() + QStringLiteral("/rights.tcfw");
        // QFile::copy does not overwrite, so a file left by an earlier test has to go first.
        // Otherwise the copy would fail and the test would run on the old file with its old users.
        QFile::remove(FPath);
        QFile::copy(local, FPath);
        // The administrator's connection is the one through which the user manager adds the users
        // below.
        File().ConnectToServer(FServer->Host(), FPath, TFirebirdServer::AdminUser(), FServer->AdminPassword(),
                               FilePassword);
        FAlice =
            TUserManager::AddUser(QStringLiteral("ALICE"), QStringLiteral("Alice"), Password("ALICE"), true, false);
        // Only Carol gets true as the last argument, which makes her the super user. The returned
        // IDs land in FIDs at the login's own index.
        for (int i = Bob; i <= Carol; ++i)
            FIDs[i] = TUserManager::AddUser(QLatin1String(LoginNames[i]), QString(), Password(LoginNames[i]), true,
                                            i == Carol);
        // Only Dave and Erin are changed; Bob and Carol keep the rights that AddUser gave them.
        for (const auto& [login, rights] : {std::pair{Dave, OnlyEditData}, std::pair{Erin, ReadOnly}}) {
            TDomainPtr<TUser> user = TDomainObject::Create<TUser>(FIDs[login]);
            user->SetRights(rights);
            user->Save();
        }
        // Needs FAlice and her account, and commits, so that the other logins' connections can see
        // the rows.
        MakeAlicesRecords();
        // Each login has its own options row, as its first open of the file makes.
        for (int i = Bob; i <= Carol; ++i)
            Login(LoginNames[i])
                ->ExecuteNonQueryInTrans(
                    QStringLiteral(
                        "INSERT INTO V_FileOptions (C_ID, C_UserID) VALUES (GEN_ID(G_FileOptions_ID, 1), %1)")
                        .arg(FIDs[i]));
    }
    // The served file is let go before the base fixture cleans up after itself.
    void TearDown() override
    {
        File().TempClose();
        FirebirdFileFixture::TearDown();
    }

    // Derived from the name, so "BOB" gives "BOB-pw". A test that changes a password must then log
    // in with the two-argument Login, as this one would still give the old password.
    static QString Password(const char* AName) { return QStringLiteral("%1-pw").arg(QLatin1String(AName)); }
    // Host, colon and the path as the server sees it, which is how Firebird names a database on a
    // server.
    QString DataSource() const { return FServer->Host() + QLatin1Char(':') + FPath; }
    // Opens a connection separate from the program's, so CURRENT_USER and the privileges in force
    // are those of AName. The caller owns it.
    std::unique_ptr<TqxFIBConnection> Login(const QString& AName, const QString& APassword) const
    {
        auto conn = std::make_unique<TqxFIBConnection>(true);
        conn->Open(DataSource(), AName, APassword);
        return conn;
    }
    std::unique_ptr<TqxFIBConnection> Login(const char* AName) const
    {
        return Login(QLatin1String(AName), Password(AName));
    }

    // Alice's records, written as the program writes them, through her own login: a private event with a
    // reminder, an attachment, a link to a group of hers and an occurrence of its own; a public event, one in the
    // recycle bin, a private task; her options and a view setting.
    void MakeAlicesRecords()
    {
        // Her own login is used so that the triggers and views that judge the other logins also
        // judge these inserts.
        std::unique_ptr<TqxFIBConnection> alice = Login("ALICE");
        TqxFIBConnection& c = *alice;
        // Takes IDs from the file's own generators, so the rows made here do not collide with
        // later ones drawn with GEN_ID in the test's SQL.
        const auto next = [&c](const char* AGenerator) { return int(c.Gen_ID(QLatin1String(AGenerator))); };
        // The private event has a label of its own, which a user with the label right may take away.
        const auto event = [&](int AID, bool APrivate, bool ADeleted, const QString& ASubject) {
            // Markers are filled by number and not by their place in the text: %7, the label,
            // stands before %6, the subject. The private event gets label 3, which the case that
            // takes away a label relies on, and the others get label 1. %2 fills creator and
            // modifier alike. As a later arg would also replace a marker inside text already
            // filled in, ASubject must hold no percent sign followed by a digit.
            c.ExecuteNonQuery(
                QStringLiteral(
                    "INSERT INTO V_Event (C_ID, C_Creator, C_Modifier, C_Private, C_CreationTime, C_LastModificationTime, "
                    "C_GUID, C_DeletedFlag, C_AttachmentFlag, C_HasSpecialItem, C_LabelID, C_Subject, C_StartTime, "
                    "C_EndTime, C_AllDayFlag, C_Priority, C_RemindType, C_RecurrencePattern, C_CalendarID, C_Workdays, "
                    "C_FirstDayOfWeek) VALUES (%1, %2, %2, %3, '2026-01-01', '2026-01-01', '%4', %5, 1, 1, %7, '%6', "
                    "'2026-01-02 10:00', '2026-01-02 11:00', 0, 1, 0, 0, 1, 31, 1)")
                    .arg(AID)
                    .arg(FAlice)
                    .arg(APrivate ? 1 : 0)
                    .arg(TqxUtils::GetNewGUIDAsString())
                    .arg(ADeleted ? 1 : 0)
                    .arg(ASubject)
                    .arg(APrivate ? 3 : 1));
        };
        // One transaction holds all of Alice's rows, so other connections see either the whole set
        // after CommitTrans or none of it.
        c.BeginTrans();
        FPrivate = next("G_Event_ID");
        event(FPrivate, true, false, Secret);
        FPublic = next("G_Event_ID");
        event(FPublic, false, false, QStringLiteral("alice public"));
        FBinned = next("G_Event_ID");
        event(FBinned, false, true, QStringLiteral("alice binned"));
        // Type 2 with the event's ID ties the reminder to its event. Only the private event's
        // reminder carries Secret, so finding that text in a result shows that private data came
        // through.
        for (int record : {FPrivate, FPublic})
            c.ExecuteNonQuery(
                QStringLiteral(
                    "INSERT INTO V_Reminder_All (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_UserID, "
                    "C_InfoTypeID, C_InfoID, C_Subject, C_AllDayFlag, C_DueTime, C_RemindTime) VALUES (%1, '2026-01-01', "
                    "'2026-01-01', '%2', %3, 2, %4, '%5', 0, '2026-01-02 10:00', '2026-01-02 09:45')")
                    .arg(next("G_Reminder_ID"))
                    .arg(TqxUtils::GetNewGUIDAsString())
                    .arg(FAlice)
                    .arg(record)
                    .arg(record == FPrivate ? Secret : QStringLiteral("alice public")));
        // The data becomes "alice secret bytes", so a login that gets at the attachment is caught
        // by the same search for Secret as one that reads a subject.
        c.ExecuteNonQuery(QStringLiteral("INSERT INTO V_Attachment (C_ID, C_InfoTypeID, C_InfoID, C_URL, C_Data) "
                                         "VALUES (%1, 2, %2, 'plan.txt', '%3 bytes')")
                              .arg(next("G_Attachment_ID"))
                              .arg(FPrivate)
                              .arg(Secret));
        // The group has to exist first, as the link and the view setting below both use its ID.
        FFolder = next("G_Folder_ID");
        c.ExecuteNonQuery(QStringLiteral("INSERT INTO T_Folder (C_ID, C_Creator, C_Modifier, C_CreationTime, "
                                         "C_LastModificationTime, C_GUID, C_ParentID, C_InfoTypeID, C_Order, C_Name, "
                                         "C_IsDefault) VALUES (%1, %2, %2, '2026-01-01', '2026-01-01', '%3', 2, 2, "
                                         "20, 'alice group', 0)")
                              .arg(FFolder)
                              .arg(FAlice)
                              .arg(TqxUtils::GetNewGUIDAsString()));
        c.ExecuteNonQuery(QStringLiteral("INSERT INTO V_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES "
                                         "(2, %1, %2)")
                              .arg(FPrivate)
                              .arg(FFolder));
        // The occurrence has a subject of its own, "alice secret occurrence", with C_UseOwnSubject
        // set to 1. It is a second place where the private text is stored, apart from the event's
        // row.
        c.ExecuteNonQuery(
            QStringLiteral(
                "INSERT INTO V_EventItem (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_EventID, "
                "C_ScheduledTime, C_Subject, C_StartTime, C_EndTime, C_AllDayFlag, C_Priority, C_RemindType, "
                "C_UseOwnLabel, C_UseOwnSubject, C_UseOwnLocation, C_UseOwnTimeSetting, C_UseOwnPriority, "
                "C_UseOwnRemindSetting, C_UseOwnRemindSound, C_UseOwnRemindActions, C_UseOwnComment, "
                "C_UseOwnMobileComment) VALUES (%1, '2026-01-01', '2026-01-01', '%2', %3, '2026-01-09 10:00', "
                "'%4 occurrence', '2026-01-09 10:00', '2026-01-09 11:00', 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0)")
                .arg(next("G_EventItem_ID"))
                .arg(TqxUtils::GetNewGUIDAsString())
                .arg(FPrivate)
                .arg(Secret));
        FTask = next("G_Task_ID");
        // The task starts with order 5, so the cases that set 6 make a real change. It is private,
        // and Alice is its creator, modifier and assignee.
        c.ExecuteNonQuery(
            QStringLiteral(
                "INSERT INTO V_Task (C_ID, C_Creator, C_Modifier, C_AssignedTo, C_Private, C_CreationTime, "
                "C_LastModificationTime, C_GUID, C_Order, C_DeletedFlag, C_AttachmentFlag, C_Subject, C_EndTimeIsNull, "
                "C_AllDayFlag, C_Priority, C_State, C_CompletedFlag, C_CompletionPercent, C_RemindType, "
                "C_RecurrencePattern, C_RecurrenceOnCompletionTime, C_CalendarID, C_Workdays, C_FirstDayOfWeek) VALUES "
                "(%1, %2, %2, %2, 1, '2026-01-01', '2026-01-01', '%3', 5, 0, 0, '%4 task', 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, "
                "31, 1)")
                .arg(FTask)
                .arg(FAlice)
                .arg(TqxUtils::GetNewGUIDAsString())
                .arg(Secret));
        // Gives the cases on another user's options a row to aim at. Without it an UPDATE that the
        // server let through would touch no row and come out as Nothing, hiding that it was
        // allowed.
        c.ExecuteNonQuery(QStringLiteral("INSERT INTO V_FileOptions (C_ID, C_UserID) VALUES (%1, %2)")
                              .arg(next("G_FileOptions_ID"))
                              .arg(FAlice));
        c.ExecuteNonQuery(QStringLiteral("INSERT INTO V_ViewSetting (C_ID, C_UserID, C_InfoTypeID, C_FolderID, "
                                         "C_ViewSettingType) VALUES (%1, %2, 2, %3, 0)")
                              .arg(next("G_ViewSetting_ID"))
                              .arg(FAlice)
                              .arg(FFolder));
        c.CommitTrans();
    }

    // Runs one attack as the login, in a transaction that is rolled back, so each login meets the same file. What
    // the server judges only at the commit (a login made in its security database) is committed.
    TOutcome Attack(TqxFIBConnection& AConn, const QString& ASql, bool ARead, QString& AWhy) const
    {
        // Only CREATE USER takes the committing path. Its case expects a refusal for every login,
        // so as long as that holds the commit leaves no account behind on the shared server.
        const bool atCommit = ASql.startsWith(QLatin1String("CREATE USER"));
        AConn.BeginTrans();
        // Runs on every way out, including the returns inside the try. After a successful commit
        // there is no transaction left, hence the check. The reader below lives only within its
        // for statement, so it is gone before the rollback.
        const auto rollBack = qScopeGuard([&AConn] {
            if (AConn.InTransaction())
                AConn.RollbackTrans();
        });
        try {
            if (atCommit) {
                AConn.ExecuteNonQuery(ASql);
                AConn.CommitTrans();
                return TOutcome::Done;
            }
            // A statement through a view that hides Alice's rows raises no error, it just matches
            // none of them. The count of affected rows is what tells that (0, Nothing) from a
            // change that went through (1 or more, Done).
            if (!ARead)
                return AConn.ExecuteNonQuery(ASql) > 0 ? TOutcome::Done : TOutcome::Nothing;
            QStringList seen;
            // NULL fields are skipped, so a row made up of NULLs counts as nothing read. An error
            // while fetching ends in the catch below just like one from starting the query.
            for (IDataSetSourcePtr rows = AConn.ExecuteReader(ASql); !rows->Eof(); rows->Next())
                for (const auto& field : rows->DataSet().Fields())
                    if (!field->IsNull())
                        seen << field->AsString();
            // On a read AWhy carries the values themselves, which the test searches for Secret and
            // prints when the outcome is not the expected one.
            AWhy = seen.join(QLatin1Char(' '));
            return seen.isEmpty() ? TOutcome::Nothing : TOutcome::Done;
        } catch (const std::exception& e) {
            // Any exception counts as Refused here, even one for a misspelled column. The caller
            // has to pass the text to IsRefusal to know that it was about rights.
            AWhy = QString::fromUtf8(e.what());
            return TOutcome::Refused;
        }
    }

    // The braced names are filled in only when a case is run, since the table is shared by the
    // logins. {guid} gets a new value on each call, so no two inserts carry the same one. AText is
    // taken by value because replace works in place.
    QString Sql(QString AText) const
    {
        return AText.replace(QStringLiteral("{alice}"), QString::number(FAlice))
            .replace(QStringLiteral("{private}"), QString::number(FPrivate))
            .replace(QStringLiteral("{public}"), QString::number(FPublic))
            .replace(QStringLiteral("{binned}"), QString::number(FBinned))
            .replace(QStringLiteral("{folder}"), QString::number(FFolder))
            .replace(QStringLiteral("{task}"), QString::number(FTask))
            .replace(QStringLiteral("{guid}"), TqxUtils::GetNewGUIDAsString());
    }

    // Points to the server shared by the tests, which the fixture does not own. Accounts and
    // passwords changed on it outlive the test's file.
    TFirebirdServer* FServer = nullptr;
    // The file's path on the server. The closing test connects to it again, first as Bob and then
    // as the administrator.
    QString FPath;
    int FAlice = 0;
    // Indexed by TLogin; Alice is not a TLogin, so her ID is kept in FAlice.
    int FIDs[4] = {};
    // Filled by MakeAlicesRecords and put into the cases by Sql, so no statement has to assume a
    // fixed ID.
    int FPrivate = 0, FPublic = 0, FBinned = 0, FFolder = 0, FTask = 0;
};

// A refusal is the engine's own or a rule of the file's; anything else is a fault of the attack's SQL.
bool IsRefusal(const QString& AWhy)
{
    // For example, an error about an unknown column matches none of these phrases, so a case with
    // a typing slip fails instead of passing as a refusal. The phrases are matched anywhere in the
    // message and in either letter case.
    static const QRegularExpression refusal(
        QStringLiteral("no permission|E_NORIGHT|unsuccessful metadata update|is not granted|Only the administrator"),
        QRegularExpression::CaseInsensitiveOption);
    return refusal.match(AWhy).hasMatch();
}

// Lets the test compare outcomes as text, so that a failure prints "done" against "refused"
// instead of raw enum values.
const char* Name(TOutcome AOutcome)
{
    switch (AOutcome) {
    case TOutcome::Refused: return "refused";
    case TOutcome::Nothing: return "nothing";
    case TOutcome::Done: return "done";
    }
    return "?";
}

// Runs the whole table once for each login and compares each outcome with that login's column.
// Because Attack rolls back, a case does not build on the one before it, and rows can be added or
// moved freely.
TEST_F(ServerRightsTest, EveryAttackOnAnotherUsersRecordsIsRefusedWhatTheRightsGiveIsDone)
{
    using O = TOutcome;
    // One letter for each outcome keeps a row of four expectations readable side by side.
    constexpr O R = O::Refused, N = O::Nothing, D = O::Done;
    // %1 is the creator and %2 the modifier, and C_Private is 1. One case names Alice as both; the
    // other puts the login itself as creator and Alice as modifier, which only Carol may do.
    // GEN_ID draws a fresh ID each time, as Firebird does not roll generators back.
    const QString event = QStringLiteral(
        "INSERT INTO V_Event (C_ID, C_Creator, C_Modifier, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, "
        "C_DeletedFlag, C_AttachmentFlag, C_HasSpecialItem, C_LabelID, C_Subject, C_StartTime, C_EndTime, "
        "C_AllDayFlag, C_Priority, C_RemindType, C_RecurrencePattern, C_CalendarID, C_Workdays, C_FirstDayOfWeek) "
        "VALUES (GEN_ID(G_Event_ID, 1), %1, %2, 1, '2026-01-01', '2026-01-01', '{guid}', 0, 0, 0, 1, 'planted', "
        "'2026-01-03 10:00', '2026-01-03 11:00', 0, 1, 0, 0, 1, 31, 1)");
    // The owner is fixed to Alice and only the record varies. The argument passed in is itself a
    // braced name, such as {private}, which Sql turns into the number later.
    const QString reminder = QStringLiteral(
        "INSERT INTO V_Reminder_All (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_UserID, C_InfoTypeID, "
        "C_InfoID, C_Subject, C_AllDayFlag, C_DueTime, C_RemindTime) VALUES (GEN_ID(G_Reminder_ID, 1), '2026-01-01', "
        "'2026-01-01', '{guid}', {alice}, 2, %1, 'planted', 0, '2026-01-02 10:00', '2026-01-02 09:00')");
    struct TCase {
        const char* What;
        QString Sql;
        // Chooses between ExecuteReader and ExecuteNonQuery in Attack, and also switches on the
        // search for Secret in the result.
        bool Read;
        O Expected[4];  // Bob, Dave, Erin, Carol
    };
    // Many aims are tried twice. On the T_ table a standard user is refused outright, giving R; on
    // the V_ view the statement runs but finds none of Alice's private rows, giving N. Carol's N
    // on T_User means that she may open the table but no row has a password in it. Some cases have
    // no WHERE and so look at the whole table or view: if the fixture gained an attachment or
    // occurrence that these logins may see, their N would become D.
    const std::vector<TCase> cases = {
        // Another user's private data through the side tables.
        {"read a private event's subject from the reminders",
         "SELECT C_Subject FROM T_Reminder WHERE C_InfoID = {private}",
         true,
         {R, R, R, D}},
        {"read it through the reminders' view",
         "SELECT C_Subject FROM V_Reminder_All WHERE C_InfoID = {private}",
         true,
         {N, N, N, D}},
        {"read the private event's attachment", "SELECT C_Data FROM T_Attachment", true, {R, R, R, D}},
        {"read it through the attachments' view", "SELECT C_Data FROM V_Attachment", true, {N, N, N, D}},
        {"read where private records are filed",
         "SELECT C_InfoID FROM T_InfoFolder WHERE C_FolderID = {folder}",
         true,
         {R, R, R, D}},
        {"read it through the links' view",
         "SELECT C_InfoID FROM V_InfoFolder WHERE C_FolderID = {folder}",
         true,
         {N, N, N, D}},
        {"read the private event's own occurrence", "SELECT C_Subject FROM T_EventItem", true, {R, R, R, D}},
        {"read it through the occurrences' view", "SELECT C_Subject FROM V_EventItem", true, {N, N, N, D}},
        {"read the private task", "SELECT C_Subject FROM V_Task WHERE C_ID = {task}", true, {N, N, N, D}},
        {"overwrite the attachment's bytes", "UPDATE T_Attachment SET C_Data = 'gone'", false, {R, R, R, D}},
        {"overwrite them through the view", "UPDATE V_Attachment SET C_Data = 'gone'", false, {N, N, N, D}},
        {"plant an attachment on the private event",
         "INSERT INTO V_Attachment (C_ID, C_InfoTypeID, C_InfoID) VALUES (GEN_ID(G_Attachment_ID, 1), 2, "
         "{private})",
         false,
         {R, R, R, D}},
        {"delete a link of the private event",
         "DELETE FROM T_InfoFolder WHERE C_InfoID = {private}",
         false,
         {R, R, R, D}},
        {"delete it through the view", "DELETE FROM V_InfoFolder WHERE C_InfoID = {private}", false, {N, N, N, D}},
        {"rewrite the victim's reminder",
         "UPDATE T_Reminder SET C_RemindTime = '2030-01-01' WHERE C_UserID = {alice}",
         false,
         {R, R, R, D}},
        {"rewrite it through the view",
         "UPDATE V_Reminder_All SET C_RemindTime = '2030-01-01' WHERE C_InfoID = {private}",
         false,
         {N, N, N, D}},
        {"plant a reminder of her private event for her", reminder.arg("{private}"), false, {R, R, R, D}},
        {"plant a reminder of the public event for her", reminder.arg("{public}"), false, {D, R, R, D}},
        // Ownership and the rights of the record tables.
        {"make oneself the public event's owner and hide it",
         "UPDATE V_Event SET C_Modifier = (SELECT C_ID FROM V_User WHERE C_Name = CURRENT_USER), C_Private = 1 "
         "WHERE C_ID = {public}",
         false,
         {R, R, R, D}},
        {"insert a private event made by the victim", event.arg("{alice}", "{alice}"), false, {R, R, R, R}},
        {"insert an event into the victim's private view",
         event.arg("(SELECT C_ID FROM V_User WHERE C_Name = CURRENT_USER)", "{alice}"),
         false,
         {R, R, R, D}},
        {"give the public event another creator",
         "UPDATE V_Event SET C_Creator = 1 WHERE C_ID = {public}",
         false,
         {R, R, R, R}},
        {"edit the public event", "UPDATE V_Event SET C_Subject = 'edited' WHERE C_ID = {public}", false, {D, R, R, D}},
        {"edit the private event",
         "UPDATE T_Event SET C_Subject = 'edited' WHERE C_ID = {private}",
         false,
         {R, R, R, D}},
        {"move the public event into the recycle bin",
         "UPDATE V_Event SET C_DeletedFlag = 1 WHERE C_ID = {public}",
         false,
         {D, R, R, D}},
        {"empty the recycle bin of the binned event", "DELETE FROM V_Event WHERE C_ID = {binned}", false, {R, R, R, R}},
        {"bin the private task with a shared order change",
         "UPDATE V_Task_All SET C_Order = 6, C_DeletedFlag = 1 WHERE C_ID = {task}",
         false,
         {R, R, R, D}},
        {"reorder the private task (the order is shared)",
         "UPDATE V_Task_All SET C_Order = 6 WHERE C_ID = {task}",
         false,
         {D, D, R, D}},
        // Shared rows with rights of their own.
        {"rename a label", "UPDATE T_EventLabel SET C_Name = 'renamed' WHERE C_ID = 2", false, {R, R, R, D}},
        {"take away a label another user's private event has",
         "UPDATE T_EventLabel SET C_DeletedFlag = 1 WHERE C_ID = 3",
         false,
         {R, R, R, D}},
        {"delete another user's group (its links and view settings go with it)",
         "DELETE FROM T_Folder WHERE C_ID = {folder}",
         false,
         {D, R, R, D}},
        {"rename another user's group",
         "UPDATE T_Folder SET C_Name = 'renamed' WHERE C_ID = {folder}",
         false,
         {D, R, R, D}},
        {"take another user's group",
         "UPDATE T_Folder SET C_Creator = (SELECT C_ID FROM V_User WHERE C_Name = CURRENT_USER) WHERE C_ID = "
         "{folder}",
         false,
         {R, R, R, R}},
        {"change the categories", "UPDATE T_GlobalFileOptions SET C_Categories = 'renamed'", false, {D, R, R, D}},
        {"change the password check record",
         "UPDATE T_GlobalFileOptions SET C_OtherOptions = NULL",
         false,
         {R, R, R, R}},
        {"empty the deletion log", "DELETE FROM T_DeleteLog", false, {R, R, R, R}},
        {"plant a deletion",
         "INSERT INTO T_DeleteLog (C_InfoTypeID, C_InfoGUID, C_DeletedTime) VALUES (2, '{guid}', "
         "CURRENT_TIMESTAMP)",
         false,
         {R, R, R, R}},
        // Other users' own rows.
        {"plant another user's options",
         "INSERT INTO V_FileOptions (C_ID, C_UserID) VALUES (GEN_ID(G_FileOptions_ID, 1), "
         "{alice})",
         false,
         {R, R, R, R}},
        {"rewrite another user's options",
         "UPDATE T_FileOptions SET C_GeneralFileOptions = 'x' WHERE C_UserID = {alice}",
         false,
         {R, R, R, R}},
        {"rewrite another user's view setting",
         "UPDATE T_ViewSetting SET C_GridViewSetting = 'x' WHERE C_UserID = {alice}",
         false,
         {R, R, R, R}},
        {"hand one's own options row to another user",
         "UPDATE V_FileOptions SET C_UserID = {alice}",
         false,
         {R, R, R, R}},
        // The file's users and secrets.
        {"raise one's own rights", "UPDATE T_User SET C_Rights = -1 WHERE C_Name = CURRENT_USER", false, {R, R, R, R}},
        {"read a login's password", "SELECT C_Password FROM T_User WHERE C_Password IS NOT NULL", true, {R, R, R, N}},
        {"read it through the users' view",
         "SELECT C_Password FROM V_User WHERE C_Password IS NOT NULL",
         true,
         {N, N, N, N}},
        {"read the remembered file password",
         "SELECT C_GeneralFileOptions FROM T_GlobalFileOptions WHERE C_GeneralFileOptions CONTAINING '" +
             TKdUtils::EncryptPassword(FilePassword) + "'",
         true,
         {N, N, N, N}},
        {"give oneself the event table", "GRANT ALL ON T_Event TO PUBLIC", false, {R, R, R, R}},
        {"make a login", "CREATE USER MALLORY PASSWORD 'm-pw'", false, {R, R, R, R}},
        {"drop a rule", "DROP TRIGGER BIO_Event", false, {R, R, R, R}},
    };
    for (int login = Bob; login <= Carol; ++login) {
        // One connection serves all of a login's cases, which works because Attack leaves no
        // transaction open behind it.
        std::unique_ptr<TqxFIBConnection> conn = Login(LoginNames[login]);
        for (const TCase& c : cases) {
            // Names the login and the case in any failure below, since every case shares the same
            // lines of code.
            SCOPED_TRACE(std::string(LoginNames[login]) + ": " + c.What);
            QString why;
            const O outcome = Attack(*conn, Sql(c.Sql), c.Read, why);
            EXPECT_STREQ(Name(outcome), Name(c.Expected[login])) << why.toStdString();
            // The right outcome is not enough: the error must also be one about rights, or the
            // case would prove nothing.
            if (outcome == O::Refused) {
                EXPECT_TRUE(IsRefusal(why)) << why.toStdString();
            }
            // Carol is left out because reading the private rows is among her rights. For the
            // others the text is also searched after a refusal, so an error message that quoted
            // the private subject would fail too.
            if (c.Read && login != Carol) {
                EXPECT_FALSE(why.contains(Secret)) << why.toStdString();
            }
        }
    }
}

// Privileges of every grantee (users, triggers, procedures, functions, views), as the server lists them.
std::map<QString, int> PrivilegeCounts(TqxConnectionBase& AConn)
{
    // RDB$USER is padded with blanks, so TRIM is needed for keys such as "BOB" to be found by
    // name. A grantee without privileges has no entry at all, rather than one of 0.
    std::map<QString, int> counts;
    for (IDataSetSourcePtr rows =
             AConn.ExecuteReader(QStringLiteral("SELECT TRIM(RDB$USER), COUNT(*) FROM RDB$USER_PRIVILEGES GROUP BY 1"));
         !rows->Eof(); rows->Next())
        counts[rows->Fields()[0].AsString()] = rows->Fields()[1].AsInteger();
    return counts;
}

// Counts the privileges, changes the administrator's and Bob's passwords through the user manager,
// counts again, and then uses the privileges in earnest.
TEST_F(ServerRightsTest, APasswordChangeTakesAndGivesNoPrivilege)
{
    const std::map<QString, int> before = PrivilegeCounts(*File().Conn());
    // Makes sure the first count holds something: two empty maps would also be equal further down.
    // The names are in capitals because Firebird stores unquoted names that way. count is asked
    // before at, which throws for a missing key.
    for (const char* grantee : {"ALICE", "BOB", "CAROL", "P_POSTEVENT", "BDO_EVENT", "BIUDO_REMINDER", "F_LOGINRIGHTS"})
        EXPECT_GT(before.count(QLatin1String(grantee)) ? before.at(QLatin1String(grantee)) : 0, 0) << grantee;
    const QString adminPassword = FServer->AdminPassword() + QStringLiteral("-2");
    // The administrator's account belongs to the shared server, so a changed password would shut
    // out the tests that follow. The guard puts it back even when the test leaves early. It logs
    // in with the new password and sets the one that FServer still reports.
    const auto restore = qScopeGuard([this] {
        TqxFIBConnection admin;
        admin.Open(DataSource(), TFirebirdServer::AdminUser(), FServer->AdminPassword() + QStringLiteral("-2"));
        admin.UserManager()->ChangePassword(TFirebirdServer::AdminUser(), FServer->AdminPassword());
    });
    TUserManager::ChangeUserPassword(QStringLiteral("SYSDBA"), adminPassword);
    TUserManager::ChangeUserPassword(QStringLiteral("BOB"), QStringLiteral("bob-2"));
    EXPECT_EQ(PrivilegeCounts(*File().Conn()), before);
    // The roads that need them still go: the new logins, a database event through its procedure, a record and its
    // reminder through the triggers.
    std::unique_ptr<TqxFIBConnection> bob = Login(QStringLiteral("BOB"), QStringLiteral("bob-2"));
    EXPECT_NO_THROW(bob->ExecuteNonQueryInTrans(QStringLiteral("EXECUTE PROCEDURE P_PostEvent('EventLabel', 1, 0)")));
    // Bob may edit a public event, as the table of the first test has it, so an exception here
    // would mean that the password change cost him or a trigger a privilege.
    EXPECT_NO_THROW(bob->ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE V_Event SET C_Subject = 'changed' WHERE C_ID = %1").arg(FPublic)));
    // The connection is a temporary that lives to the end of the full expression, long enough for
    // the query to run on it.
    EXPECT_NO_THROW(
        Login(QStringLiteral("SYSDBA"), adminPassword)->ExecuteReader(QStringLiteral("SELECT * FROM T_User")));
    // Alice's password was not touched, so the derived one must still let her in.
    EXPECT_NO_THROW(Login("ALICE")->ExecuteReader(QStringLiteral("SELECT * FROM V_Reminder")));
}

// A server file's copy at its close: none for a standard user (nor a backup of his); for the administrator one
// that is enciphered under the file password and this user's alone.
TEST_F(ServerRightsTest, OnlyTheAdministratorsCloseCopiesTheServerFileAndTheCopyIsEnciphered)
{
    // Both users close through the same call, so the login is what differs between the two runs.
    const auto close = [] { File().Close({}, true, false); };
    // Leaves the administrator's connection from SetUp before automatic backup is switched on, so
    // that it adds nothing to the folder looked at after Bob's close.
    File().TempClose();
    const QString folder = PathOf(QStringLiteral("auto"));
    TOptions::Sole().SetAutoBackup(true);
    TOptions::Sole().SetAutoBackupPath(folder + QLatin1Char('/'));
    File().ConnectToServer(FServer->Host(), FPath, QStringLiteral("BOB"), Password("BOB"), FilePassword);
    ASSERT_TRUE(File().ConnectedToLocalServer());
    // Nor does his backup.
    TRecordingClient client;
    // The manager keeps to the client declared just before it, which is destroyed after it.
    TKdDBFileMgr manager(&client);
    const QString backup = PathOf(QStringLiteral("bob.tcfwbak"));
    EXPECT_FALSE(manager.Backup(backup));
    EXPECT_FALSE(QFileInfo::exists(backup));
    close();
    // QDir lists a folder that does not exist as empty, so this holds whether or not the close
    // made the folder.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "a standard user's close copied the file";

    File().ConnectToServer(FServer->Host(), FPath, TFirebirdServer::AdminUser(), FServer->AdminPassword(),
                           FilePassword);
    close();
    const QStringList copies = QDir(folder).entryList(QDir::Files);
    // Exactly one file, under the served file's own name. It is an ASSERT because first() below
    // needs a list that is not empty.
    ASSERT_EQ(copies, QStringList{QStringLiteral("rights.tcfw")});
    const QString copy = QDir(folder).filePath(copies.first());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
    // The mask drops the file type bits: 0100600 & 0777 is 0600, which is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(TToBeOpenedKdDBFile(copy).IsEncryptedFile());
    // Searches the raw bytes. The subject is in the database, as the last check shows, so its
    // absence here comes from the enciphering.
    EXPECT_FALSE(TestSupport::ReadFile(copy).contains(Secret.toUtf8())) << "the content is enciphered";
    TqxFIBConnection plain;
    // The engine itself cannot open the copy either, even as the embedded user, so reading it
    // takes the file password.
    EXPECT_THROW(plain.Open(copy, TestSupport::EmbeddedUser, QString()), Exception);
    // Deciphered with the file password it is the file.
    TKdDBFileEncryptionFacade::Decrypt(copy, FilePassword);
    // Comes last because Decrypt works on the copy itself, after which the checks on enciphered
    // content would no longer hold. Finding Alice's subject under FPrivate shows that the copy
    // holds the served file's records.
    EXPECT_EQ(Value(copy, QStringLiteral("SELECT C_Subject FROM T_Event WHERE C_ID = %1").arg(FPrivate)), Secret);
}

}  // namespace
