// The users of a data file on the embedded engine: finding them by name, their rights by kind, the login user and
// the user list of the "Assign To" choice.
#include "UserFileFixture.h"

#include "KdUtils.h"
#include "qxImagePicker.h"

#include <QComboBox>
#include <QLocale>
#include <QScopeGuard>

namespace {

// Case is ignored but the whole name has to match: a longer or shorter name, a leading blank and
// the empty name are all refused.
TEST(User, TheAdministratorIsTheExactNameInAnyCase)
{
    const std::pair<const char*, bool> cases[] = {{"SYSDBA", true},    {"sysdba", true}, {"SysDba", true},
                                                  {"SYSDBA2", false},  {"SYSDB", false}, {" SYSDBA", false},
                                                  {"SYSDBA_X", false}, {"", false}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(TUser::IsSYSDBA(name), expected) << name;
}

class UsersTest : public UserFileTest {};

TEST_F(UsersTest, UsersAreFoundByLoginNameInAnyCaseAndByTheExactDisplayName)
{
    PutUser({2, "ALICE", "Alice Smith"});
    // Bob is inactive and a super user: the lookups by name and IsSuperUser() must still find him,
    // while FindActiveUsers() must leave him out.
    PutUser({3, "BOB", "Bob", false, true});
    OpenFile();

    EXPECT_EQ(TUserGateway::GetUserIDByName("alice"), 2);
    {
        // A locale whose own upper case of "i" is no ASCII letter.
        const QLocale saved;
        // Turkish rules turn "i" into a dotted capital İ, so upper-casing "alice" by the default
        // locale would no longer match ALICE.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // Declared after saved, so it runs first at the end of the block, while saved still
        // exists. Later tests get the former locale back.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(saved); });
        EXPECT_EQ(TUserGateway::GetUserIDByName("alice"), 2);
    }
    EXPECT_EQ(TUserGateway::GetUserIDByName("Bob"), 3);
    EXPECT_EQ(TUserGateway::GetUserIDByName("CAROL"), TqxUtils::InvalidID);
    // The quotes are part of the name looked for. Read as SQL, the OR would hold for every row and
    // give some user's ID.
    EXPECT_EQ(TUserGateway::GetUserIDByName("ALICE' OR '1'='1"), TqxUtils::InvalidID);

    EXPECT_EQ(TUserGateway::GetUserIDByFullName("Alice Smith"), 2);
    EXPECT_EQ(TUserGateway::GetUserIDByFullName("alice smith"), TqxUtils::InvalidID);
    // SQL comparison may pad the shorter text with blanks and take "Bob " for "Bob"; the display
    // name must match without that.
    EXPECT_EQ(TUserGateway::GetUserIDByFullName("Bob "), TqxUtils::InvalidID);
    EXPECT_EQ(TUserGateway::GetUserIDByFullName("Bob"), 3);

    EXPECT_TRUE(TUserGateway::IsSuperUser("bob"));
    EXPECT_FALSE(TUserGateway::IsSuperUser("ALICE"));
    EXPECT_FALSE(TUserGateway::IsSuperUser("CAROL"));
    // Two users were added here; the third is row 1, which a new file already has. Inactive users
    // count as well.
    EXPECT_EQ(TUserGateway::UserCount(), 3);
    IDataSetSourcePtr active = TUserGateway::FindActiveUsers(dstReader, "C_Name", "C_Name");
    QStringList names;
    for (; !active->Eof(); active->Next())
        names << active->FieldByName("C_Name").AsString();
    EXPECT_EQ(names, QStringList({"ALICE", "SYSDBA"}));
}

TEST_F(UsersTest, RightsNeverStoredAreTheDefaultsOfTheUsersKind)
{
    const struct {
        TUserRow Row;
        quint32 Rights;
    } cases[] = {
        {{1, "SYSDBA", {}, true, false, 0}, TUserRightsRecord::DefaultSYSDBARights()},
        {{2, "ALICE", {}, true, true, 0}, TUserRightsRecord::DefaultSuperUserRights()},
        {{3, "BOB", {}, true, false, 0}, TUserRightsRecord::DefaultCommonUserRights()},
        // Without the basic bit a stored value is no rights value.
        {{4, "CAROL", {}, true, false, 0x3126}, TUserRightsRecord::DefaultCommonUserRights()},
        {{5, "DAVE", {}, true, false, 0x0203}, 0x0203},
        {{6, "ERIN", {}, true, true, 0xFFFFFFFF}, 0xFFFFFFFF},
    };
    // PutUser() writes the rights as a signed number, so 0xFFFFFFFF is stored as -1 and has to
    // come back as the same 32 bits. 0x3126 is even and gives way to the defaults, while the odd
    // 0x0203 is kept.
    for (const auto& c : cases)
        PutUser(c.Row);
    OpenFile();
    for (const auto& c : cases) {
        const TDomainPtr<TUser> user = TDomainObject::Create<TUser>(c.Row.ID);
        EXPECT_EQ(user->UserRightsRecord().Value(), c.Rights) << c.Row.Name.toStdString();
    }
    EXPECT_TRUE(TDomainObject::Create<TUser>(1)->UserRightsRecord().CanDeleteRecycleBinData());
    EXPECT_FALSE(TDomainObject::Create<TUser>(2)->UserRightsRecord().CanDeleteRecycleBinData());

    // Made once: a later change of the stored value leaves it.
    const TDomainPtr<TUser> bob = TDomainObject::Create<TUser>(3);
    // This first call makes the rights record. Without it the record would be made after
    // SetRights(), from the basic value.
    ASSERT_TRUE(bob->UserRightsRecord().CanEditData());
    bob->SetRights(TUserRightsRecord::BasicRightsValue());
    EXPECT_TRUE(bob->UserRightsRecord().CanEditData());
}

// The server's security database checks the logins: the row keeps no password of any form.
TEST_F(UsersTest, ANewUserIsActiveWithoutRightsAndItsRowHoldsNoPassword)
{
    OpenFile();
    const TDomainPtr<TUser> user = TDomainObject::Create<TUser>();
    EXPECT_TRUE(user->Active());
    EXPECT_FALSE(user->Super());
    EXPECT_EQ(user->Rights(), 0u);
    EXPECT_EQ(user->Level(), 0);
    EXPECT_EQ(user->UserRightsRecord().Value(), TUserRightsRecord::DefaultCommonUserRights());

    user->SetName("CAROL");
    user->SetFullName("Carol Jones");
    user->SetDepartment("Sales");
    user->SetJobTitle("Manager");
    // Full rights do not make an administrator: SYSDBA() is still false below, because the name is
    // CAROL.
    user->SetRights(TUserRightsRecord::DefaultSYSDBARights());
    user->Save();

    const int id = TUserGateway::GetUserIDByName("carol");
    ASSERT_NE(id, TqxUtils::InvalidID);
    // Read past the record class, straight from the column, which must be NULL and not merely
    // empty.
    EXPECT_TRUE(File()
                    .Conn()
                    ->ExecuteReader(QString("SELECT C_Password FROM T_User WHERE C_ID = %1").arg(id))
                    ->Fields()[0]
                    .IsNull());
    const TDomainPtr<TUser> read = TDomainObject::Create<TUser>(id);
    EXPECT_EQ(read->FullName(), "Carol Jones");
    EXPECT_EQ(read->Department(), "Sales");
    EXPECT_EQ(read->JobTitle(), "Manager");
    EXPECT_EQ(read->Rights(), 0xFFFFFFFFu);
    EXPECT_FALSE(read->SYSDBA());
}

TEST_F(UsersTest, TheOpenFilesLoginUserIsItsUserRecord)
{
    EXPECT_EQ(File().LoginUser(), nullptr);
    PutUser({1, "SYSDBA", "Administrator", true, true, 0});
    OpenFile();
    auto* user = dynamic_cast<TUser*>(File().LoginUser());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->Key(), 1);
    EXPECT_TRUE(user->SYSDBA());
    EXPECT_EQ(user->FullName(), "Administrator");
    // A second call gives the same object, not another one for the same row.
    EXPECT_EQ(File().LoginUser(), user);
    File().TempClose();
    EXPECT_EQ(File().LoginUser(), nullptr);
}

TEST_F(UsersTest, TheUserListShowsTheActiveUsersByDisplayNameAndAtMostTenRows)
{
    // Users is the number of active users and so of list entries; Rows is that number up to a
    // limit of 10, so 15 users give 10 rows.
    const struct {
        int Users;
        QStringList FirstTexts;
        int Rows;
    } cases[] = {{3, {"Administrator", "alice", "BOB"}, 3}, {15, {"Administrator", "alice", "BOB", "USER04"}, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Users);
        // Each round gets its own file, and FPath has to point to it before PutUser() and
        // OpenFile() use it.
        FPath = CopyOfTemplate(QString("list%1.tcft").arg(c.Users));
        PutUser({1, "SYSDBA", "Administrator"});
        PutUser({2, "ALICE", "alice"});
        // Without a display name the list shows the login name. The expected order ignores case:
        // by character codes "BOB" would come before "alice".
        PutUser({3, "BOB", {}});
        PutUser({99, "ZED", "Inactive", false});
        // Adds nothing for 3 users and USER04 to USER15 for 15. The inactive ZED is not part of
        // the count.
        for (int id = 4; id <= c.Users; ++id)
            PutUser({id, QString("USER%1").arg(id, 2, 10, QChar('0')), {}});
        OpenFile();

        QComboBox combo;
        TqxImageComboBoxProperties properties(&combo);
        // An entry from before must be gone after FillUserList(), or the count would be one too
        // high.
        properties.AddItem("left over", 0, -1);
        TKdUtils::FillUserList(properties);
        ASSERT_EQ(combo.count(), c.Users);
        for (int i = 0; i < c.FirstTexts.size(); ++i)
            EXPECT_EQ(combo.itemText(i), c.FirstTexts[i]);
        // The entry's value is the user's ID, not its position: "alice" at index 1 is user 2.
        EXPECT_EQ(combo.itemData(1, TqxImageComboBoxProperties::ValueRole).toInt(), 2);
        EXPECT_EQ(properties.DropDownRows(), c.Rows);
        File().TempClose();
    }
}

}  // namespace
