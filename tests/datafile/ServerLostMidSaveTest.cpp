// The server ended (killed) in the middle of a save on a file on the loopback server: an event with its reminder,
// folder link and a stored attachment, whose rows are written when the attachment's waiting message shows. The wait
// for the lost connection shows, the server comes back, the save is refused and no row of it is left half; the retry
// saves the record whole.
#include "ServerUsersFixture.h"

#include "Event.h"
#include "KdRSStore.h"
#include "qxAttachmentListEx.h"
#include "qxDateUtils.h"
#include "qxMessageForm.h"
#include "qxRSStore.h"

#include <QLabel>
#include <QPointer>

namespace {

using namespace ServerUsersTest;
using TqxUtils::InvalidID;

class ServerLostMidSaveTest : public ServerUsersFixture {
protected:
    int Count(const QString& ASql) const
    {
        return TKdDataGateway::GetConn().ExecuteReader(ASql)->Fields()[0].AsInteger();
    }
    // Rows of the event tables that belong to no event, or events without their folder link.
    int HalfRows() const
    {
        return Count("SELECT (SELECT COUNT(*) FROM T_Reminder r WHERE r.C_InfoTypeID = 2 AND NOT EXISTS (SELECT 1 FROM "
                     "T_Event e WHERE e.C_ID = r.C_InfoID)) + (SELECT COUNT(*) FROM T_InfoFolder f WHERE "
                     "f.C_InfoTypeID = 2 AND NOT EXISTS (SELECT 1 FROM T_Event e WHERE e.C_ID = f.C_InfoID)) + "
                     "(SELECT COUNT(*) FROM T_Attachment a WHERE a.C_InfoTypeID = 2 AND NOT EXISTS (SELECT 1 FROM "
                     "T_Event e WHERE e.C_ID = a.C_InfoID)) + (SELECT COUNT(*) FROM T_Event e WHERE NOT EXISTS "
                     "(SELECT 1 FROM T_InfoFolder f WHERE f.C_InfoTypeID = 2 AND f.C_InfoID = e.C_ID)) FROM "
                     "RDB$DATABASE");
    }
    // The rows of one event: its own, reminders, links and stored attachments.
    QString RowsOf(int AKey) const
    {
        const QString where = QStringLiteral(" WHERE C_InfoTypeID = 2 AND C_InfoID = %1").arg(AKey);
        return QStringLiteral("%1/%2/%3/%4")
            .arg(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1").arg(AKey)))
            .arg(Count("SELECT COUNT(*) FROM T_Reminder" + where))
            .arg(Count("SELECT COUNT(*) FROM T_InfoFolder" + where))
            .arg(Count("SELECT COUNT(*) FROM T_Attachment" + where));
    }
    // Saves AEvent while the server is stopped as the attachment's waiting message shows and started again as
    // the lost-connection wait shows; answers the lost-connection wait's text, empty when none showed.
    QString SaveThroughAStoppedServer(TEvent& AEvent)
    {
        QString waitText;
        QPointer<TqxMessageForm> attachmentWait;
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            attachmentWait = qobject_cast<TqxMessageForm*>(AWindow);
            if (!attachmentWait || attachmentWait->Message->text() != TKdRSStore::Sole().Get("SavingAttachPrompt")) {
                ADD_FAILURE() << "not the attachment's waiting message";
                return;
            }
            // Its work starts from its timer: the record's rows are written, the transaction open.
            FServer->Kill();
            TestSupport::OnNextModal([&](QWidget* AWait) {
                if (auto* wait = qobject_cast<TqxMessageForm*>(AWait))
                    waitText = wait->Message->text();
                QString error;
                EXPECT_TRUE(FServer->Start(&error)) << error.toStdString();
            });
        });
        try {
            AEvent.Save();
            ADD_FAILURE() << "saved through a stopped server";
        } catch (const EqxDBConnectionLost& e) {
            EXPECT_EQ(e.Message(), EqxDBConnectionLost().Message());
        }
        EXPECT_FALSE(attachmentWait) << "the waiting message closed";
        return waitText;
    }
    QString AttachmentFile()
    {
        const QString path = FDir + QStringLiteral("/minutes.txt");
        TestSupport::WriteFile(path, "minutes of the meeting");
        return path;
    }
};

TEST_F(ServerLostMidSaveTest, ANewRecordWhoseSaveLosesTheServerLeavesNoRowAndSavesWholeOnTheRetry)
{
    const int events = Count("SELECT COUNT(*) FROM T_Event");
    // As a new record's editor makes it.
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    event->SetContent("Review");
    event->SetStartTime(EncodeDateTime(2030, 6, 3, 9, 0, 0, 0));
    event->SetEndTime(EncodeDateTime(2030, 6, 3, 10, 0, 0, 0));
    event->SetRemindType(rtBeforeStartTime);
    event->SetRemindBeforeMinutes(15);
    TqxAttachmentListEx list;
    list.Add(AttachmentFile());
    event->SetAttachments(list.AsString());

    EXPECT_EQ(SaveThroughAStoppedServer(*event), TqxRSStore::Sole().Get("TryingToReconnectToTheServerPrompt"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Event"), events) << "no row of the refused save";
    EXPECT_EQ(HalfRows(), 0);
    EXPECT_EQ(event->Key(), InvalidID) << "the retry inserts again";
    EXPECT_EQ(event->Content(), "Review") << "what was typed stays";

    event->Save();
    EXPECT_EQ(RowsOf(event->Key()), "1/1/1/1");
    EXPECT_EQ(HalfRows(), 0);
}

// As an editor loads it, and through a holder that writes what it posts (whose row counts as stored at the post):
// either way the retry writes what was typed.
TEST_F(ServerLostMidSaveTest, AnEditWhoseSaveLosesTheServerLeavesTheRecordAsItWasAndTheRetryWritesIt)
{
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online ? "a holder that writes what it posts" : "as an editor loads it");
        TDomainPtr<TEvent> made = TDomainObject::Create<TEvent>(InvalidID, true);
        made->SetContent("Review");
        made->SetStartTime(EncodeDateTime(2030, 6, 3, 9, 0, 0, 0));
        made->SetEndTime(EncodeDateTime(2030, 6, 3, 10, 0, 0, 0));
        made->SetRemindType(rtBeforeStartTime);
        made->SetRemindBeforeMinutes(15);
        made->Save();
        const int key = made->Key();
        ASSERT_EQ(RowsOf(key), "1/1/1/0");

        TDomainPtr<TEvent> event = online ? std::move(made) : TDomainObject::Create<TEvent>(key);
        event->SetContent("Review, moved");
        event->SetRemindType(rtNoRemind);
        TqxAttachmentListEx list;
        list.Add(AttachmentFile());
        event->SetAttachments(list.AsString());
        EXPECT_EQ(SaveThroughAStoppedServer(*event), TqxRSStore::Sole().Get("TryingToReconnectToTheServerPrompt"));
        EXPECT_EQ(RowsOf(key), "1/1/1/0") << "the reminder stays, no attachment row";
        EXPECT_EQ(
            Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1 AND C_Subject = 'Review'").arg(key)), 1);
        EXPECT_EQ(HalfRows(), 0);
        EXPECT_TRUE(event->Modified()) << "what was typed waits for the retry";

        event->Save();
        EXPECT_EQ(RowsOf(key), "1/0/1/1");
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1 AND C_Subject = 'Review, moved'")
                            .arg(key)),
                  1);
    }
}

}  // namespace
