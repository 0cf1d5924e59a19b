// Records of a file on the loopback server that a standard user saves while another user works on them: a contact's
// birthday event goes with its reminder, an edit of a record another user binned is refused without writing its
// reminder rows back, and an edit or a move to the recycle bin that meets another user's uncommitted change is
// refused with a message of ours, keeping the record as the user had it for the retry; a save of a copy read before
// another user's committed change of another field keeps that change.
#include "ServerUsersFixture.h"

#include "Contact.h"
#include "Event.h"
#include "Task.h"
#include "User.h"
#include "UserManager.h"
#include "UserRights.h"
#include "qxDateUtils.h"
#include "qxFIBDB.h"
#include "qxRSStore.h"
#include "qxTransaction.h"

#include <QMessageBox>

namespace {

using namespace ServerUsersTest;
using TqxUtils::InvalidID;

class SharedRecordsServerTest : public ServerUsersFixture {
protected:
    void SetUp() override
    {
        ServerUsersFixture::SetUp();
        // A standard user with the default rights: editing and deleting, but no emptying of the recycle bin.
        const int key = TUserManager::AddUser(Alice, Alice, Password(), true, false);
        TDomainPtr<TUser> user = TDomainObject::Create<TUser>(key);
        user->SetRights(TUserRightsRecord(TUserRightsRecord::DefaultCommonUserRights()).Value());
        user->Save();
        FOther.Open(FServer->Host() + QLatin1Char(':') + FPath, TFirebirdServer::AdminUser(), FServer->AdminPassword());
        File().TempClose();
        ConnectAs(Alice, Password());
    }
    void TearDown() override
    {
        FOther.Close();
        if (File().Active()) {
            File().TempClose();
            ConnectAs(TFirebirdServer::AdminUser(), FServer->AdminPassword());
        }
        ServerUsersFixture::TearDown();
    }
    static QString Password() { return QStringLiteral("pw-") + Alice; }
    // Counted by the other user, who sees every table.
    int Count(const QString& ASql) { return FOther.ExecuteReader(ASql)->Fields()[0].AsInteger(); }
    static TDomainPtr<TEvent> RemindingEvent(const QString& ASubject)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(InvalidID, true);
        event->SetContent(ASubject);
        event->SetStartTime(EncodeDateTime(2030, 6, 3, 9, 0, 0, 0));
        event->SetEndTime(EncodeDateTime(2030, 6, 3, 10, 0, 0, 0));
        event->SetRemindType(rtBeforeStartTime);
        event->SetRemindBeforeMinutes(15);
        return event;
    }
    // A new subject and reminder, whose save is refused with the text of AMsgKey.
    static void ExpectRefusedEdit(TEvent& AEvent, const QString& ASubject, const char* AMsgKey)
    {
        AEvent.SetContent(ASubject);
        AEvent.SetRemindBeforeMinutes(30);
        try {
            AEvent.Save();
            ADD_FAILURE() << "saved";
        } catch (const EqxDBException& e) {
            EXPECT_EQ(e.Message(), TqxRSStore::Sole().Get(QLatin1String(AMsgKey)));
        }
    }
    int Reminders(int AEventID)
    {
        return Count(
            QStringLiteral("SELECT COUNT(*) FROM T_Reminder WHERE C_InfoTypeID = 2 AND C_InfoID = %1").arg(AEventID));
    }

    // Another user's connection: what it changes this client hears of only from the server.
    TqxFIBConnection FOther;
    // Every message this client shows, answered.
    QStringList FShown;
    TestSupport::TModalAnswerer FAnswerer{[this](QWidget* AWindow) {
        if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
            FShown << box->text();
            box->accept();
        } else {
            AWindow->close();
        }
    }};
};

TEST_F(SharedRecordsServerTest, AStandardUsersContactTakesItsBirthdayEventAlongWhenTheReminderGoes)
{
    ASSERT_TRUE(File().NetworkMode());
    ASSERT_FALSE(TUserRights::CanDeleteRecycleBinData()) << "a standard user may not empty the recycle bin";
    TDomainPtr<TContact> contact = TDomainObject::Create<TContact>(InvalidID, true);
    contact->SetFirstName("Ann");
    contact->SetBirthday(EncodeDate(1990, 4, 12));
    contact->SetRemindBirthday(true);
    contact->Save();
    const QString links =
        QStringLiteral("SELECT COUNT(*) FROM T_ContactEvent WHERE C_ContactID = %1").arg(contact->Key());
    const QString events = QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID IN (SELECT C_EventID FROM "
                                          "T_ContactEvent WHERE C_ContactID = %1)")
                               .arg(contact->Key());
    ASSERT_EQ(Count(links), 1);
    ASSERT_EQ(Count(events), 1);
    const int all = Count("SELECT COUNT(*) FROM T_Event");

    // The reminder switched off: the event goes with its link, neither orphaned nor in anyone's recycle bin.
    contact->SetRemindBirthday(false);
    contact->Save();
    EXPECT_EQ(Count(links), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Event"), all - 1);

    // On again, then the contact binned: its event goes as well.
    contact->SetRemindBirthday(true);
    contact->Save();
    ASSERT_EQ(Count(links), 1);
    contact->Delete();
    EXPECT_TRUE(contact->DeletedFlag());
    EXPECT_EQ(Count(links), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Event"), all - 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Reminder WHERE C_InfoTypeID = 2 AND C_InfoID NOT IN "
                                   "(SELECT C_ID FROM T_Event)")),
              0);
    EXPECT_TRUE(FShown.isEmpty()) << FShown.join('\n').toStdString();
}

TEST_F(SharedRecordsServerTest, AnEditOfARecordAnotherUserBinnedIsRefusedAndWritesNoReminderBack)
{
    TDomainPtr<TEvent> event = RemindingEvent("Review");
    event->Save();
    const int key = event->Key();
    ASSERT_GT(Reminders(key), 0);

    // The other user moves it to the recycle bin, as the program does: the flag set, the reminder rows gone.
    FOther.ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_Event SET C_DeletedFlag = 1 WHERE C_ID = %1").arg(key));
    FOther.ExecuteNonQueryInTrans(
        QStringLiteral("DELETE FROM T_Reminder WHERE C_InfoTypeID = 2 AND C_InfoID = %1").arg(key));

    ExpectRefusedEdit(*event, "Review, moved", "RecordHasDeletedByOtherUser");
    EXPECT_EQ(Reminders(key), 0) << "a binned record reminds no one";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1 AND C_Subject = 'Review'").arg(key)),
              1);
}

TEST_F(SharedRecordsServerTest, AnEditMeetingAnotherUsersChangeIsToldSoAndKeepsWhatWasTyped)
{
    TDomainPtr<TEvent> event = RemindingEvent("Review");
    event->Save();
    const int key = event->Key();
    const int reminders = Reminders(key);

    {
        // The other user's change of the same row, not yet committed.
        TqxTransaction theirs(FOther);
        FOther.ExecuteNonQuery(QStringLiteral("UPDATE T_Event SET C_Location = 'Room 2' WHERE C_ID = %1").arg(key));
        ExpectRefusedEdit(*event, "Review, longer", "RecordHasChangedByOtherUser");
        EXPECT_EQ(event->Content(), "Review, longer");
        EXPECT_EQ(event->RemindBeforeMinutes(), 30);
        EXPECT_TRUE(event->Modified());
        theirs.Commit();
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1 AND C_Subject = 'Review'").arg(key)),
              1)
        << "nothing of the refused save";
    EXPECT_EQ(Reminders(key), reminders);

    // The retry writes what the user typed beside the other user's change.
    event->Save();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1 AND C_Subject = 'Review, longer' AND "
                                   "C_Location = 'Room 2'")
                        .arg(key)),
              1);
}

// A copy read before another user committed a change of one field, then saved with a change of another, writes
// only its own field: the other user's value stays, as the load run's clients edit one another's records.
TEST_F(SharedRecordsServerTest, ASaveOfACopyReadBeforeAnotherUsersCommitKeepsTheOtherUsersField)
{
    const struct {
        const char* Name;
        int Type;
        const char* Theirs;  // the column the other user commits
    } cases[] = {
        {"event, their place", 2, "C_Location"},
        {"event, their subject", 2, "C_Subject"},
        {"task, their place", 3, "C_Location"},
        {"task, their subject", 3, "C_Subject"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool event = c.Type == 2;
        const QString table = event ? QStringLiteral("T_Event") : QStringLiteral("T_Task");
        TDomainPtr<TEventTaskBase> record;
        if (event)
            record = TDomainObject::Create<TEvent>(InvalidID, true);
        else
            record = TDomainObject::Create<TTask>(InvalidID, true);
        record->SetContent("Review");
        record->SetPlace("Room 1");
        record->SetStartTime(EncodeDateTime(2030, 6, 3, 9, 0, 0, 0));
        record->SetEndTime(EncodeDateTime(2030, 6, 3, 10, 0, 0, 0));
        record->SetRemindType(rtBeforeStartTime);
        record->SetRemindBeforeMinutes(15);
        record->Save();
        const int key = record->Key();
        const QString reminders = QStringLiteral("SELECT COUNT(*) FROM T_Reminder WHERE C_InfoTypeID = %1 AND "
                                                 "C_InfoID = %2")
                                      .arg(c.Type)
                                      .arg(key);
        const int reminding = Count(reminders);
        ASSERT_GT(reminding, 0);

        // This user's copy, read as an editor reads it; the other user's change commits after.
        TDomainPtr<TEventTaskBase> copy;
        if (event)
            copy = TDomainObject::Create<TEvent>(key);
        else
            copy = TDomainObject::Create<TTask>(key);
        FOther.ExecuteNonQueryInTrans(
            QStringLiteral("UPDATE %1 SET %2 = 'theirs' WHERE C_ID = %3").arg(table, QLatin1String(c.Theirs)).arg(key));
        const bool theirPlace = QLatin1String(c.Theirs) == QLatin1String("C_Location");
        if (theirPlace)
            copy->SetContent("Review, mine");
        else
            copy->SetPlace("Room 2");
        copy->SetRemindBeforeMinutes(30);
        copy->Save();

        const QString expected = theirPlace ? QStringLiteral("C_Subject = 'Review, mine' AND C_Location = 'theirs'")
                                            : QStringLiteral("C_Subject = 'theirs' AND C_Location = 'Room 2'");
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE C_ID = %2 AND ").arg(table).arg(key) + expected),
                  1);
        EXPECT_EQ(Count(reminders), reminding) << "the reminder rows written again, once each";
    }
    EXPECT_TRUE(FShown.isEmpty()) << FShown.join('\n').toStdString();
}

// The move to the recycle bin writes the record's flag and then drops its reminder rows: when another user's save
// holds those, the user is told in our words, the record does not look binned and the retry bins it (not purges).
TEST_F(SharedRecordsServerTest, AMoveToTheBinMeetingAnotherUsersChangeIsToldSoAndTheRecordStaysAsItWas)
{
    TDomainPtr<TEvent> event = RemindingEvent("Review");
    event->Save();
    const int key = event->Key();
    const int reminders = Reminders(key);
    ASSERT_GT(reminders, 0);
    {
        // The other user's save of the same record's reminders, not yet committed.
        TqxTransaction theirs(FOther);
        FOther.ExecuteNonQuery(QStringLiteral("UPDATE T_Reminder SET C_Location = 'Room 2' WHERE C_InfoTypeID = 2 AND "
                                              "C_InfoID = %1")
                                   .arg(key));
        try {
            event->Delete();
            ADD_FAILURE() << "binned";
        } catch (const EqxDBException& e) {
            EXPECT_EQ(e.Message(), TqxRSStore::Sole().Get(QStringLiteral("RecordHasChangedByOtherUser")));
        }
        EXPECT_FALSE(event->DeletedFlag()) << "the record does not look binned";
        theirs.Commit();
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1 AND C_DeletedFlag = 0").arg(key)), 1);
    EXPECT_EQ(Reminders(key), reminders);

    event->Delete();
    EXPECT_TRUE(event->DeletedFlag());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1 AND C_DeletedFlag = 1").arg(key)), 1)
        << "in the recycle bin, not purged";
    EXPECT_EQ(Reminders(key), 0);
}

}  // namespace
