/*
 * Checks when a module counts as locked: a password is stored for it and the last login given for
 * that same module does not match it. The plain tests use a store without a connection, so
 * everything stays in memory. The fixture tests call DBFileOpened, DBFilePasswordChanged and
 * DBFileClosing by hand on one connection, standing in for the data file that would normally
 * announce these steps. A saved set can be read back only under the file password it was saved
 * with; under another one it reports spsOtherPassword.
 */
#include "KdModulePasswords.h"
#include "KdSerializedPasswordsManager.h"
#include "SecretsFixture.h"

#include "KdRSStore.h"
#include "TestSupport.h"
#include "qxAnsi.h"
#include "qxForms.h"

#include <QMessageBox>
#include <QWidget>

#include <QScopeGuard>
#include <functional>

namespace {

constexpr TKdModuleKind Diary = TKdModuleKind::mkDiary;
constexpr TKdModuleKind Notes = TKdModuleKind::mkNotes;
constexpr TKdModuleKind Passwords = TKdModuleKind::mkPasswordManager;

TEST(ModulePasswordsTest, LocksFollowTheStoredDigestAndTheLastLogin)
{
    struct TCase {
        const char* Name;
        std::function<void(TKdModulePasswords&)> Prepare;
        bool HasPassword;
        bool NeedsLogIn;
        // Left empty in the rows that are only about the login state.
        std::vector<std::pair<QString, bool>> Typed;  // password typed, accepted
    };
    const std::vector<TCase> cases = {
        {"nothing stored", [](TKdModulePasswords&) {}, false, false, {{QString(), true}, {QStringLiteral("x"), false}}},
        {"changed to the empty text",
         [](TKdModulePasswords& m) { m.ChangePassword(Diary, QString()); },
         false,
         false,
         {{QString(), true}, {QStringLiteral("x"), false}}},
        {"a password",
         [](TKdModulePasswords& m) { m.ChangePassword(Diary, QStringLiteral("Secret")); },
         true,
         true,
         {{QStringLiteral("Secret"), true}, {QStringLiteral("secret"), false}, {QString(), false}}},
        {"unlocked with it",
         [](TKdModulePasswords& m) {
             m.ChangePassword(Diary, QStringLiteral("Secret"));
             m.SetLastLoginPassword(Diary, QStringLiteral("Secret"));
         },
         true,
         false,
         {}},
        {"unlocked, then the password changed",
         [](TKdModulePasswords& m) {
             m.ChangePassword(Diary, QStringLiteral("Secret"));
             m.SetLastLoginPassword(Diary, QStringLiteral("Secret"));
             // The recorded login is judged against the password stored now, so "Secret" stops
             // counting once the password is "Other" and the module locks again.
             m.ChangePassword(Diary, QStringLiteral("Other"));
         },
         true,
         true,
         {}},
        {"another module unlocked",
         [](TKdModulePasswords& m) {
             m.ChangePassword(Diary, QStringLiteral("Secret"));
             // Logins are kept per module: the right text recorded for Notes does nothing for
             // Diary.
             m.SetLastLoginPassword(Notes, QStringLiteral("Secret"));
         },
         true,
         true,
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh store for each row keeps one row's password and login out of the next; with a
        // null connection nothing is loaded or saved.
        TKdModulePasswords modules(nullptr, QStringLiteral("C_P7"), QStringLiteral("file"));
        c.Prepare(modules);
        EXPECT_EQ(modules.HasPassword(Diary), c.HasPassword);
        EXPECT_EQ(modules.NeedsLogIn(Diary), c.NeedsLogIn);
        for (const auto& [typed, accepted] : c.Typed)
            EXPECT_EQ(modules.IsValidPassword(Diary, typed), accepted) << typed.toStdString();
        // No row touches this module, so a password set for Diary must not show up here.
        EXPECT_FALSE(modules.HasPassword(Passwords));
    }
}

// Digests are taken over the code page's bytes, where a missing character would count as '?': such a password
// cannot be set, and checking one never opens what other characters locked.
TEST(ModulePasswordsTest, APasswordTheCodePageCannotHoldNeitherLocksNorOpens)
{
    // The code page is a process-wide setting. The guard is created before the first change, so
    // WINDOWS-1252 comes back even if the test is left early.
    const auto restore = qScopeGuard([] { TAnsiCodePage::SetName(QStringLiteral("WINDOWS-1252")); });
    const QString chinese = QString::fromUtf8("密码");
    TKdModulePasswords modules(nullptr, QStringLiteral("C_P7"), QStringLiteral("file"));

    TAnsiCodePage::SetName(QStringLiteral("WINDOWS-1252"));
    try {
        modules.ChangePassword(Diary, chinese);
        // Reached only when ChangePassword does not throw; the handler below then checks that the
        // error names the code page.
        ADD_FAILURE() << "a password the code page cannot hold was set";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("WINDOWS-1252"))) << e.what();
    }
    // The refused change must leave the module as it was, without a password.
    EXPECT_FALSE(modules.HasPassword(Diary));
    // Two question marks are what a lossy conversion would make of the two Chinese characters.
    // With that text as the real password, accepting the Chinese one would show that the loss went
    // unnoticed.
    modules.ChangePassword(Diary, QStringLiteral("??"));
    EXPECT_TRUE(modules.IsValidPassword(Diary, QStringLiteral("??")));
    EXPECT_FALSE(modules.IsValidPassword(Diary, chinese));

    TAnsiCodePage::SetName(QStringLiteral("GBK"));
    modules.ChangePassword(Diary, chinese);
    // GBK holds both Chinese texts, so they differ as bytes; neither the question marks nor
    // another text of the same length opens the module.
    for (const auto& [typed, accepted] : std::vector<std::pair<QString, bool>>{
             {chinese, true}, {QStringLiteral("??"), false}, {QString::fromUtf8("你好"), false}})
        EXPECT_EQ(modules.IsValidPassword(Diary, typed), accepted) << typed.toStdString();

    // Back under a code page without those characters the same text no longer opens, nor unlocks.
    TAnsiCodePage::SetName(QStringLiteral("WINDOWS-1252"));
    EXPECT_FALSE(modules.IsValidPassword(Diary, chinese));
    // Recording a login the code page cannot hold does not throw here; it simply fails to unlock.
    modules.SetLastLoginPassword(Diary, chinese);
    EXPECT_TRUE(modules.NeedsLogIn(Diary));
}

// Both stores are process-wide and were given the fixture's connection, so they are freed before
// the base fixture is torn down.
class CurrentFileModulePasswordsTest : public TSecretsFileTest {
protected:
    void TearDown() override
    {
        TKdModulePasswords3X::FreeSole();
        TKdSerializedPasswordsManager::FreeSole();
        TSecretsFileTest::TearDown();
    }
};

TEST_F(CurrentFileModulePasswordsTest, ModulesLockAgainWhenTheFileIsReopened)
{
    TKdModulePasswords3X& modules = *TKdModulePasswords3X::Sole();
    modules.DBFileOpened(FConn, QStringLiteral("file password"));
    modules.ChangePassword(Diary, QStringLiteral("diary"));
    // An empty text means no password, which is why Notes needs no login after the reopening while
    // Diary does.
    modules.ChangePassword(Notes, QString());
    // DBFileClosing empties the set, so a change not saved by then would be gone when the file is
    // opened again.
    modules.Save();
    modules.SetLastLoginPassword(Diary, QStringLiteral("diary"));
    EXPECT_FALSE(modules.NeedsLogIn(Diary));

    modules.DBFileClosing();
    EXPECT_EQ(modules.Conn(), nullptr);
    EXPECT_FALSE(modules.HasPassword(Diary));

    modules.DBFileOpened(FConn, QStringLiteral("file password"));
    EXPECT_TRUE(modules.NeedsLogIn(Diary));
    EXPECT_FALSE(modules.NeedsLogIn(Notes));
    EXPECT_TRUE(modules.IsValidPassword(Diary, QStringLiteral("diary")));
    modules.DBFileClosing();

    // Under another file password the store does not read: it refuses to be saved over, every module stays
    // locked, no password opens one, and the user is told.
    QWidget mainForm;
    // The main form is a local widget. The guard is declared after it and therefore runs first, so
    // the application never keeps a pointer to a destroyed form.
    Application::SetMainForm(&mainForm);
    const auto noMainForm = qScopeGuard([] { Application::SetMainForm(nullptr); });
    QString shown;
    // Armed before DBFileOpened, because the message box is raised and closed within that call.
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
            shown = box->text();
            box->accept();
        }
    });
    modules.DBFileOpened(FConn, QStringLiteral("another"));
    EXPECT_EQ(shown, TKdRSStore::Sole().Get(QStringLiteral("ModulePasswordsUnreadable")));
    EXPECT_EQ(modules.State(), TSerializedPasswordsState::spsOtherPassword);
    // Throwing here keeps a set that could not be read from being replaced by the empty one in
    // memory.
    EXPECT_THROW(modules.Save(), EKdSerializedPasswordsError);
    for (TKdModuleKind module : {Diary, Notes, Passwords}) {
        // The empty text would do for a module without a password, as for Notes under the right
        // key. Here it is not known which modules have one, so even that is refused.
        modules.SetLastLoginPassword(module, QString());
        EXPECT_TRUE(modules.NeedsLogIn(module));
        EXPECT_FALSE(modules.IsValidPassword(module, QString()));
    }
    EXPECT_FALSE(modules.IsValidPassword(Diary, QStringLiteral("diary")));
    modules.DBFileClosing();
    modules.DBFileOpened(FConn, QStringLiteral("file password"));
    EXPECT_TRUE(modules.NeedsLogIn(Diary));
}

TEST_F(CurrentFileModulePasswordsTest, TheManagersSetsFollowTheFilePassword)
{
    TKdSerializedPasswordsManager& manager = *TKdSerializedPasswordsManager::Sole();
    EXPECT_THROW(manager.GetPasswordSerializedPasswords(), EKdSerializedPasswordsError);

    manager.DBFileOpened(FConn, QStringLiteral("old"));
    // The position in this list is part of the test: entry i must belong to field C_P(i+1), so the
    // first is C_P1 and the seventh, the module passwords, is C_P7. Functions are kept instead of
    // references, so each use asks the manager again after a reopening.
    const std::vector<std::function<TKdSerializedPasswords&()>> sets = {
        [&]() -> TKdSerializedPasswords& { return manager.GetPasswordSerializedPasswords(); },
        [&]() -> TKdSerializedPasswords& { return manager.GetSoftRegSerializedRegCodes(); },
        [&]() -> TKdSerializedPasswords& { return manager.GetEmailAccountSerializedIncomingPasswords(); },
        [&]() -> TKdSerializedPasswords& { return manager.GetEmailAccountSerializedOutgoingPasswords(); },
        [&]() -> TKdSerializedPasswords& { return manager.GetFTPAccountSerializedPasswords(); },
        [&]() -> TKdSerializedPasswords& { return manager.GetFavoriteURLSerializedPasswords(); },
        [&]() -> TKdSerializedPasswords& { return manager.GetModulePasswords(); },
    };
    for (size_t i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(sets[i]().SerializedPasswordsFieldName(), QStringLiteral("C_P%1").arg(i + 1));
        sets[i]().SetPassword(1, QStringLiteral("secret %1").arg(i));
    }
    // The module set has index 6, an even one, so this password ends up saved under the new key.
    manager.GetModulePasswords().ChangePassword(Passwords, QStringLiteral("vault"));
    // The odd sets are saved under the old key; the others carry the new one from the change on.
    for (size_t i = 1; i < sets.size(); i += 2)
        sets[i]().Save();
    // Sets 1, 3 and 5 are already in the file under "old", and the change does not rewrite them.
    // The even ones are saved only afterwards and so carry "new".
    manager.DBFilePasswordChanged(QStringLiteral("new"));
    for (size_t i = 0; i < sets.size(); i += 2)
        sets[i]().Save();
    manager.DBFileClosing();

    for (const QString& key : {QStringLiteral("new"), QStringLiteral("old")}) {
        SCOPED_TRACE(key.toStdString());
        manager.DBFileOpened(FConn, key);
        for (size_t i = 0; i < sets.size(); ++i) {
            // True when the set was saved under the key now in use: index 2 with "new" gives true
            // == true, index 3 with "old" gives false == false, and index 2 with "old" gives true
            // == false, so that set is unreadable.
            const bool underKey = (i % 2 == 0) == (key == QStringLiteral("new"));
            // An unreadable set answers with an empty password and does not throw; only its state
            // tells this from an entry that was never stored.
            EXPECT_EQ(sets[i]().GetPassword(1), underKey ? QStringLiteral("secret %1").arg(i) : QString()) << i;
            EXPECT_EQ(sets[i]().State(),
                      underKey ? TSerializedPasswordsState::spsLoaded : TSerializedPasswordsState::spsOtherPassword)
                << i;
        }
        EXPECT_EQ(manager.GetModulePasswords().IsValidPassword(Passwords, QStringLiteral("vault")),
                  key == QStringLiteral("new"));
        manager.DBFileClosing();
    }
}

}  // namespace
