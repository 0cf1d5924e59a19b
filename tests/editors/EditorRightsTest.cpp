// The event editor under the login user's rights, on the loopback server: users made through the user manager
// with their rights stored in their user rows, then logged in as themselves. A read-only user sees an event with
// every field locked and no Save, is never asked to save and opens no new event; a user without the right to delete
// in the recycle bin edits a deleted event but cannot delete it.
#include "../datafile/ServerUsersFixture.h"

#include "CalendarRegistration.h"
#include "EditEventForm.h"
#include "EditInfoFormRegistry.h"
#include "EditorsRegistration.h"
#include "Event.h"
#include "User.h"
#include "UserManager.h"
#include "UserRights.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

using namespace ServerUsersTest;

class EditorRightsTest : public ServerUsersFixture {
protected:
    void SetUp() override
    {
        ServerUsersFixture::SetUp();
        RegisterCalendarLibrary();
        RegisterEditors();
        // The administrator's public events: one in use, one in the recycle bin.
        FReview = SaveEvent(QStringLiteral("Review"), false);
        FOld = SaveEvent(QStringLiteral("Old"), true);
    }
    void TearDown() override
    {
        TEditInfoFormRegistry::Sole().CloseAll();
        TEditInfoFormRegistry::FreeSole();
        TEditInfoBaseForm::ClearEditInfoFormClasses();
        if (File().Active() && FLoggedInAsUser) {
            File().TempClose();
            ConnectAs(TFirebirdServer::AdminUser(), FServer->AdminPassword());
        }
        FinalizeCalendarLibrary();
        ServerUsersFixture::TearDown();
    }

    static int SaveEvent(const QString& AContent, bool ADeleted)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(AContent);
        event->SetIsPrivate(false);
        event->SetStartTime(EncodeDateTime(2024, 6, 17, 10, 0, 0, 0));
        event->SetEndTime(EncodeDateTime(2024, 6, 17, 11, 0, 0, 0));
        event->Save();
        if (ADeleted)
            event->Delete();
        return event->Key();
    }
    // A common user added as the user dialog adds one, with the rights changed from the defaults of the kind.
    static void AddUser(const QString& AName, const std::function<void(TUserRightsRecord&)>& AChange)
    {
        const int key = TUserManager::AddUser(AName, AName, QStringLiteral("pw-") + AName, true, false);
        TDomainPtr<TUser> user = TDomainObject::Create<TUser>(key);
        TUserRightsRecord rights(TUserRightsRecord::DefaultCommonUserRights());
        AChange(rights);
        user->SetRights(rights.Value());
        user->Save();
    }
    void LogInAs(const QString& AName)
    {
        File().TempClose();
        ConnectAs(AName, QStringLiteral("pw-") + AName);
        FLoggedInAsUser = true;
    }
    TEditEventForm& Open(int AEventID)
    {
        FForm = qobject_cast<TEditEventForm*>(
            TEditInfoBaseForm::ExecuteForEdit(nullptr, TEvent::ClassType(), TqxUtils::InvalidID, AEventID));
        EXPECT_NE(FForm, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FForm));
        return *FForm;
    }
    static QString Stored(const QString& ASql) { return File().Conn()->ExecuteReader(ASql)->Fields()[0].AsString(); }

    int FReview = 0, FOld = 0;
    bool FLoggedInAsUser = false;
    QPointer<TEditEventForm> FForm;
};

TEST_F(EditorRightsTest, AReadOnlyUserSeesTheEventLockedAndIsNeverAskedToSave)
{
    AddUser(Alice, [](TUserRightsRecord& ARights) { ARights.SetCanEditData(false); });
    LogInAs(Alice);
    ASSERT_FALSE(TUserRights::CanEditData());

    EXPECT_EQ(TEditInfoBaseForm::ExecuteForNew(nullptr, TEvent::ClassType(), {}, TqxUtils::InvalidID), nullptr)
        << "no new event opens";
    TEditEventForm& form = Open(FReview);
    for (QAction* action : {form.actFileSave, form.actFileSaveAndClose, form.actFileSaveAndNew, form.actFileDelete})
        EXPECT_FALSE(action->isVisible()) << action->objectName().toStdString();
    EXPECT_EQ(form.edtContent->text(), QStringLiteral("Review"));
    QTest::keyClicks(form.edtContent, QStringLiteral(" again"));
    EXPECT_EQ(form.edtContent->text(), QStringLiteral("Review")) << "the subject takes no typing";
    // The save's shortcut does nothing, and closing asks nothing.
    QStringList asked;
    {
        const TestSupport::TModalAnswerer answerer([&asked](QWidget* AWindow) {
            asked << AWindow->windowTitle();
            AWindow->close();
        });
        QTest::keySequence(&form, QKeySequence::Save);
        form.close();
    }
    EXPECT_EQ(asked, QStringList{});
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Stored(QStringLiteral("SELECT C_Subject FROM V_Event WHERE C_ID = %1").arg(FReview)), "Review");
}

TEST_F(EditorRightsTest, AUserWithoutTheRecycleBinRightEditsADeletedEventButCannotDeleteIt)
{
    AddUser(Bob, [](TUserRightsRecord& ARights) { ARights.SetCanDeleteRecycleBinData(false); });
    LogInAs(Bob);

    TEditEventForm& live = Open(FReview);
    EXPECT_TRUE(live.actFileSave->isVisible());
    EXPECT_TRUE(live.actFileDelete->isVisible()) << "an event in use goes to the recycle bin";
    live.close();

    TEditEventForm& deleted = Open(FOld);
    EXPECT_TRUE(deleted.actFileSave->isVisible());
    EXPECT_FALSE(deleted.actFileDelete->isVisible());
    deleted.edtContent->selectAll();
    QTest::keyClicks(deleted.edtContent, QStringLiteral("Old, renamed"));
    deleted.actFileSave->trigger();
    EXPECT_EQ(Stored(QStringLiteral("SELECT C_Subject FROM V_Event WHERE C_ID = %1").arg(FOld)), "Old, renamed");
}

}  // namespace
