// The user dialogs offscreen over a file on the loopback server: the user editor's input rules and saves, the
// password dialog, and the user manager's list, commands and connection text.

#include "ServerUsersFixture.h"

#include "ChangeUserPasswordForm.h"
#include "EditUserForm.h"
#include "Options.h"
#include "TestSupport.h"
#include "User.h"
#include "UserManager.h"
#include "UserManagerForm.h"
#include "qxFileUtils.h"
#include "qxIniFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest/QTest>

namespace {

using namespace ServerUsersTest;

// Drives the dialogs by their controls without running them modally: a test fills the fields,
// clicks a button and looks at ModalResult, at the message boxes shown and at what reached the
// file and the server. Where a box is expected, a TBoxes must be alive before the click that
// raises it, since it answers the box and keeps its text. Its texts pile up in order, so a test
// finds a later message at a later index.
class UserDialogsTest : public ServerUsersFixture {
protected:
    // The bits of the checked rights items.
    static quint32 CheckedBits(const QListWidget* AList)
    {
        // Each item carries its right as a bit mask in its user data, so the checked items are
        // simply joined with OR.
        quint32 bits = 0;
        for (int i = 0; i < AList->count(); ++i)
            if (AList->item(i)->checkState() == Qt::Checked)
                bits |= AList->item(i)->data(Qt::UserRole).toUInt();
        return bits;
    }
    // Answers message boxes (Yes, or OK) and records their texts while it lives.
    struct TBoxes {
        // Declared before the answerer, whose lambda writes to it, so it is also destroyed after
        // it. The lambda holds a pointer to this object, so a TBoxes must stay where it was made.
        QStringList Shown;
        TestSupport::TModalAnswerer Answerer{[this](QWidget* AWindow) {
            if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                Shown << box->text();
                // button() gives null when the box has no Yes; such a box is a plain message and
                // is accepted.
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            }
        }};
    };
};

}  // namespace

TEST_F(UserDialogsTest, TheUserEditorTakesOnlyServerNamesAndTheRightsOfTheChosenKind)
{
    // InvalidID as the key opens the editor for a new user, hence EditMode is false.
    TEditUserForm form(nullptr, TqxUtils::InvalidID, true);
    EXPECT_FALSE(form.EditMode());
    // The space is dropped and the letters are raised, so "al ice" arrives as ALICE.
    QTest::keyClicks(form.UsernameEdit(), QStringLiteral("al ice"));
    // The two bytes are the UTF-8 form of one accented letter. The field must swallow it, which
    // leaves the text as it was.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
    QApplication::sendEvent(form.UsernameEdit(), &accented);
    EXPECT_EQ(form.UsernameEdit()->text(), QStringLiteral("ALICE"));
    EXPECT_FALSE(form.OkButton()->isEnabled());
    form.PasswordEdit()->setText(QStringLiteral("pw"));
    // Differs from the password only in case, so the two fields must be compared case-sensitively.
    form.ConfirmEdit()->setText(QStringLiteral("pW"));
    EXPECT_FALSE(form.OkButton()->isEnabled());
    form.ConfirmEdit()->setText(QStringLiteral("pw"));
    EXPECT_TRUE(form.OkButton()->isEnabled());

    struct TKind {
        QRadioButton* Button;
        quint32 Defaults;
        int Items;  // the item of other users' data only for super users
    };
    for (const TKind& kind :
         {TKind{form.SuperAccessButton(), 14335, 12}, TKind{form.StandardAccessButton(), 12583, 11}}) {
        // Unchecking an item first shows that choosing a kind puts the default rights back.
        form.RightsList()->item(0)->setCheckState(Qt::Unchecked);
        kind.Button->click();
        EXPECT_EQ(form.RightsList()->count(), kind.Items);
        // The OR supplies the two lowest bits, so the list need not show them. For the standard
        // kind the items must yield the rest: 12583 - 3 = 12580.
        EXPECT_EQ(CheckedBits(form.RightsList()) | 3u, kind.Defaults);
    }
}

// What the editor saves, and what it refuses: a duplicate name, and a change of a connected user's state.
TEST_F(UserDialogsTest, TheUserEditorSavesThroughTheUserManagerAndRefusesWhatCannotBe)
{
    // Lives through the whole test, so its texts are counted across all the dialogs below. The
    // first save must raise no box, or the duplicate name message would not be at index 0.
    TBoxes boxes;
    {
        TEditUserForm form(nullptr, TqxUtils::InvalidID, true);
        form.UsernameEdit()->setText(Alice);
        form.PasswordEdit()->setText(QStringLiteral("pw-a"));
        form.ConfirmEdit()->setText(QStringLiteral("pw-a"));
        // The spaces around the text are there to be trimmed: the saved department is compared
        // without them.
        form.DepartmentEdit()->setText(QStringLiteral(" Sales "));
        form.ReadOnlyBox()->setChecked(true);
        form.RightsList()->item(0)->setCheckState(Qt::Unchecked);  // public data
        form.OkButton()->click();
        // Stops here on failure, as the key read next would mean nothing, and prints the boxes
        // that tell why.
        ASSERT_EQ(form.ModalResult(), mrOk) << boxes.Shown.join('\n').toStdString();
        const TDomainPtr<TUser> user = TDomainObject::Create<TUser>(form.UserID());
        EXPECT_EQ(user->Department(), QStringLiteral("Sales"));
        // The standard defaults 12583 less 4 and 2, the bits taken away by the unchecked item and
        // the read-only box, which makes 12577.
        EXPECT_EQ(user->Rights(), 12583u - 4u - 2u);
        EXPECT_TRUE(HasAccount(Accounts(), Alice));
    }
    {
        TEditUserForm again(nullptr, TqxUtils::InvalidID, true);
        again.UsernameEdit()->setText(Alice);
        again.PasswordEdit()->setText(QStringLiteral("x"));
        again.ConfirmEdit()->setText(QStringLiteral("x"));
        again.OkButton()->click();
        EXPECT_NE(again.ModalResult(), mrOk);
        // value() gives an empty string when no box was shown, so a missing message fails the
        // comparison and does not crash.
        EXPECT_EQ(boxes.Shown.value(0), QStringLiteral("Name cannot be duplicated!"));
    }

    // Connected, Alice may get a new full name but keeps her state.
    TqxFIBConnection aliceConn;
    // A real login that stays open to the end of the test, so the server counts Alice as connected
    // while the editor tries to change her.
    aliceConn.Open(FServer->Host() + QLatin1Char(':') + FPath, Alice, QStringLiteral("pw-a"));
    const int alice = TUserGateway::GetUserIDByName(Alice);
    {
        TEditUserForm form(nullptr, alice, true);
        EXPECT_TRUE(form.EditMode());
        // isHidden() tells that the field itself was hidden; isVisible() would be false for every
        // control here, as the form is never shown.
        EXPECT_TRUE(form.PasswordEdit()->isHidden());
        // The refused attempt leaves the form usable, so the same form is corrected and accepted
        // below.
        form.ActiveBox()->setChecked(false);
        form.OkButton()->click();
        EXPECT_NE(form.ModalResult(), mrOk);
        EXPECT_EQ(boxes.Shown.value(1),
                  QStringLiteral("The user has connected to the server. It cannot be modified or deleted."));
        // Puts the state back, so that the full name is the only change left to save.
        form.ActiveBox()->setChecked(true);
        form.FullNameEdit()->setText(QStringLiteral("Alice Smith"));
        form.OkButton()->click();
        EXPECT_EQ(form.ModalResult(), mrOk);
    }
    EXPECT_EQ(TUserManager::GetUser(alice).FullName, QStringLiteral("Alice Smith"));

    // The administrator changes only its names, department and job title.
    TEditUserForm sysdba(nullptr, 1, true);
    for (QWidget* control :
         std::initializer_list<QWidget*>{sysdba.StandardAccessButton(), sysdba.SuperAccessButton(), sysdba.ActiveBox(),
                                         sysdba.ReadOnlyBox(), sysdba.RightsList()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(sysdba.FullNameEdit()->isEnabled());
    EXPECT_TRUE(sysdba.UsernameEdit()->isReadOnly());
}

TEST_F(UserDialogsTest, ThePasswordDialogSetsTheNewPassword)
{
    TUserManager::AddUser(Bob, QString(), QStringLiteral("old"), true, false);
    TChangeUserPasswordForm form(nullptr, Bob);
    form.PasswordEdit()->setText(QStringLiteral("new"));
    form.ConfirmEdit()->setText(QStringLiteral("nex"));
    // A confirmation that does not match keeps the button disabled.
    EXPECT_FALSE(form.OkButton()->isEnabled());
    form.ConfirmEdit()->setText(QStringLiteral("new"));
    form.OkButton()->click();
    EXPECT_EQ(form.ModalResult(), mrOk);
    // Judged by logging in, both ways: the old password must fail as well as the new one work.
    EXPECT_FALSE(CanRead(Bob, QStringLiteral("old"), QStringLiteral("V_User")));
    EXPECT_TRUE(CanRead(Bob, QStringLiteral("new"), QStringLiteral("V_User")));
}

// The list with each user's state, the commands a selection allows, the connection text without the password, and
// deletion: refused for a connected user, asked for another.
TEST_F(UserDialogsTest, TheUserManagerListsTheUsersAndDeletesOnlyWhatItMay)
{
    const int alice = TUserManager::AddUser(Alice, QStringLiteral("Alice"), QStringLiteral("pw-a"), true, false);
    TUserManager::AddUser(Bob, QStringLiteral("Bob"), QStringLiteral("pw-b"), true, false);
    TqxFIBConnection aliceConn;
    // Alice connects before the form is built, since the list is checked without refreshing it.
    aliceConn.Open(FServer->Host() + QLatin1Char(':') + FPath, Alice, QStringLiteral("pw-a"));
    TUserManagerForm form;
    QTableWidget* list = form.UsersList();
    // The administrator, Alice and Bob, in that order. The check has to stop the test, as item()
    // gives null for a row that is not there.
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->item(1, 0)->text(), Alice);
    EXPECT_EQ(list->item(1, 3)->text(), TqxUtils::BoolToLocalYesNoStr(true));
    EXPECT_EQ(list->item(2, 3)->text(), TqxUtils::BoolToLocalYesNoStr(false));
    // Nothing is selected yet, so there is no user to edit or to describe.
    EXPECT_FALSE(form.EditAction()->isEnabled());
    EXPECT_TRUE(form.InfoForConnectToServer().isEmpty());

    // Row 0 is the administrator, who cannot be deleted.
    list->selectRow(0);
    EXPECT_FALSE(form.DeleteAction()->isEnabled());
    list->selectRow(1);
    EXPECT_EQ(form.SelectedKey(), alice);
    // Enabled although Alice is connected: the command refuses her only when it is triggered,
    // further down.
    EXPECT_TRUE(form.DeleteAction()->isEnabled());
    const QStringList lines = form.InfoForConnectToServer().split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("Connect to Server:"));
    EXPECT_EQ(lines[2], QStringLiteral("Server ID: ") + TTwOptions::Sole().ID());
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Server: ")));
    // The port is followed by " or ", so the line must offer a further way to reach the server.
    EXPECT_TRUE(lines[3].contains(QStringLiteral("/%1 or ").arg(FServer->Port()))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("Database file: ") + FPath);
    EXPECT_EQ(lines[5], QStringLiteral("Username: ") + Alice);
    // Six asterisks for a password of four characters, so the mask does not give away its length.
    EXPECT_EQ(lines[6], QStringLiteral("Password: ******"));
    form.CopyToClipboardAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), form.InfoForConnectToServer());

    TBoxes boxes;
    form.DeleteAction()->trigger();
    // The whole list is compared, which shows that a connected user is refused at once, without
    // the question whether to delete.
    EXPECT_EQ(boxes.Shown,
              QStringList{QStringLiteral("The user has connected to the server. It cannot be modified or deleted.")});
    EXPECT_EQ(list->rowCount(), 3);
    // Bob is not connected, so the question comes, and the answerer clicks Yes.
    list->selectRow(2);
    form.DeleteAction()->trigger();
    EXPECT_EQ(boxes.Shown.value(1), QStringLiteral("Are you sure you want to delete '%1'?").arg(Bob));
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(RowCount(Bob), 0);
    // The administrator and Alice remain.
    EXPECT_EQ(TUserManager::GetUsers().size(), 2);
}

// The administrator is asked for a new password only while this computer's server still has its factory one:
// judged by the password the administrator's login took, whatever the shared options hold (or do not).
TEST_F(UserDialogsTest, TheUserManagerAsksForANewAdministratorPasswordOnlyWhileTheServerHasTheFactoryOne)
{
    // Switched on for all the cases, so that the password alone decides whether the question
    // comes.
    TOptions::Sole().SetChangeSYSDBAPasswordPrompt(true);
    struct TCase {
        const char* Name;
        bool SharedOptionsHoldThePassword;
        QString FactoryPassword;
        bool Asked;
    };
    // The last case makes the server's real password the factory one, which gives a login with the
    // factory password without changing the server.
    const TCase cases[] = {
        {"the shared options hold no administrator password", false, QStringLiteral("masterkey"), false},
        {"they hold the server's own one", true, QStringLiteral("masterkey"), false},
        {"the server's one is the factory password", true, FServer->AdminPassword(), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTwOptions::Sole().SetDefaultSYSDBAPassword(c.FactoryPassword);
        // When no password is to be held, the entry itself is deleted from the options file, since
        // an earlier run may have left one there.
        if (c.SharedOptionsHoldThePassword)
            TTwOptions::Sole().SetSYSDBAPassword(FServer->AdminPassword());
        else
            TqxIniFile(TFileUtils::GetTarvinSoftwareOptionsFile(), TIniMode::tiomWriteThrough)
                .DeleteKey(QStringLiteral("General"), QStringLiteral("SDP"));
        EXPECT_EQ(TUserManagerForm::LoggedInWithFactoryPassword(), c.Asked);
        int shown = 0;
        // Counts each modal window and closes it unanswered, so no password is changed. Declared
        // before the form, it outlives it.
        const TestSupport::TModalAnswerer answerer([&shown](QWidget* AWindow) {
            ++shown;
            AWindow->close();
        });
        TUserManagerForm form;
        form.show();
        // The form posts itself the question: it is asked once the posted events have run.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown > 0, c.Asked);
    }
}
