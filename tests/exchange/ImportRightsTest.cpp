// The import on a server file needs the right to edit data: a read-only user is refused before anything is
// written; the wizard offers privacy there.
#include "../datafile/ServerUsersFixture.h"

#include "CSVFileReader.h"
#include "Event.h"
#include "ImportFieldMatchRule.h"
#include "ImportForm.h"
#include "ImportInfoHelper.h"
#include "Importer.h"
#include "InfoTypeMgr.h"
#include "User.h"
#include "UserManager.h"
#include "UserRights.h"
#include "ViewsRegistration.h"
#include "qxException.h"

#include <QCheckBox>
#include <QTemporaryDir>

namespace {

using namespace ServerUsersTest;

// Adds the views and the import helpers to the server fixture. A test may switch the connection to
// Alice through LogInAsReadOnlyUser; FLoggedInAsUser records that, so that TearDown knows whether
// to switch back.
class ImportRightsTest : public ServerUsersFixture {
protected:
    void SetUp() override
    {
        ServerUsersFixture::SetUp();
        RegisterViews();
        RegisterImportInfoHelpers();
    }
    void TearDown() override
    {
        // A test that ends early, by a failed ASSERT or by FAIL, is still connected as Alice here.
        // The administrator's connection is restored before the views and the base fixture are
        // torn down.
        if (File().Active() && FLoggedInAsUser) {
            File().TempClose();
            ConnectAs(TFirebirdServer::AdminUser(), FServer->AdminPassword());
        }
        FinalizeViews();
        ServerUsersFixture::TearDown();
    }
    void LogInAsReadOnlyUser()
    {
        const int key = TUserManager::AddUser(Alice, Alice, QStringLiteral("pw-") + Alice, true, false);
        TDomainPtr<TUser> user = TDomainObject::Create<TUser>(key);
        // Starts from the default rights and takes only editing away, so a refusal can be put down
        // to that one right.
        TUserRightsRecord rights(TUserRightsRecord::DefaultCommonUserRights());
        rights.SetCanEditData(false);
        user->SetRights(rights.Value());
        user->Save();
        // The user and the rights are saved first, through the old connection; only then is the
        // file closed and opened again as Alice.
        File().TempClose();
        ConnectAs(Alice, QStringLiteral("pw-") + Alice);
        FLoggedInAsUser = true;
    }
    static QString Stored(const QString& ASql) { return File().Conn()->ExecuteReader(ASql)->Fields()[0].AsString(); }

    bool FLoggedInAsUser = false;
};

TEST_F(ImportRightsTest, AReadOnlyUserIsRefusedAndNothingIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("events.csv");
    TestSupport::WriteFile(path, "Subject,Group\r\nPlanning,New Folder\r\n");
    const int typeID = AsInfoClass(TEvent::ClassType())->InfoTypeID();
    {
        // The form has a block of its own so that it is gone before the file is closed and
        // reopened as another user.
        TImportForm form(nullptr);
        form.SetInfoType(typeID, TInfoTypeMgr::Sole()->GetDefaultFolderID(typeID));
        EXPECT_FALSE(form.cbPrivate->isHidden()) << "a server file offers privacy";
    }
    LogInAsReadOnlyUser();
    ASSERT_FALSE(TUserRights::CanEditData());
    const IImportDataProviderPtr provider = TCSVFileReader::Create(path);
    // "Group" goes to the folder field, so an import that got as far as the row would have "New
    // Folder" to make; the last count looks for it.
    const TImportTableDataFieldMapping mapping({"Subject", "Group"}, TImportFieldBaseMatchRule(),
                                               {{"C_Subject", "Subject"}, {"C_FolderID", "Group"}});
    const TImportOriginalDataParser parser(QStringLiteral("T_Event"));
    try {
        TImporter::Execute(mapping, *provider, parser, typeID, TInfoTypeMgr::Sole()->GetDefaultFolderID(typeID), true,
                           0, {});
        FAIL() << "imported";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "You don't have rights to edit 'Events'.");
    }
    // The administrator reads the tables themselves.
    File().TempClose();
    ConnectAs(TFirebirdServer::AdminUser(), FServer->AdminPassword());
    // Cleared once the administrator is back, or TearDown would close and reconnect a second time.
    FLoggedInAsUser = false;
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Event"), "0");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Folder WHERE C_Name = 'New Folder'"), "0");
}

}  // namespace
