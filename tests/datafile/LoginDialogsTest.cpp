#include "FileMgrFixture.h"

#include "ChangePasswordForm.h"
#include "FileOptions.h"
#include "Options.h"
#include "GeneralFileOptions.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <gtest/gtest.h>

namespace {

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
        SetFileOptionsObjectFactory({});
        FileMgrTest::TearDown();
    }
    // Runs the dialog with the typed passwords in turn; what it said, and whether it ended with OK.
    template <class F>
    bool Run(const QStringList& ATyped, F&& AExecute)
    {
        Passwords = ATyped;
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        return AExecute();
    }
    QString FFile;
};

}  // namespace

TEST_F(LoginDialogsTest, TheRememberBoxShowsOnlyWhenAllowedAndAClearBoxForgets)
{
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
    EXPECT_TRUE(Run({"wrong", "right"}, [] { return TLoginForm::ExecuteForReLogin(nullptr); }));
    EXPECT_EQ(Shown, (QStringList{"password asked", "message: The password is invalid. Please re-enter it."}));
    Shown.clear();
    EXPECT_FALSE(Run({"RIGHT"}, [] { return TLoginForm::ExecuteForReLogin(nullptr); })) << "letter case counts";
}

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
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            auto* form = static_cast<TChangePasswordForm*>(AWindow);
            form->OldPasswordEdit()->setText(QString::fromLatin1(c.Old));
            form->NewPasswordEdit()->setText(QString::fromLatin1(c.New));
            form->ConfirmEdit()->setText(QString::fromLatin1(c.Confirm));
            if (!c.Accepted)
                TestSupport::OnNextModal([&](QWidget* ABox) {
                    message = static_cast<QMessageBox*>(ABox)->text();
                    static_cast<QMessageBox*>(ABox)->accept();
                });
            form->OkButton()->click();
            if (form->isVisible())
                form->SetModalResult(mrCancel);
        });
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
    const auto stored = [] {
        TGlobalGeneralFileOptionsBase* general = TGlobalFileOptions::Sole().GeneralFileOptionsObj();
        return general && general->IsPureFirebirdFile();
    };
    {
        TChangePasswordForm form(nullptr, QStringLiteral("right"));
        EXPECT_FALSE(form.IsPureFirebirdFilePanel()->isHidden());
        form.IsPureFirebirdFileBox()->click();
        EXPECT_TRUE(stored()) << "the click takes effect whatever closes the dialog";
        form.IsPureFirebirdFileBox()->click();
        EXPECT_FALSE(stored());
    }
    TestSupport::WriteFile(FProgram + QStringLiteral("NetworkEdition.ini"), {});
    TChangePasswordForm network(nullptr, QStringLiteral("right"));
    EXPECT_TRUE(network.IsPureFirebirdFilePanel()->isHidden());
    EXPECT_TRUE(stored());
}
