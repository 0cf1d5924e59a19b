/*
 * Drives the login, re-login, change-password and module-password dialogs on a data file locked
 * with "right", and checks their results, their messages and what stays stored. The dialogs are
 * modal, so the answer has to be installed before the call that opens one: Run feeds a queue of
 * passwords, while OnNextModal hands a window to a handler written in the test. What the
 * queue-driven answers meet is collected in Shown, which tests clear between steps to compare only
 * the latest one. The module tests add a store of module passwords to the same file and reopen it
 * to tell saved state from state in memory.
 */
#include "FileMgrFixture.h"

#include "ChangePasswordForm.h"
#include "FileOptions.h"
#include "KdModulePasswords.h"
#include "Options.h"
#include "GeneralFileOptions.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The password is registered with TFaultyDBFile under the bare file name, not built into the file,
// so the derived fixture can still connect to the same file directly with an empty password.
class LoginDialogsTest : public FileMgrTest {
protected:
    void SetUp() override
    {
        FileMgrTest::SetUp();
        SetFileOptionsObjectFactory(MakeGeneralFileOptionsObject);
        FFile = MakeFile(FFiles + QStringLiteral("locked.tcfw"));
        TFaultyDBFile::Passwords[QStringLiteral("locked.tcfw")] = QStringLiteral("right");
    }
    void TearDown() override
    {
        // The factory is set through a free function and would outlive this fixture, so an empty
        // one is put back before the base is torn down.
        SetFileOptionsObjectFactory({});
        FileMgrTest::TearDown();
    }
    // Runs the dialog with the typed passwords in turn; what it said, and whether it ended with OK.
    template <class F>
    bool Run(const QStringList& ATyped, F&& AExecute)
    {
        Passwords = ATyped;
        // Being a named local, the answerer lives until AExecute has returned, so it serves the
        // login dialog and also the message boxes that refusals raise on top of it.
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        return AExecute();
    }
    // Fills in the change-password dialog and presses OK; when a refusal is expected, its message (the dialog is
    // cancelled after it).
    static QString SubmitPasswords(TChangePasswordForm* AForm, const char* AOld, const char* ANew, const char* AConfirm,
                                   bool ARefused)
    {
        QString message;
        AForm->OldPasswordEdit()->setText(QString::fromLatin1(AOld));
        AForm->NewPasswordEdit()->setText(QString::fromLatin1(ANew));
        AForm->ConfirmEdit()->setText(QString::fromLatin1(AConfirm));
        // The handler has to be armed before the click, because the click does not return until
        // the refusal box is closed. Without a refusal no box is expected and none is armed.
        if (ARefused)
            TestSupport::OnNextModal([&message](QWidget* ABox) {
                message = static_cast<QMessageBox*>(ABox)->text();
                static_cast<QMessageBox*>(ABox)->accept();
            });
        AForm->OkButton()->click();
        // A refused form stays open and would keep its caller's Execute waiting, so it is
        // cancelled here. An accepted form is already hidden and keeps its OK result.
        if (AForm->isVisible())
            AForm->SetModalResult(mrCancel);
        return message;
    }
    QString FFile;
};

// The open file with a password for the notes module ("notes"), none for the diary.
class ModulePasswordDialogsTest : public LoginDialogsTest {
protected:
    void SetUp() override
    {
        LoginDialogsTest::SetUp();
        {
            // The columns are added over a separate connection that is closed before the manager
            // opens the file. C_P7 is the field the module passwords are kept in, so it must exist
            // by the time they are loaded.
            TqxFIBConnection conn;
            conn.Open(FFile, TestSupport::EmbeddedUser, QString());
            for (const char* sql : {"ALTER TABLE T_GlobalFileOptions ADD C_ModuleOptions BLOB SUB_TYPE BINARY",
                                    "ALTER TABLE T_FileOptions ADD C_P7 BLOB SUB_TYPE BINARY"})
                conn.ExecuteNonQueryInTrans(QString::fromLatin1(sql));
            conn.Close();
        }
        ASSERT_TRUE(Run({"right"}, [this] { return Manager().Open(FFile); }));
        // ChangePassword alters only the set in memory; Save writes it to the file, which is what
        // lets "notes" survive Reopen.
        Modules().ChangePassword(TKdModuleKind::mkNotes, QStringLiteral("notes"));
        Modules().Save();
        // Opening the file has already recorded a password request, which would spoil the tests
        // that expect no dialog at all.
        Shown.clear();
    }
    void TearDown() override
    {
        // A test may end with no file open, hence the null check. The file is closed while the
        // module store still exists, and the store is freed afterwards so that no login reaches
        // the next test.
        if (TKdDBFileBase* file = TKdDBFileBase::Sole(false))
            file->TempClose();
        TKdModulePasswords3X::FreeSole();
        LoginDialogsTest::TearDown();
    }
    static TKdModulePasswords3X& Modules() { return *TKdModulePasswords3X::Sole(); }
    // The stored set as the file holds it: closed and opened again, the logins of this run forgotten.
    void Reopen()
    {
        // Closing drops the loaded set and the recorded logins, so whatever is found after the
        // reopening was read from the file. The file's own password is asked for again, hence the
        // one queued answer.
        TKdDBFileBase::Sole().TempClose();
        ASSERT_TRUE(Run({"right"}, [this] { return Manager().Open(FFile); }));
        Shown.clear();
    }
    // Joins the text of every label at any depth, so a test can look for a sentence without
    // knowing which label carries it.
    static QString Texts(QWidget* AForm)
    {
        QStringList texts;
        for (const QLabel* label : AForm->findChildren<QLabel*>())
            texts << label->text();
        return texts.join('\n');
    }
};

}  // namespace

// The last argument of Execute decides whether the box is offered. The handler reads its
// visibility while the dialog is up, since a child of a hidden window never counts as visible.
TEST_F(LoginDialogsTest, TheRememberBoxShowsOnlyWhenAllowedAndAClearBoxForgets)
{
    // Starts as true so that the check below fails if the handler never runs.
    bool boxShown = true;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* login = static_cast<TLoginForm*>(AWindow);
        boxShown = login->RememberPasswordBox()->isVisible();
        login->SetModalResult(mrCancel);
    });
    QString password;
    EXPECT_FALSE(TLoginForm::Execute(FFile, password, nullptr, {}, {}, nullptr, false));
    EXPECT_FALSE(boxShown);

    const auto remember = [&](bool ARemember) {
        TestSupport::OnNextModal([ARemember](QWidget* AWindow) {
            auto* login = static_cast<TLoginForm*>(AWindow);
            login->RememberPasswordBox()->setChecked(ARemember);
            login->PasswordEdit()->setText(QStringLiteral("right"));
            login->OkButton()->click();
        });
        return TLoginForm::Execute(FFile, password, nullptr, {}, {}, nullptr, true);
    };
    // The order matters: the ticked run stores the password and the option, so the clear run has
    // something to erase. The other way round, the empty result would prove nothing.
    EXPECT_TRUE(remember(true));
    EXPECT_EQ(password, "right");
    EXPECT_EQ(TKdRememberedPasswordManager::GetPasswordForOpenFile(FFile), "right");
    EXPECT_TRUE(TOptions::Sole().RememberFilePassword());
    EXPECT_TRUE(remember(false));
    EXPECT_EQ(TKdRememberedPasswordManager::GetPasswordForOpenFile(FFile), "");
    EXPECT_FALSE(TOptions::Sole().RememberFilePassword());
}

TEST_F(LoginDialogsTest, TheReLoginAcceptsOnlyTheOpenFilesPassword)
{
    ASSERT_TRUE(Run({"right"}, [this] { return Manager().Open(FFile); }));
    Shown.clear();
    // The refusal happens inside one dialog, so Shown holds a single "password asked" followed by
    // one message, and the second entry is then accepted.
    EXPECT_TRUE(Run({"wrong", "right"}, [] { return TLoginForm::ExecuteForReLogin(nullptr); }));
    EXPECT_EQ(Shown, (QStringList{"password asked", "message: The password is invalid. Please re-enter it."}));
    Shown.clear();
    // After "RIGHT" is refused the queue is empty and the dialog is given up, which gives false.
    EXPECT_FALSE(Run({"RIGHT"}, [] { return TLoginForm::ExecuteForReLogin(nullptr); })) << "letter case counts";
}

// The current password is handed to Execute by the caller, and the old-password box is checked
// against it, so no file has to be open.
TEST_F(LoginDialogsTest, TheChangePasswordDialogRefusesAWrongOldPasswordAndAMismatchAndClearsOnEmpty)
{
    const struct {
        const char* Old;
        const char* New;
        const char* Confirm;
        bool Accepted;
        const char* Message;
    } cases[] = {
        {"wrong", "a", "a", false, "The password is invalid. Please re-enter it."},
        {"right", "a", "b", false, "The passwords do not match. Please enter them again."},
        {"right", "new", "new", true, ""},
        {"right", "", "", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.New);
        QString message;
        // Two modal windows are nested here: this handler gets the form, and SubmitPasswords arms
        // another one for the message box that a refusal opens.
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            message = SubmitPasswords(static_cast<TChangePasswordForm*>(AWindow), c.Old, c.New, c.Confirm, !c.Accepted);
        });
        // The marker shows that Execute writes the result in both outcomes: after a refusal it is
        // empty, not "unchanged". An accepted empty password compares equal to that, so only the
        // return value tells clearing the password from cancelling.
        QString newPassword = QStringLiteral("unchanged");
        ASSERT_EQ(TChangePasswordForm::Execute("right", newPassword, nullptr), c.Accepted);
        QCoreApplication::processEvents();
        EXPECT_EQ(newPassword, c.Accepted ? QString::fromLatin1(c.New) : QString());
        if (!c.Accepted) {
            EXPECT_EQ(message, QString::fromLatin1(c.Message));
        }
    }
}

TEST_F(LoginDialogsTest, TheMultipleUsersOptionIsOfferedLocallyAndForcedInTheNetworkInstallation)
{
    ASSERT_TRUE(Run({"right"}, [this] { return Manager().Open(FFile); }));
    // Reads the live options anew at each call; a missing general options object counts as false.
    const auto stored = [] {
        TGlobalGeneralFileOptionsBase* general = TGlobalFileOptions::Sole().GeneralFileOptionsObj();
        return general && general->IsPureFirebirdFile();
    };
    {
        TChangePasswordForm form(nullptr, QStringLiteral("right"));
        // The form is never shown, so isVisible would be false for every child. isHidden tells
        // whether the panel itself was hidden explicitly.
        EXPECT_FALSE(form.IsPureFirebirdFilePanel()->isHidden());
        form.IsPureFirebirdFileBox()->click();
        EXPECT_TRUE(stored()) << "the click takes effect whatever closes the dialog";
        form.IsPureFirebirdFileBox()->click();
        EXPECT_FALSE(stored());
    }
    // The empty file is enough to make this a network installation; its presence counts, not its
    // content.
    TestSupport::WriteFile(FProgram + QStringLiteral("NetworkEdition.ini"), {});
    TChangePasswordForm network(nullptr, QStringLiteral("right"));
    EXPECT_TRUE(network.IsPureFirebirdFilePanel()->isHidden());
    // The option was off after the second click above and nothing has been clicked since, so
    // constructing the dialog in a network installation is what turned it on.
    EXPECT_TRUE(stored());
}

TEST_F(ModulePasswordDialogsTest, TheModuleLoginAcceptsOnlyTheModulesPasswordAndAsksOncePerRun)
{
    EXPECT_TRUE(TLoginModuleForm::Execute(TKdModuleKind::mkDiary, nullptr)) << "a module without a password opens";
    EXPECT_TRUE(Shown.isEmpty()) << "without a dialog";

    QString prompt;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        prompt = Texts(AWindow);
        // The right password is typed before cancelling, to show that correct text alone does not
        // log in.
        AWindow->findChild<QLineEdit*>()->setText(QStringLiteral("notes"));
        static_cast<TLoginForm*>(AWindow)->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(TLoginModuleForm::Execute(TKdModuleKind::mkNotes, nullptr));
    EXPECT_TRUE(prompt.contains("Please enter the password for the Notes module.")) << prompt.toStdString();
    EXPECT_FALSE(Modules().AlreadyLoggedIn(TKdModuleKind::mkNotes)) << "a cancelled login records nothing";

    const QString invalid = QStringLiteral("message: The password is invalid. Please re-enter it.");
    const auto login = [] { return TLoginModuleForm::Execute(TKdModuleKind::mkNotes, nullptr); };
    // Three entries are refused, the empty text and the wrong letter case among them, and the
    // fourth opens the module, so one request and three messages are recorded.
    EXPECT_TRUE(Run({"wrong", "", "NOTES", "notes"}, login));
    EXPECT_EQ(Shown, (QStringList{"password asked", invalid, invalid, invalid}));
    EXPECT_TRUE(Modules().AlreadyLoggedIn(TKdModuleKind::mkNotes));
    Shown.clear();
    EXPECT_TRUE(TLoginModuleForm::Execute(TKdModuleKind::mkNotes, nullptr));
    EXPECT_TRUE(Shown.isEmpty()) << "not asked again in the same run";
}

TEST_F(ModulePasswordDialogsTest, TheModulePasswordDialogRefusesAWrongOldPasswordAndStoresOnlyOnOK)
{
    const struct {
        const char* Name;
        const char* Old;
        const char* New;
        const char* Confirm;
        bool Ok;  // pressed OK at the end, else Cancel
        const char* Message;
        const char* Valid;  // the module's password afterwards, as the file holds it
    } cases[] = {
        {"a wrong old password", "wrong", "a", "a", true, "The password is invalid. Please re-enter it.", "notes"},
        {"no old password", "", "a", "a", true, "The password is invalid. Please re-enter it.", "notes"},
        {"a mismatch", "notes", "a", "b", true, "The passwords do not match. Please enter them again.", "notes"},
        {"cancelled", "notes", "new", "new", false, "", "notes"},
        {"a new password", "notes", "new", "new", true, "", "new"},
        {"cleared", "new", "", "", true, "", ""},
    };
    // The rows share one file and build on each other: "a new password" leaves "new" stored, which
    // is the old password the "cleared" row types. Reordering them breaks the expectations.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QString message, title;
        bool oldBoxEnabled = false, panelHidden = false;
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            auto* form = static_cast<TChangeModulePasswordForm*>(AWindow);
            title = Texts(form);
            oldBoxEnabled = form->OldPasswordEdit()->isEnabled();
            panelHidden = form->IsPureFirebirdFilePanel()->isHidden();
            // SubmitPasswords always presses OK, so the cancelled row fills the boxes itself and
            // leaves early, with message still empty.
            if (!c.Ok) {
                form->NewPasswordEdit()->setText(QString::fromLatin1(c.New));
                form->ConfirmEdit()->setText(QString::fromLatin1(c.Confirm));
                form->SetModalResult(mrCancel);
                return;
            }
            message = SubmitPasswords(form, c.Old, c.New, c.Confirm, *c.Message != 0);
        });
        // A refused row also has Ok set, as OK was pressed, but its message is not empty and the
        // form ends cancelled. Only the last two rows expect true.
        EXPECT_EQ(TChangeModulePasswordForm::Execute(TKdModuleKind::mkNotes, nullptr), c.Ok && !*c.Message);
        QCoreApplication::processEvents();
        EXPECT_EQ(message, QString::fromLatin1(c.Message));
        EXPECT_TRUE(title.contains("Set the password to login to the Notes module.")) << title.toStdString();
        // Holds for every row because each starts with a password stored: "notes" for the first
        // five and "new" for the last.
        EXPECT_TRUE(oldBoxEnabled);
        EXPECT_TRUE(panelHidden) << "no multiple-users option for a module";
        Reopen();
        // For the cleared row Valid is empty: the empty text is accepted while HasPassword is
        // false, so both checks are needed to tell cleared from locked.
        EXPECT_TRUE(Modules().IsValidPassword(TKdModuleKind::mkNotes, QString::fromLatin1(c.Valid)));
        EXPECT_EQ(Modules().HasPassword(TKdModuleKind::mkNotes), *c.Valid != 0);
    }
    // Without a password the old-password box stays greyed and an empty old password is right.
    TChangeModulePasswordForm form(nullptr, TKdModuleKind::mkNotes);
    EXPECT_FALSE(form.OldPasswordEdit()->isEnabled());
}
