// What the login user may do, by kind, rights bits and the record at hand, on an embedded file whose row 1 is the
// login user; and the switches of actions and controls.
#include "UserFileFixture.h"

#include "KdRSStore.h"
#include "UserRights.h"
#include "qxDomainBase.h"

#include <QAction>
#include <QMessageBox>
#include <QWidget>
#include <string>

namespace {

// A record with the columns the checks read.
class TInfoRecord : public TDomainObject {
    QX_DOMAIN_OBJECT
};
QX_DEFINE_DOMAIN_CLASS(TInfoRecord, TDomainObject)

// A record of the task class, which the undelete check tells apart.
class TTaskRecord : public TDomainObject {
public:
    static TDomainClass ClassType()
    {
        // The meta is named "TTask" although the C++ class is TTaskRecord. As a local static it is
        // built on the first call and keeps one address, so ClassType() and DomainClassType() give
        // the same pointer for the class each time.
        static const TDomainMetaOf<TTaskRecord> meta(QStringLiteral("TTask"), TDomainObject::ClassType());
        return &meta;
    }
    TDomainClass DomainClassType() const override { return ClassType(); }
};

// How LogIn() shapes row 1: SYSDBA is told by the login name alone, Super by the C_Super flag, and
// Common has neither.
enum class TKind { SYSDBA, Super, Common };
// The login user is 1, the other user 2.
enum class TRecord { New, Public, OwnPrivate, OthersPrivate, InRecycleBin, OthersTask, OwnTask };
// The first four checks take a loaded object. The two ByKey checks get just a class and a key, so
// the rights code has to find the record's data itself.
enum class TCheck { Edit, Delete, UnDelete, EditTask, EditByKey, DeleteByKey };

// A new record without a name shows as "Untitled".
const char* const RecordNames[] = {"Untitled", "Public note", "My note", "Their note",
                                   "Old note", "Their task",  "My task"};

constexpr quint32 Common = TUserRightsRecord::DefaultCommonUserRights();
// Each bit grants something when set, so a case takes a right away with Common & ~Bit. That goes
// for ReadOnlyBit too: a user is read-only when this bit is clear.
constexpr quint32 ReadOnlyBit = 0x2, PublicBit = 0x4, OtherTasksBit = 0x2000;

// One row of the table below: who logs in, with which stored rights, and what one check must
// answer for one record. Name becomes part of the test's name, so it has to be unique and made of
// letters and digits.
struct TRightsCase {
    const char* Name;
    TKind Kind;
    // 0: never stored, the kind's defaults.
    quint32 Rights;
    TRecord Record;
    TCheck Check;
    // Empty: allowed; else the refusal's catalogue key.
    const char* Refusal;
};

class UserRightsTest : public UserFileTest, public ::testing::WithParamInterface<TRightsCase> {
protected:
    // SetUp() calls this through CopyOfTemplate(), which names the template file by a hash of the
    // statements, so a changed statement leads to a new template. The IDs 1 to 6 must stay equal
    // to the numeric values of TRecord, since KeyOf() casts one to the other. Both tasks carry the
    // deleted flag, so the EditTask cases run on deleted rows too.
    QStringList TemplateStatements() const override
    {
        const QString columns = "C_ID INTEGER NOT NULL PRIMARY KEY, C_Name VARCHAR(64), C_Private SMALLINT, "
                                "C_Creator INTEGER, C_Modifier INTEGER, C_DeletedFlag SMALLINT";
        return {"CREATE TABLE T_InfoRecord (" + columns + ")", "CREATE TABLE T_Task (" + columns + ")",
                // id, name, private, creator, modifier, deleted
                "INSERT INTO T_InfoRecord VALUES (1, 'Public note', 0, 2, 2, 0)",
                "INSERT INTO T_InfoRecord VALUES (2, 'My note', 1, 1, 1, 0)",
                "INSERT INTO T_InfoRecord VALUES (3, 'Their note', 1, 2, 2, 0)",
                "INSERT INTO T_InfoRecord VALUES (4, 'Old note', 0, 1, 1, 1)",
                "INSERT INTO T_Task VALUES (5, 'Their task', 0, 2, 2, 1)",
                "INSERT INTO T_Task VALUES (6, 'My task', 0, 1, 1, 1)"};
    }

    // Both rows are written while the file is closed, and OpenFile() comes last because the login
    // user is taken from row 1 at opening. User 2 is there as the creator of the records that
    // belong to somebody else.
    void LogIn(TKind AKind, quint32 ARights)
    {
        const char* name = AKind == TKind::SYSDBA ? "SYSDBA" : AKind == TKind::Super ? "ALICE" : "BOB";
        PutUser({1, name, {}, true, AKind == TKind::Super, ARights});
        PutUser({2, "OTHER", {}});
        OpenFile();
    }
};

// Relies on the order of TRecord: the task values come last, so a new kind of note has to go
// before OthersTask.
TDomainClass ClassOf(TRecord ARecord)
{
    return ARecord >= TRecord::OthersTask ? TTaskRecord::ClassType() : TInfoRecord::ClassType();
}

// The enumerator's number is the row's C_ID, for example OthersPrivate = 3 is 'Their note'. New
// has the value 0 and no row, so it maps to InvalidID.
int KeyOf(TRecord ARecord) { return ARecord == TRecord::New ? TqxUtils::InvalidID : int(ARecord); }

// Sends the case to the matching function. ARecord is used by the object checks and AWhich by the
// ByKey ones. With AShow set, a refusal also brings up a message box.
bool RunCheck(TCheck ACheck, TDomainObject* ARecord, TRecord AWhich, bool AShow)
{
    switch (ACheck) {
    case TCheck::Edit: return TUserRights::CanEditInfoObject(ARecord, AShow);
    case TCheck::Delete: return TUserRights::CanDeleteInfoObject(ARecord, AShow);
    case TCheck::UnDelete: return TUserRights::CanUnDeleteInfoObject(ARecord, AShow);
    case TCheck::EditTask: return TUserRights::CanEditTask(ARecord, AShow);
    case TCheck::EditByKey: return TUserRights::CanEditInfoObject(ClassOf(AWhich), KeyOf(AWhich), AShow);
    case TCheck::DeleteByKey: return TUserRights::CanDeleteInfoObject(ClassOf(AWhich), KeyOf(AWhich), AShow);
    }
    // Not reached for the listed enumerators; it gives the function a result on the path after the
    // switch.
    return false;
}

TEST_P(UserRightsTest, AllowedOrRefusedWithTheRecordsName)
{
    const TRightsCase& c = GetParam();
    LogIn(c.Kind, c.Rights);
    // Created through the meta class, so the object really is a TTaskRecord or a TInfoRecord, and
    // only after LogIn(), because an existing key is read from the open file.
    const TDomainObjectPtr record = ClassOf(c.Record)->Create(KeyOf(c.Record), false);
    // An empty Refusal means the check must allow the action. It runs without messages, as there
    // is nothing to show.
    if (!*c.Refusal) {
        EXPECT_TRUE(RunCheck(c.Check, record.get(), c.Record, false));
        return;
    }
    QString shown;
    // The handler has to be set before the check runs, because the box is modal and holds up the
    // check until it is closed. The text is read first, then accept() lets the check go on and
    // return.
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
    });
    EXPECT_FALSE(RunCheck(c.Check, record.get(), c.Record, true));
    // If no box came up, shown is still empty and the comparison fails. The name is looked up by
    // the same number as the key, so a ByKey check must also name the record: key 3 has to give
    // "Their note".
    EXPECT_EQ(shown, TKdRSStore::Sole().Fmt(c.Refusal, {QString(RecordNames[int(c.Record)])}));
}

// Example: CommonWithoutPublicCannotEditPublic clears 0x4 from the common defaults and loads row
// 1, which is not private, so Edit is refused with "Public note" in the text. Row 4 was created by
// the login user, yet deleting it again from the recycle bin is refused to Common and Super alike
// and allowed to SYSDBA.
INSTANTIATE_TEST_SUITE_P(
    ByKindRightsAndRecord, UserRightsTest,
    ::testing::Values(
        TRightsCase{"CommonEditsNew", TKind::Common, 0, TRecord::New, TCheck::Edit, ""},
        TRightsCase{"CommonEditsPublic", TKind::Common, 0, TRecord::Public, TCheck::Edit, ""},
        TRightsCase{"CommonEditsOwnPrivate", TKind::Common, 0, TRecord::OwnPrivate, TCheck::Edit, ""},
        TRightsCase{"CommonCannotEditOthersPrivate", TKind::Common, 0, TRecord::OthersPrivate, TCheck::Edit,
                    "EditDenyMsgFmt"},
        TRightsCase{"CommonWithoutPublicCannotEditPublic", TKind::Common, Common & ~PublicBit, TRecord::Public,
                    TCheck::Edit, "EditDenyMsgFmt"},
        TRightsCase{"CommonWithoutPublicEditsOwnPrivate", TKind::Common, Common & ~PublicBit, TRecord::OwnPrivate,
                    TCheck::Edit, ""},
        TRightsCase{"ReadOnlyCannotEditNew", TKind::Common, Common & ~ReadOnlyBit, TRecord::New, TCheck::Edit,
                    "EditDenyMsgFmt"},
        TRightsCase{"ReadOnlyCannotDelete", TKind::Common, Common & ~ReadOnlyBit, TRecord::Public, TCheck::Delete,
                    "DeleteDenyMsgFmt"},
        TRightsCase{"CommonDeletesPublic", TKind::Common, 0, TRecord::Public, TCheck::Delete, ""},
        TRightsCase{"CommonCannotPurge", TKind::Common, 0, TRecord::InRecycleBin, TCheck::Delete, "DeleteDenyMsgFmt"},
        TRightsCase{"CommonCannotUndeleteOthersTask", TKind::Common, 0, TRecord::OthersTask, TCheck::UnDelete,
                    "UnDeleteDenyMsgFmt"},
        TRightsCase{"CommonUndeletesOwnTask", TKind::Common, 0, TRecord::OwnTask, TCheck::UnDelete, ""},
        TRightsCase{"CommonUndeletesOwnNote", TKind::Common, 0, TRecord::InRecycleBin, TCheck::UnDelete, ""},
        TRightsCase{"CommonEditsTaskOfAnotherCreator", TKind::Common, 0, TRecord::OthersTask, TCheck::EditTask, ""},
        TRightsCase{"CommonWithoutTheRightCannotEditTaskOfAnotherCreator", TKind::Common, Common & ~OtherTasksBit,
                    TRecord::OthersTask, TCheck::EditTask, "EditDenyMsgFmt"},
        TRightsCase{"CommonEditsOwnTaskWithoutTheRight", TKind::Common, Common & ~OtherTasksBit, TRecord::OwnTask,
                    TCheck::EditTask, ""},
        TRightsCase{"SuperEditsOthersPrivate", TKind::Super, 0, TRecord::OthersPrivate, TCheck::Edit, ""},
        TRightsCase{"SuperDeletesIntoTheRecycleBin", TKind::Super, 0, TRecord::Public, TCheck::Delete, ""},
        TRightsCase{"SuperCannotPurge", TKind::Super, 0, TRecord::InRecycleBin, TCheck::Delete, "DeleteDenyMsgFmt"},
        TRightsCase{"SuperUndeletesOthersTask", TKind::Super, 0, TRecord::OthersTask, TCheck::UnDelete, ""},
        TRightsCase{"SysdbaPurges", TKind::SYSDBA, 0, TRecord::InRecycleBin, TCheck::Delete, ""},
        TRightsCase{"ByKeyNewRecord", TKind::Common, 0, TRecord::New, TCheck::EditByKey, ""},
        TRightsCase{"ByKeyOthersPrivate", TKind::Common, 0, TRecord::OthersPrivate, TCheck::EditByKey,
                    "EditDenyMsgFmt"},
        TRightsCase{"ByKeyPurgeRefused", TKind::Super, 0, TRecord::InRecycleBin, TCheck::DeleteByKey,
                    "DeleteDenyMsgFmt"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

class UserRightFlagsTest : public UserFileTest {};

TEST_F(UserRightFlagsTest, EditingRightsNeedTheRightToEditDataAndTheOthersStandAlone)
{
    using R = TUserRightsRecord;
    using namespace TUserRights;
    // Compared by position with checks, so both lists must change together. In the read-only row
    // the four bits of 0x6C0 account for the four true answers at the end, which are false for a
    // plain common user. The super row differs from the sysdba row just at index 8,
    // CanDeleteRecycleBinData.
    const struct {
        const char* Name;
        TKind Kind;
        quint32 Rights;
        // Expected answers, in the order of Checks below.
        std::vector<bool> Answers;
    } cases[] = {
        // labels, export and print kept by a read-only user; import, groups and categories are not.
        {"read-only common",
         TKind::Common,
         (R::DefaultCommonUserRights() & ~ReadOnlyBit) | 0x6C0,
         {false, false, false, false, false, false, false, false, false, false, true, true, true, true}},
        {"common",
         TKind::Common,
         0,
         {false, true, true, false, false, true, true, true, false, true, false, false, false, false}},
        {"super",
         TKind::Super,
         0,
         {true, true, true, true, true, true, true, true, false, true, true, true, true, true}},
        {"sysdba",
         TKind::SYSDBA,
         0,
         {true, true, true, true, true, true, true, true, true, true, true, true, true, true}},
    };
    const std::vector<bool (*)()> checks = {CanAccessOtherUsersData,
                                            CanEditData,
                                            CanEditPublicData,
                                            CanEditOtherUsersData,
                                            CanAssignTaskToOtherUsers,
                                            CanEditGroup,
                                            CanEditCategory,
                                            CanImportData,
                                            CanDeleteRecycleBinData,
                                            CanEditTaskAssignedByOtherUser,
                                            CanEditEventLabel,
                                            CanEditTaskLabel,
                                            CanExportData,
                                            CanPrintData};
    // The rounds share one file. PutUser() replaces row 1 and needs the file closed, hence the
    // TempClose() at the end of each round.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PutUser({1, c.Kind == TKind::SYSDBA ? "SYSDBA" : "CAROL", {}, true, c.Kind == TKind::Super, c.Rights});
        OpenFile();
        for (std::size_t i = 0; i < checks.size(); ++i)
            EXPECT_EQ(checks[i](), c.Answers[i]) << "check " << i;
        File().TempClose();
    }
}

TEST_F(UserRightFlagsTest, WithNoFileOpenEveryCheckIsFalse)
{
    using namespace TUserRights;
    // SetUp() only prepares a copy of the template and OpenFile() is not called, so there is no
    // login user whose rights could be asked.
    for (bool (*check)() :
         {CanAccessOtherUsersData, CanEditData, CanEditPublicData, CanEditOtherUsersData, CanAssignTaskToOtherUsers,
          CanEditGroup, CanEditCategory, CanImportData, CanDeleteRecycleBinData, CanEditTaskAssignedByOtherUser,
          CanEditEventLabel, CanEditTaskLabel, CanExportData, CanPrintData})
        EXPECT_FALSE(check());
    // The record is null and messages are on, so the answer must come before the record is
    // touched, and this test sets no handler that would close a box.
    EXPECT_FALSE(CanEditInfoObject(nullptr, true));
    EXPECT_FALSE(CanEditTask(nullptr, true));
    // This fixture adds no T_InfoRecord table, so a class and key must be refused without looking
    // up the row.
    EXPECT_FALSE(CanEditInfoObject(TInfoRecord::ClassType(), 1, false));
    EXPECT_FALSE(CanDeleteInfoObject(TInfoRecord::ClassType(), 1, false));
    EXPECT_FALSE(CanUnDeleteInfoObject(TInfoRecord::ClassType(), TqxUtils::InvalidID, false));
}

TEST(UserRightSwitches, WithCheckFirstARightOnlyTakesAway)
{
    // The window is never shown, so isVisible() would be false for all its children. The test
    // therefore asks isHidden(), which tells whether a child itself was hidden.
    QWidget window;
    QWidget shown(&window), hidden(&window), enabled(&window), disabled(&window);
    hidden.hide();
    disabled.setEnabled(false);
    QAction on, off;
    off.setEnabled(false);

    // The second argument is the right, the third asks for the present state to be checked first.
    // With both true the result is the old state: what was hidden or disabled stays so although
    // the right is there.
    TUserRights::SetControlsVisible({&shown, &hidden}, true, true);
    EXPECT_FALSE(shown.isHidden());
    EXPECT_TRUE(hidden.isHidden());
    TUserRights::SetControlsEnabled({&enabled, &disabled}, true, true);
    EXPECT_TRUE(enabled.isEnabled());
    EXPECT_FALSE(disabled.isEnabled());
    TUserRights::SetActionsEnabled({&on, &off}, true, true);
    EXPECT_TRUE(on.isEnabled());
    EXPECT_FALSE(off.isEnabled());

    // Without it the right decides alone.
    TUserRights::SetControlsVisible({&hidden}, true, false);
    EXPECT_FALSE(hidden.isHidden());
    // A missing right hides the action even with the check first. The next call starts from this
    // hidden state and has to bring the action back, so the order of the two matters.
    TUserRights::SetDxBarItemsVisible({&on}, false, true);
    EXPECT_FALSE(on.isVisible());
    TUserRights::SetActionsVisible({&on}, true, false);
    EXPECT_TRUE(on.isVisible());
}

}  // namespace
