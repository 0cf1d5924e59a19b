// The module passwords follow the sole data file through its observers.
#include "DataFileFixture.h"
#include "KdModulePasswords.h"
#include "KdSerializedPasswordsManager.h"

namespace {

// Both stores are shared by the whole process, so they are freed before the base fixture is torn
// down, and a later test starts without these passwords and logins.
class ModulePasswordsOfTheOpenFileTest : public DataFileTest {
protected:
    void TearDown() override
    {
        TKdModulePasswords3X::FreeSole();
        TKdSerializedPasswordsManager::FreeSole();
        DataFileTest::TearDown();
    }
};

TEST_F(ModulePasswordsOfTheOpenFileTest, LoadedAtOpenAndLockedAgainAfterTheClose)
{
    const QString path = MakeFile(QStringLiteral("modules.tcft"), QStringLiteral("pw"));
    // The set is read as soon as the store meets an open file, so its column has to exist before
    // Open.
    Alter(path, {QStringLiteral("ALTER TABLE T_GlobalFileOptions ADD C_ModuleOptions BLOB SUB_TYPE BINARY"),
                 QStringLiteral("ALTER TABLE T_FileOptions ADD C_P7 BLOB SUB_TYPE BINARY")});
    File().Open(path, QStringLiteral("pw"));

    // Made while the file is open, the store reads that file at once.
    TKdModulePasswords3X& modules = *TKdModulePasswords3X::Sole();
    EXPECT_EQ(modules.Conn(), File().Conn());
    EXPECT_EQ(modules.State(), TSerializedPasswordsState::spsLoaded);
    EXPECT_EQ(TKdSerializedPasswordsManager::Sole()->GetModulePasswords().Conn(), File().Conn());
    modules.ChangePassword(TKdModuleKind::mkNotes, QStringLiteral("notes"));
    modules.Save();
    // Records the login in memory only. Save has already run, and the login is not part of what it
    // wrote.
    modules.SetLastLoginPassword(TKdModuleKind::mkNotes, QStringLiteral("notes"));
    EXPECT_FALSE(modules.NeedsLogIn(TKdModuleKind::mkNotes));

    File().TempClose();
    // The reference stays usable after the close, because the store only lets go of its connection
    // and contents; the manager's accessor throws instead.
    EXPECT_EQ(modules.Conn(), nullptr);
    EXPECT_FALSE(modules.HasPassword(TKdModuleKind::mkNotes));
    EXPECT_THROW(TKdSerializedPasswordsManager::Sole()->GetModulePasswords(), EKdSerializedPasswordsError);

    File().Open(path, QStringLiteral("pw"));
    // The password came back from the file but the login did not, so the module is locked again.
    EXPECT_TRUE(modules.NeedsLogIn(TKdModuleKind::mkNotes));
    EXPECT_TRUE(modules.IsValidPassword(TKdModuleKind::mkNotes, QStringLiteral("notes")));
    File().TempClose();
}

}  // namespace
