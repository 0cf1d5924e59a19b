// Contacts of a file on the loopback server: a record linked to a contact another user sent to the recycle bin
// keeps the link when it is saved; a contact purged meanwhile is unlinked.
#include "ServerUsersFixture.h"

#include "Contact.h"
#include "Event.h"
#include "qxDateUtils.h"

namespace {

using namespace ServerUsersTest;
using TqxUtils::InvalidID;

class ContactServerTest : public ServerUsersFixture {
protected:
    static int NewContact(const QString& AFirst)
    {
        TDomainPtr<TContact> contact = TDomainObject::Create<TContact>(InvalidID, true);
        contact->SetFirstName(AFirst);
        contact->Save();
        return contact->Key();
    }
    static int Count(const QString& ASql)
    {
        return TKdDataGateway::GetConn().ExecuteReader(ASql)->Fields()[0].AsInteger();
    }
    // Another user's writes: straight to the server, told to no one.
    static void OtherUser(const QString& ASql) { TKdDataGateway::GetConn().ExecuteNonQueryInTrans(ASql); }
};

TEST_F(ContactServerTest, ALinkToABinnedContactSurvivesASaveAndAPurgedOneGoes)
{
    ASSERT_TRUE(File().NetworkMode());
    const int binned = NewContact("Ann");
    const int purged = NewContact("Bea");
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(InvalidID, true);
    event->SetContent("Review");
    event->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
    event->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
    event->Contacts().Add(binned, "Ann");
    event->Contacts().Add(purged, "Bea");
    event->Save();
    const QString links = QStringLiteral("SELECT COUNT(*) FROM T_InfoContact WHERE C_InfoID = %1").arg(event->Key());
    ASSERT_EQ(Count(links), 2);

    // Another user bins one contact and removes the other for good; this client hears of neither.
    OtherUser(QStringLiteral("UPDATE T_Contact SET C_DeletedFlag = 1 WHERE C_ID = %1").arg(binned));
    OtherUser(QStringLiteral("DELETE FROM T_Contact WHERE C_ID = %1").arg(purged));

    const int third = NewContact("Cy");
    event->Contacts().Add(third, "Cy");
    event->Save();
    EXPECT_EQ(event->Contacts().IDs(), (QList<int>{binned, third}));
    EXPECT_EQ(Count(links), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_InfoContact WHERE C_ContactID = %1").arg(binned)), 1);
}

}  // namespace
