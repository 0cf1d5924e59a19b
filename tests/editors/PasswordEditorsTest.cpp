// The note editor and the editors of the credential records on a data file: each opens a new record in its first
// box and stores what is typed, the remembered hide choice shared between them, the coupled boxes of an e-mail
// account, port boxes, the link buttons, and the authentication list kept across a language switch.

#include "EditorsTestFixture.h"

#include "DiaryNote.h"
#include "EditNoteForm.h"
#include "EditPasswordForms.h"
#include "EditorsRegistration.h"
#include "GeneralFileOptions.h"
#include "PasswordRecords.h"
#include "qxDBColorImageComboBox.h"
#include "qxDBPasswordEdit.h"
#include "qxDBRichViewEdit.h"
#include "qxShellUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace {

// Opens the note and credential editors on a fresh data file, works them with simulated keys and
// clicks, and compares the result with the stored columns, the file options or the links handed to
// the desktop. Open creates and shows an editor, Type replaces the text of a box, Save triggers
// the save and returns what a message box said, and Stored reads the column past the domain
// objects. Opened forms are kept in a list so that TearDown can delete them while the data file is
// still open.
class PasswordEditorsTest : public EditorsTest::EditorsFixture {
protected:
    void SetUp() override
    {
        EditorsFixture::SetUp();
        RegisterEditors();
    }
    void TearDown() override
    {
        // A form that has already deleted itself left a null pointer here, and deleting null does
        // nothing. The forms go before the base closes the data file.
        for (const QPointer<TEditInfoBaseForm>& form : std::as_const(FForms))
            delete form.data();
        EditorsFixture::TearDown();
    }

    // Finds the editor class registered for the record class, opens it on a new record for
    // InvalidID or on the stored one otherwise, and returns it as the form type the test asks for.
    template <class T>
    T& Open(TDomainClass AClass, int AInfoID)
    {
        TEditInfoFormClass formClass = TEditInfoBaseForm::GetEditInfoFormClass(AClass);
        EXPECT_NE(formClass, nullptr);
        TEditInfoBaseForm* form = AInfoID == TqxUtils::InvalidID
                                      ? TEditInfoBaseForm::CreateForNew(formClass, nullptr, {}, TqxUtils::InvalidID)
                                      : TEditInfoBaseForm::CreateForEdit(formClass, nullptr, AInfoID);
        // Listed before the checks below, so that TearDown also deletes a form that fails them.
        FForms.append(form);
        form->show();
        QApplication::processEvents();  // the initial focus, as a user finds it
        auto* typed = qobject_cast<T*>(form);
        EXPECT_NE(typed, nullptr);
        return *typed;
    }
    // What the save showed (empty when it saved).
    static QString Save(TEditInfoBaseForm& AForm)
    {
        // A message box is closed with accept, or the save would wait in it without end. With
        // several boxes the text of the last one is returned; a window of another kind is left
        // unanswered.
        QString message;
        TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
            if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                message = box->text();
                box->accept();
            }
        });
        AForm.actFileSave->trigger();
        return message;
    }
    static void Type(QLineEdit* ABox, const QString& AText)
    {
        // Selecting the old text makes the first key replace it, as a user typing over a value
        // does.
        ABox->setFocus();
        ABox->selectAll();
        // Typing an empty string would send no key and leave the old text, so Delete removes the
        // selection.
        if (AText.isEmpty())
            QTest::keyClick(ABox, Qt::Key_Delete);
        else
            QTest::keyClicks(ABox, AText);
    }
    // A stored column of a record, NULL as an invalid value.
    static QVariant Stored(const QString& ATable, const QString& AColumn, int AID)
    {
        // The names go into the SQL as they are, so pass only literal names. "C_Title", "T_Note"
        // and 7 give SELECT C_Title FROM T_Note WHERE C_ID = 7. The row must exist, as the first
        // record is read without a check.
        const auto reader = File().Conn()->ExecuteReader(
            QStringLiteral("SELECT %1 FROM %2 WHERE C_ID = %3").arg(AColumn, ATable).arg(AID));
        const TqxField& field = reader->Fields()[0];
        return field.IsNull() ? QVariant() : field.Value();
    }
    static bool Masked(TqxDBPasswordEdit* AEdit) { return AEdit->Edit()->echoMode() == QLineEdit::Password; }
    static TGeneralFileOptions& FileOptions() { return *TGeneralFileOptions::Current(); }

    QList<QPointer<TEditInfoBaseForm>> FForms;
};

TEST_F(PasswordEditorsTest, EachEditorOpensANewRecordInItsFirstBoxAndStoresWhatIsTyped)
{
    struct TCase {
        const char* Name;
        TDomainClass Class;
        QString Table;
        const char* FirstBox;
        QString Column;
    };
    // The box is named by its object name and the column by its name in the table, so renaming
    // either breaks its case here.
    const std::vector<TCase> cases = {
        {"password", TPassword::ClassType(), "T_Password", "edtTitle", "C_Title"},
        {"registration code", TSoftRegCode::ClassType(), "T_SoftRegCode", "edtSoftwareName", "C_SoftwareName"},
        {"e-mail account", TEmailAccount::ClassType(), "T_EmailAccount", "edtEmailAddress", "C_EmailAddress"},
        {"FTP account", TFTPAccount::ClassType(), "T_FTPAccount", "edtName", "C_Name"},
        {"favourite URL", TFavoriteURL::ClassType(), "T_FavoriteURL", "edtURL", "C_URL"},
        {"note", TNote::ClassType(), "T_Note", "edtTitle", "C_Title"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditInfoBaseForm& form = Open<TEditInfoBaseForm>(c.Class, TqxUtils::InvalidID);
        auto* first = form.findChild<QLineEdit*>(QLatin1String(c.FirstBox));
        ASSERT_NE(first, nullptr);
        // Checked before Type, which would move the focus itself.
        EXPECT_EQ(form.focusWidget(), first);
        Type(first, QStringLiteral("Mine"));
        EXPECT_EQ(Save(form), QString());
        // The key is asked from the form after the save and leads to the row just written.
        EXPECT_EQ(Stored(c.Table, c.Column, form.InfoID()).toString(), "Mine");
        // Only checked where the editor has pages. The two common pages come last, after the
        // editor's own: with four pages they are at index 2 and 3.
        if (auto* pages = form.findChild<QTabWidget*>(QStringLiteral("pcMain"))) {
            EXPECT_EQ(pages->tabText(pages->count() - 2), "All Fields");
            EXPECT_EQ(pages->tabText(pages->count() - 1), "Comment");
        }
        ASSERT_TRUE(
            form.grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/editor-%1.png").arg(form.objectName())));
        form.actFileClose->trigger();
    }
}

TEST_F(PasswordEditorsTest, ANoteWithATitleOpensInItsBody)
{
    // The counterpart to the new note above, which starts in its title: here the title is filled,
    // so the focus belongs in the text.
    TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
    note->SetTitle(QStringLiteral("Shopping"));
    note->Save();
    TEditNoteForm& form = Open<TEditNoteForm>(TNote::ClassType(), note->Key());
    QWidget* body = form.edtContent;
    // The focus may sit in a child of the rich text editor. isAncestorOf is false for the widget
    // itself, hence the second half.
    EXPECT_TRUE(body->isAncestorOf(form.focusWidget()) || form.focusWidget() == body);
    EXPECT_TRUE(form.actSpellCheck->isVisible());
    EXPECT_FALSE(form.edtContent->ReadOnly());
}

TEST_F(PasswordEditorsTest, TheHideChoiceIsSharedAndRemembered)
{
    // The steps below count on this start: hidden, then shown by the password editor, hidden by
    // the FTP editor, and shown again by it.
    ASSERT_TRUE(FileOptions().HidePasswordInEdit()) << "hidden by default";
    TDomainPtr<TFTPAccount> ftp = TDomainObject::Create<TFTPAccount>();
    ftp->SetName(QStringLiteral("Mirror"));
    ftp->SetPassword(QStringLiteral("s3cret"));
    ftp->Save();

    // Opened on a new record, it still takes its hide box from the file options; its click writes
    // the choice back there at once.
    TEditPasswordForm& password = Open<TEditPasswordForm>(TPassword::ClassType(), TqxUtils::InvalidID);
    EXPECT_TRUE(password.cbHidePassword->isChecked());
    EXPECT_TRUE(Masked(password.edtPassword));
    password.cbHidePassword->click();
    EXPECT_FALSE(Masked(password.edtPassword));
    EXPECT_FALSE(FileOptions().HidePasswordInEdit());

    // Opened after the click, so it has to start with the password shown, although its own box was
    // not touched.
    TEditFTPAccountForm& account = Open<TEditFTPAccountForm>(TFTPAccount::ClassType(), ftp->Key());
    EXPECT_FALSE(account.cbHidePassword->isChecked());
    EXPECT_FALSE(Masked(account.edtPassword));
    EXPECT_EQ(account.edtPassword->Text(), "s3cret");
    account.cbHidePassword->click();
    EXPECT_TRUE(Masked(account.edtPassword));

    // A pooled editor loaded again follows a choice made meanwhile elsewhere.
    password.EditInfo(TqxUtils::InvalidID);
    password.NewInfo(TqxUtils::InvalidID, {});
    EXPECT_TRUE(password.cbHidePassword->isChecked());
    EXPECT_TRUE(Masked(password.edtPassword));

    // Stored in the user's row of the file.
    account.cbHidePassword->click();
    // The last click left the choice at shown. That differs from the default, so reading false
    // back proves that it was stored and not just defaulted.
    TFileOptions::Sole().Save();
    // Built from the stored options instead of the current object, which would show the choice
    // even without a save.
    TGeneralFileOptions reread(TFileOptions::Sole().GeneralFileOptions());
    EXPECT_FALSE(reread.HidePasswordInEdit());
}

TEST_F(PasswordEditorsTest, TheEmailAccountsHideBoxesMoveTogether)
{
    TEditEmailAccountForm& form = Open<TEditEmailAccountForm>(TEmailAccount::ClassType(), TqxUtils::InvalidID);
    // Each box is clicked once, so both directions of the coupling are tested, and the second
    // click undoes the first.
    for (QCheckBox* clicked : {form.cbHideOutgoingPassword, form.cbHideIncomingPassword}) {
        SCOPED_TRACE(clicked->objectName().toStdString());
        // Read anew for each click. Starting hidden, the first click takes both boxes, both edits
        // and the option to shown, the second takes them back to hidden.
        const bool before = clicked->isChecked();
        clicked->click();
        EXPECT_EQ(form.cbHideIncomingPassword->isChecked(), !before);
        EXPECT_EQ(form.cbHideOutgoingPassword->isChecked(), !before);
        EXPECT_EQ(Masked(form.edtIncomingPassword), !before);
        EXPECT_EQ(Masked(form.edtOutgoingPassword), !before);
        EXPECT_EQ(FileOptions().HidePasswordInEdit(), !before);
    }
}

TEST_F(PasswordEditorsTest, PortBoxesTakeNineDigitsAndSayWhatTheyRefuse)
{
    TEditEmailAccountForm& form = Open<TEditEmailAccountForm>(TEmailAccount::ClassType(), TqxUtils::InvalidID);
    form.edtEmailAddress->setText(QStringLiteral("me@example.org"));
    // Type gives the box the focus, which a widget on a hidden page cannot take.
    form.pcMain->setCurrentWidget(form.tsAdvanced);
    EXPECT_EQ(form.edtIncomingPort->text(), "110") << "the record's default";

    // The letter is dropped and the digits around it stay: 99x5 becomes 995, and the tooltip tells
    // why.
    Type(form.edtIncomingPort, QStringLiteral("99x5"));
    EXPECT_EQ(form.edtIncomingPort->text(), "995");
    EXPECT_EQ(QToolTip::text(), TEditPasswordObjectBaseForm::PortRefusedMessage());
    // Eleven digits typed, the first nine kept. Nine digits stay below 2147483647, so the value
    // fits an int.
    Type(form.edtOutgoingPort, QStringLiteral("12345678901"));
    EXPECT_EQ(form.edtOutgoingPort->text(), "123456789");
    EXPECT_EQ(Save(form), QString());
    const QString table = QStringLiteral("T_EmailAccount");
    EXPECT_EQ(Stored(table, QStringLiteral("C_IncomingPort"), form.InfoID()).toInt(), 995);
    EXPECT_EQ(Stored(table, QStringLiteral("C_OutgoingPort"), form.InfoID()).toInt(), 123456789);

    Type(form.edtOutgoingPort, QString());
    EXPECT_EQ(Save(form), QString()) << "an emptied port is no error";
    // An invalid value stands for NULL: the emptied port is stored as no port and not as 0.
    EXPECT_FALSE(Stored(table, QStringLiteral("C_OutgoingPort"), form.InfoID()).isValid());
}

TEST_F(PasswordEditorsTest, LinkButtonsHandTheBoxToTheDesktop)
{
    QList<QUrl> opened;
    // Records the link in place of opening it, and returns true as a desktop that opened it would.
    TShellUtils::SetDesktopOpener([&opened](const QUrl& AUrl) {
        opened << AUrl;
        return true;
    });
    // The opener refers to the local list, so it must be gone before the list is. The guard is
    // declared later and so runs first, also when a check ends the test early.
    const auto restore = qScopeGuard([] { TShellUtils::SetDesktopOpener({}); });
    TEditEmailAccountForm& mail = Open<TEditEmailAccountForm>(TEmailAccount::ClassType(), TqxUtils::InvalidID);
    TEditFavoriteURLForm& url = Open<TEditFavoriteURLForm>(TFavoriteURL::ClassType(), TqxUtils::InvalidID);
    TEditPasswordForm& password = Open<TEditPasswordForm>(TPassword::ClassType(), TqxUtils::InvalidID);
    struct TCase {
        const char* Name;
        QLineEdit* Box;
        QToolButton* Button;
        QString Text;
        QString Opened;  // empty: nothing
    };
    const std::vector<TCase> cases = {
        {"mail address", mail.edtEmailAddress, mail.btnEmailAddress, "me@example.org", "mailto:me@example.org"},
        {"webmail", mail.edtWebmailURL, mail.btnWebmailURL, "https://mail.example.org", "https://mail.example.org"},
        {"favourite", url.edtURL, url.btnURL, "example.org/docs", "http://example.org/docs"},
        {"location", password.edtLocation, password.btnLocation, "https://bank.example", "https://bank.example"},
        {"empty box", password.edtLocation, password.btnLocation, "", ""},
        {"a program is not run unasked", url.edtURL, url.btnURL, "file:///usr/bin/xterm", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Emptied for each case, or a link from the case before would count for this one.
        opened.clear();
        c.Box->setText(c.Text);
        c.Button->click();
        EXPECT_EQ(opened, c.Opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(c.Opened)});
    }
}

TEST_F(PasswordEditorsTest, ALanguageSwitchKeepsTheAuthenticationTypeAndTheUnchangedState)
{
    TDomainPtr<TEmailAccount> account = TDomainObject::Create<TEmailAccount>();
    account->SetEmailAddress(QStringLiteral("me@example.org"));
    // Not the first entry of the list, so a box that falls back to its first entry after the
    // switch is noticed.
    account->SetOutgoingAuthenticationType(TAuthenticationType::atLogin);
    account->Save();
    TEditEmailAccountForm& form = Open<TEditEmailAccountForm>(TEmailAccount::ClassType(), account->Key());
    TqxDBColorImageComboBox* box = form.cbOutgoingAuthenticationType;
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText(), "Require Authentication");
    // Fills the list again in the current language. The entries must be replaced, not added, and
    // the refill must not count as a change of the record.
    form.Localize(true);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->Value().toInt(), int(TAuthenticationType::atLogin));
    EXPECT_FALSE(form.InfoObject()->Modified());

    box->setCurrentIndex(0);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it to have the value written to the record.
    emit box->activated(0);
    EXPECT_EQ(static_cast<TEmailAccount*>(form.InfoObject())->OutgoingAuthenticationType(),
              TAuthenticationType::atNone);
}

}  // namespace
