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
    void SetUp() override
    {
        ServerUsersFixture::SetUp();
        FOther.Open(FServer->Host() + QLatin1Char(':') + FPath, TFirebirdServer::AdminUser(), FServer->AdminPassword());
    }
    void TearDown() override
    {
        FOther.Close();
        ServerUsersFixture::TearDown();
    }
    static int NewContact(const QString& AFirst)
    {
        TDomainPtr<TContact> contact = TDomainObject::Create<TContact>(InvalidID, true);
        contact->SetFirstName(AFirst);
        contact->Save();
        return contact->Key();
    }
    int Links(int AEventID)
    {
        return FOther.ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_InfoContact WHERE C_InfoID = %1").arg(AEventID))
            ->Fields()[0]
            .AsInteger();
    }

    // Another user's client.
    TqxFIBConnection FOther;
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
    ASSERT_EQ(Links(event->Key()), 2);

    // The other user bins one contact and removes the other for good; this client hears of neither.
    FOther.ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_Contact SET C_DeletedFlag = 1 WHERE C_ID = %1").arg(binned));
    FOther.ExecuteNonQueryInTrans(QStringLiteral("DELETE FROM T_Contact WHERE C_ID = %1").arg(purged));

    const int third = NewContact("Cy");
    event->Contacts().Add(third, "Cy");
    event->Save();
    EXPECT_EQ(event->Contacts().IDs(), (QList<int>{binned, third}));
    EXPECT_EQ(Links(event->Key()), 2);
    EXPECT_EQ(FOther.ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_InfoContact WHERE C_ContactID = %1")
                                       .arg(binned))
                  ->Fields()[0]
                  .AsInteger(),
              1);
}

}  // namespace
