// The password generator's rules, its dialog and the password edit's drop-down, with the options hooks.

#include "TestSupport.h"
#include "qxDBPasswordEdit.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxPasswordGenerator.h"
#include "qxPasswordGeneratorForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks the password generator on its own, then its dialog, then the database password edit that
// embeds the same form in a drop-down. The generator tests draw many passwords and compare them
// with the character classes and minimum counts of each case. The dialog tests press real buttons
// and look at the options, the password and the clipboard. The edit tests follow a password from
// the data set into the form and back, while the hooks for loading and storing options are
// replaced by ones that keep them in the test.
TqxPasswordGeneratorOptions Options(int ALength, bool AUpper, bool ALower, bool ADigits, int AMinDigits, bool ASpecial,
                                    bool AExcludeSimilar)
{
    // The record takes lower case before upper case, this helper the other way round. All are
    // bool, so a swapped pair would compile and test the wrong class.
    return {ALength, ALower, AUpper, ADigits, AMinDigits, ASpecial, AExcludeSimilar};
}

// Counts places, not different characters: "a1a" holds two lower case letters.
int CountOf(const QString& APassword, const QString& AChars)
{
    int n = 0;
    for (QChar c : APassword)
        n += AChars.contains(c) ? 1 : 0;
    return n;
}

// A click on the box itself: the middle of a wide check box lies beyond its caption.
void ClickBox(QCheckBox* ABox) { QTest::mouseClick(ABox, Qt::LeftButton, {}, QPoint(6, ABox->height() / 2)); }

// A one-row data set whose password column holds APassword.
void OpenWithPassword(TqxDataSet& ARows, const QString& APassword)
{
    // The field has to exist before the data set opens. Post leaves the row current and in browse
    // state, from which the tests see whether the edit starts a change.
    ARows.AddField(QStringLiteral("C_Password"), ftString);
    ARows.Open();
    ARows.Append();
    ARows.FieldByName(QStringLiteral("C_Password")).SetAsString(APassword);
    ARows.Post();
}

TEST(PasswordGenerator, PasswordsKeepTheRules)
{
    const QString upper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QString lower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const QString digits = QStringLiteral("0123456789");
    const QString special = QStringLiteral("!@#$%^&*");
    const QString similar = QStringLiteral("1l0oO");
    struct TCase {
        const char* Name;
        TqxPasswordGeneratorOptions Options;
        int Length;
        QString Allowed;
        int MinUpper, MinLower, MinDigits, MinSpecial;
    };
    // Allowed is the outer limit, and the similar characters are taken off it further down where
    // the options exclude them. The length gives way to the mandatory characters: length 4 with
    // one upper, one lower and five digits gives 7. A digit count of 0 still leaves digits in the
    // draw, just none that must appear.
    const std::vector<TCase> cases = {
        {"defaults", TqxPasswordGeneratorOptions(), 8, upper + lower + "23456789", 1, 1, 1, 0},
        {"no class gives nothing", Options(8, false, false, false, 1, false, true), 0, {}, 0, 0, 0, 0},
        {"digits only, similar left out", Options(12, false, false, true, 1, false, true), 12, "23456789", 0, 0, 12, 0},
        {"three digits among letters", Options(8, true, true, true, 3, false, false), 8, upper + lower + digits, 1, 1,
         3, 0},
        {"mandatory characters exceed the length", Options(4, true, true, true, 5, false, false), 7,
         upper + lower + digits, 1, 1, 5, 0},
        {"a digit count below one asks for none", Options(6, false, true, true, 0, false, false), 6, lower + digits, 0,
         1, 0, 0},
        {"special characters", Options(32, true, false, false, 1, true, true), 32, QString(upper).remove('O') + special,
         1, 0, 0, 1},
        {"special only", Options(5, false, false, false, 1, true, false), 5, special, 0, 0, 0, 5},
        {"digits off ignore their count", Options(6, true, false, false, 9, false, false), 6, upper, 6, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QStringList passwords = TqxPasswordGenerator::Generate(c.Options, 200);
        // Without a class there are still 200 entries, all empty, so the loops over characters do
        // nothing and the set of seen characters stays empty as expected.
        ASSERT_EQ(passwords.size(), 200);
        QSet<QChar> seen;
        for (const QString& p : passwords) {
            ASSERT_EQ(p.size(), c.Length) << p.toStdString();
            for (QChar ch : p) {
                ASSERT_TRUE(c.Allowed.contains(ch)) << p.toStdString();
                seen.insert(ch);
            }
            EXPECT_GE(CountOf(p, upper), c.MinUpper);
            EXPECT_GE(CountOf(p, lower), c.MinLower);
            EXPECT_GE(CountOf(p, digits), c.MinDigits);
            EXPECT_GE(CountOf(p, special), c.MinSpecial);
            if (c.Options.ExcludeSimilarCharacters) {
                // Needed beside the check against Allowed, which for the defaults still holds l, o
                // and O.
                EXPECT_EQ(CountOf(p, similar), 0) << p.toStdString();
            }
        }
        // Every character a class may give turns up: nothing allowed is left out of the draw. A class drawn once
        // per password misses a given one of its 26 letters in 3000 passwords with a chance of (25/26)^3000, about
        // 1E-51, so this cannot fail by chance.
        for (const QString& p : TqxPasswordGenerator::Generate(c.Options, 3000))
            seen.unite(QSet<QChar>(p.begin(), p.end()));
        // What can really be drawn: for upper case with special characters and similar ones left
        // out, 25 letters and 8 signs.
        QSet<QChar> drawable(c.Allowed.begin(), c.Allowed.end());
        if (c.Options.ExcludeSimilarCharacters)
            for (QChar ch : similar)
                drawable.remove(ch);
        EXPECT_EQ(seen, drawable);
        // Short passwords may repeat by chance. Five signs out of 8 give 32768 passwords, and 200
        // draws form 19900 pairs, so a repeat is quite likely there.
        if (c.Length >= 8) {
            EXPECT_EQ(QSet<QString>(passwords.begin(), passwords.end()).size(), 200) << "passwords repeat";
        }
    }
}

TEST(PasswordGenerator, MandatoryCharactersLandAnywhere)
{
    // Upper case is drawn first; taking the characters out in random order must not leave it in front.
    const TqxPasswordGeneratorOptions options = Options(8, true, true, false, 1, false, false);
    // If a capital and a small letter are equally likely in front, about 200 of 400 passwords
    // start with a capital, with a standard deviation of 10. The limits lie ten deviations away,
    // while a capital left in front would give 400.
    int upperFirst = 0;
    for (const QString& p : TqxPasswordGenerator::Generate(options, 400))
        upperFirst += p.at(0).isUpper() ? 1 : 0;
    EXPECT_GT(upperFirst, 100);
    EXPECT_LT(upperFirst, 300);
}

TEST(PasswordGenerator, OptionsNoPasswordCanComeFromAreRefused)
{
    struct TCase {
        const char* Name;
        TqxPasswordGeneratorOptions Options;
        bool Refused;
    };
    // Taken from the generator, so the cases stay on both sides of the limit when it changes.
    const int max = TqxPasswordGenerator::MaxPasswordLength;
    // The limit holds for the length and for the digit count, but the count matters only while
    // digits are on. A negative length is accepted, as the mandatory characters set the length
    // then.
    const std::vector<TCase> cases = {
        {"longest length", Options(max, true, true, true, 1, false, true), false},
        {"too long", Options(max + 1, true, true, true, 1, false, true), true},
        {"absurd length", Options(2000000000, true, true, true, 1, false, true), true},
        {"too many digits", Options(8, true, true, true, max + 1, false, true), true},
        {"too many digits, but digits off", Options(8, true, true, false, max + 1, false, true), false},
        {"negative length", Options(-5, false, true, false, 1, false, true), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Refused) {
            try {
                TqxPasswordGenerator::Generate(c.Options);
                // Reached only if nothing was thrown. An exception of another type passes the
                // catch below and fails the test as well.
                ADD_FAILURE() << "no error";
            } catch (const EPasswordGeneratorError& e) {
                // The message has to name the limit, so that the user learns which value would do.
                EXPECT_TRUE(e.Message().contains(QString::number(max))) << e.what();
            }
        } else {
            EXPECT_NO_THROW(TqxPasswordGenerator::Generate(c.Options));
        }
    }
    // A count of zero or less gives an empty list and is not an error.
    EXPECT_TRUE(TqxPasswordGenerator::Generate(TqxPasswordGeneratorOptions(), 0).isEmpty());
    EXPECT_TRUE(TqxPasswordGenerator::Generate(TqxPasswordGeneratorOptions(), -3).isEmpty());
}

// Installs a loader and a saver that keep the options in the test, removed at the end.
class PasswordGeneratorHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The load replaces all options by the stored ones and counts the call.
        SetPasswordGeneratorOptionsLoader([this](TqxPasswordGeneratorOptions& AOptions) {
            ++FLoads;
            AOptions = FStored;
        });
        SetPasswordGeneratorOptionsSaver([this](const TqxPasswordGeneratorOptions& AOptions) {
            ++FSaves;
            FStored = AOptions;
        });
    }
    void TearDown() override
    {
        // Both hooks hold a pointer to this fixture, so they must be removed before it is
        // destroyed; a later test that creates a password edit would otherwise call into it.
        SetPasswordGeneratorOptionsLoader({});
        SetPasswordGeneratorOptionsSaver({});
    }

    // Differs from the generator's defaults, for example 12 characters instead of 8, so options
    // that were not loaded are noticed.
    TqxPasswordGeneratorOptions FStored = Options(12, true, false, true, 3, true, false);
    int FLoads = 0;
    int FSaves = 0;
};

TEST(PasswordGeneratorForm, ControlsFollowTheOptionsAndTheMode)
{
    // One form serves two uses: in password mode it ends with OK or Cancel, in options mode with
    // Close alone.
    for (bool returnPassword : {false, true}) {
        SCOPED_TRACE(returnPassword ? "password mode" : "options mode");
        const TqxPasswordGeneratorOptions options = Options(10, false, true, true, 2, true, true);
        TqxPasswordGeneratorForm form(nullptr, options, returnPassword);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.windowTitle(), "Password Generator");
        EXPECT_EQ(form.btnOK->isVisible(), returnPassword);
        EXPECT_EQ(form.btnCancel->isVisible(), returnPassword);
        EXPECT_EQ(form.btnClose->isVisible(), !returnPassword);
        EXPECT_EQ(QApplication::focusWidget(), form.btnCopy);
        // The controls must give back the options they were filled from, also the ones that are
        // off.
        EXPECT_EQ(form.GetOptions(), options);
        EXPECT_EQ(form.GetPassword().size(), 10);
        EXPECT_TRUE(form.btnOK->isEnabled());

        // Clicked twice: off locks the digit count and its label, on frees the count again and
        // restores the state the next steps start from.
        ClickBox(form.cbDigits);
        EXPECT_FALSE(form.edtMinNumberOfDigits->isEnabled());
        EXPECT_FALSE(form.lblMinNumberOfDigits->isEnabled());
        ClickBox(form.cbDigits);
        EXPECT_TRUE(form.edtMinNumberOfDigits->isEnabled());

        // Everything off: re-generating gives no password, and OK cannot return one.
        for (QCheckBox* box : {form.cbLowercase, form.cbDigits, form.cbSpecialCharacters})
            ClickBox(box);
        // Upper case was off from the start, so with the other three boxes cleared no class is
        // left.
        QTest::mouseClick(form.btnRegenerate, Qt::LeftButton);
        EXPECT_TRUE(form.GetPassword().isEmpty());
        EXPECT_FALSE(form.btnOK->isEnabled());
        // A known text, which shows that copying without a password leaves the clipboard as it is.
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        QTest::mouseClick(form.btnCopy, Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), "kept") << "an empty password is not copied";

        // One class is enough to bring the password and OK back. The digit count of 2 plays no
        // part while digits are off.
        ClickBox(form.cbUppercase);
        form.edtPasswordLength->setValue(6);
        QTest::mouseClick(form.btnRegenerate, Qt::LeftButton);
        const QString password = form.GetPassword();
        EXPECT_EQ(password.size(), 6);
        EXPECT_TRUE(form.btnOK->isEnabled());
        QTest::mouseClick(form.btnCopy, Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), password);
        // Leaves no password behind for the second mode or for the next test.
        QApplication::clipboard()->clear();
    }
}

// A copied password leaves the clipboard after the delay, unless something else was copied meanwhile.
TEST(PasswordGeneratorForm, ACopiedPasswordIsClearedAfterTheDelay)
{
    constexpr int delay = 20;
    // The delay is shared by all forms, so the guard below puts the usual 30 seconds back even
    // when a check ends the test early.
    TqxPasswordGeneratorForm::SetClipboardClearDelay(delay);
    const auto restore = qScopeGuard([] { TqxPasswordGeneratorForm::SetClipboardClearDelay(30000); });
    struct TCase {
        const char* Name;
        QString CopiedMeanwhile;  // empty: nothing
        QString Left;
    };
    for (const TCase& c : std::vector<TCase>{{"untouched", {}, {}}, {"changed meanwhile", "minutes", "minutes"}}) {
        SCOPED_TRACE(c.Name);
        QString password;
        {
            // The form lives only in this block. The clearing must still come after it is
            // destroyed, so it cannot depend on the form.
            TqxPasswordGeneratorForm form(nullptr, TqxPasswordGeneratorOptions(), true);
            password = form.GetPassword();
            QTest::mouseClick(form.btnCopy, Qt::LeftButton);
        }
        EXPECT_EQ(QApplication::clipboard()->text(), password) << "the form may go before the delay ends";
        if (!c.CopiedMeanwhile.isEmpty())
            QApplication::clipboard()->setText(c.CopiedMeanwhile);
        // Timers of one thread fire in the order they fall due: this one comes after the clearing.
        QTimer after;
        after.setSingleShot(true);
        // The wait on the spy runs the event loop, which both timers need. The 60 seconds are just
        // an upper limit; normally it ends after about 40 ms.
        QSignalSpy fired(&after, &QTimer::timeout);
        after.start(2 * delay);
        ASSERT_TRUE(fired.wait(60000));
        // Empty if the password was still there; a text copied meanwhile belongs to the user and
        // stays.
        EXPECT_EQ(QApplication::clipboard()->text(), c.Left);
    }
    QApplication::clipboard()->clear();
}

TEST(PasswordGeneratorForm, ValuesOutOfRangeShowWithinIt)
{
    // The boxes pull the values into their range: length 500 becomes 32 and digit count 0 becomes
    // 1. The password is made from the corrected values, so it has 32 characters.
    TqxPasswordGeneratorForm form(nullptr, Options(500, true, true, true, 0, false, true), true);
    EXPECT_EQ(form.edtPasswordLength->value(), 32);
    EXPECT_EQ(form.edtMinNumberOfDigits->value(), 1);
    EXPECT_EQ(form.GetPassword().size(), 32);
}

TEST(PasswordGeneratorForm, ExecuteReturnsThePasswordOnlyOnOK)
{
    struct TCase {
        const char* Name;
        const char* Button;
        bool Result;
    };
    for (const TCase& c : std::vector<TCase>{{"OK", "btnOK", true}, {"Cancel", "btnCancel", false}}) {
        SCOPED_TRACE(c.Name);
        TqxPasswordGeneratorOptions options;
        QString shown;
        // A value the generator did not make, which must survive Cancel unchanged.
        QString password = QStringLiteral("old");
        // Registered before Execute, which returns only when one of the buttons has closed the
        // dialog.
        TestSupport::OnNextModal([&](QWidget* w) {
            auto* form = qobject_cast<TqxPasswordGeneratorForm*>(w);
            ASSERT_NE(form, nullptr);
            // Off in the default options, so the click switches it on. Execute has to hand this
            // back for Cancel too.
            ClickBox(form->cbSpecialCharacters);
            QTest::mouseClick(form->btnRegenerate, Qt::LeftButton);
            // Noted before the button closes the form, to be compared with what Execute returns.
            shown = form->GetPassword();
            QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(c.Button)), Qt::LeftButton);
        });
        EXPECT_EQ(TqxPasswordGeneratorForm::Execute(options, password), c.Result);
        EXPECT_TRUE(options.IncludeSpecialCharacters) << "options are kept whatever the answer";
        EXPECT_EQ(password, c.Result ? shown : QStringLiteral("old"));
    }
}

TEST_F(PasswordGeneratorHooks, ToolDialogKeepsOptionsChangedBeforeClose)
{
    // What the main window's command does: load, show, store.
    TqxPasswordGeneratorOptions options = LoadPasswordGeneratorOptions();
    // Execute without a password shows the form in options mode, where Close is the way out.
    TestSupport::OnNextModal([](QWidget* w) {
        auto* form = qobject_cast<TqxPasswordGeneratorForm*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->edtPasswordLength->value(), 12);
        form->edtPasswordLength->setValue(20);
        // Upper case is on in the stored options, so this click switches it off. Together with the
        // length of 20 it makes up the expected options below.
        ClickBox(form->cbUppercase);
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
    });
    TqxPasswordGeneratorForm::Execute(options);
    SavePasswordGeneratorOptions(options);
    TqxPasswordGeneratorOptions expected = Options(20, false, false, true, 3, true, false);
    EXPECT_EQ(FStored, expected);
}

TEST_F(PasswordGeneratorHooks, PasswordEditStoresTheGeneratorsOptionsWhenItGoes)
{
    // A copy, since the saver overwrites the stored options when the edit is destroyed.
    const TqxPasswordGeneratorOptions loaded = FStored;
    {
        // The block ends the edit's life: the constructor loads the options, the destructor stores
        // them.
        TqxDBPasswordEdit edit;
        EXPECT_EQ(FLoads, 1);
        EXPECT_EQ(edit.PasswordGeneratorForm()->GetOptions(), loaded);
    }
    EXPECT_EQ(FSaves, 1) << "a drop-down never opened still stores the loaded options";
    EXPECT_EQ(FStored, loaded);
    {
        TqxDBPasswordEdit edit;
        edit.show();
        edit.DropDown();
        TqxPasswordGeneratorForm* form = edit.PasswordGeneratorForm();
        form->edtPasswordLength->setValue(16);
        // Cancel refuses the password but not the options: the length of 16 is still stored when
        // the edit goes.
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    }
    EXPECT_EQ(FStored.PasswordLength, 16);
}

TEST(DBPasswordEdit, DropDownWritesTheGeneratedPasswordIntoTheField)
{
    TqxDataSet rows;
    // The row is posted, so the edit starts on a stored value that Cancel of the data set can
    // bring back.
    OpenWithPassword(rows, QStringLiteral("secret"));
    {
        TqxDBPasswordEdit edit;
        edit.SetDataSource(&rows);
        edit.SetDataField(QStringLiteral("C_Password"));
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        EXPECT_EQ(edit.Text(), "secret");
        TqxPasswordGeneratorForm* form = edit.PasswordGeneratorForm();
        // Inside the drop-down OK is not the default button, unlike what a dialog of its own might
        // want.
        EXPECT_FALSE(form->btnOK->isDefault());
        const QRect cancel = form->btnCancel->geometry();
        // QRect::right() is the last pixel inside, so adding 9 leaves a margin of 8. A button at
        // 200 with a width of 75 ends at 274, and the form is 283 wide.
        EXPECT_EQ(form->size(), QSize(cancel.right() + 9, cancel.bottom() + 9));

        edit.DropDown();
        ASSERT_TRUE(edit.DroppedDown());
        EXPECT_EQ(form->GetPassword(), "secret") << "the drop-down starts from the edit's text";
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        EXPECT_FALSE(edit.DroppedDown());
        // Opening and cancelling must not put the row into edit state, or the record would seem
        // changed.
        EXPECT_EQ(rows.State(), dsBrowse);

        edit.DropDown();
        QTest::mouseClick(form->btnRegenerate, Qt::LeftButton);
        const QString generated = form->GetPassword();
        // Without a different password the checks after OK would pass even if nothing was written.
        ASSERT_NE(generated, "secret");
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
        EXPECT_FALSE(edit.DroppedDown());
        // isVisible would be false here because the popup is closed. isVisibleTo asks whether the
        // form would show with its popup, which the next drop-down relies on.
        EXPECT_TRUE(form->isVisibleTo(edit.PopupWindow())) << "OK closed the drop-down, not the embedded form";
        EXPECT_EQ(rows.FieldByName(QStringLiteral("C_Password")).AsString(), generated);
        EXPECT_EQ(edit.Text(), generated);

        // Typing goes on at the end of the generated password and reaches the field at once,
        // without a Post.
        QTest::keyClick(edit.Edit(), Qt::Key_X);
        EXPECT_EQ(rows.FieldByName(QStringLiteral("C_Password")).AsString(), generated + "x");
        rows.Cancel();
        // Neither change was posted, so Cancel drops the generated password and the typed letter
        // together, and the edit follows.
        EXPECT_EQ(edit.Text(), "secret");
        edit.SetDataSource(nullptr);
    }
}

// The record's password shows in the drop-down as the edit shows it; a newly generated one shows in clear.
TEST(DBPasswordEdit, TheDropDownMasksTheRecordsPasswordAsTheEditDoes)
{
    TqxDataSet rows;
    OpenWithPassword(rows, QStringLiteral("secret"));
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        TqxDBPasswordEdit edit;
        edit.SetDataSource(&rows);
        edit.SetDataField(QStringLiteral("C_Password"));
        // Set before the drop-down opens, as the form takes over the edit's mode at that moment.
        edit.Edit()->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        edit.DropDown();
        QLineEdit* shown = edit.PasswordGeneratorForm()->edtPassword;
        EXPECT_EQ(shown->text(), "secret");
        EXPECT_EQ(shown->echoMode(), hidden ? QLineEdit::Password : QLineEdit::Normal);
        // The new password is not the record's secret yet and the user has to read it, so it shows
        // in clear in both passes.
        QTest::mouseClick(edit.PasswordGeneratorForm()->btnRegenerate, Qt::LeftButton);
        EXPECT_EQ(shown->echoMode(), QLineEdit::Normal);
        // Closed without OK, so the row keeps "secret" for the second pass.
        edit.CloseUp();
        edit.SetDataSource(nullptr);
    }
}

// Typing that the data set refuses and a saver that fails reach the program's handler; neither ends the program.
TEST(DBPasswordEdit, ErrorsOfTypingAndOfStoringTheOptionsReachTheHandler)
{
    QStringList handled;
    // Collects the messages in place of showing them, so the test can tell which errors arrived
    // and how often.
    Application::SetExceptionHandler([&](std::exception_ptr AError) { handled << ExceptionMessage(AError); });
    SetPasswordGeneratorOptionsSaver(
        [](const TqxPasswordGeneratorOptions&) { throw EInOutError(QStringLiteral("settings not writable")); });
    // Declared after the list the handler writes to, so the handler is removed before the list is
    // destroyed.
    const auto restore = qScopeGuard([] {
        Application::SetExceptionHandler({});
        SetPasswordGeneratorOptionsSaver({});
    });
    TqxDataSet rows;
    rows.AddField(QStringLiteral("C_Password"), ftString);
    rows.Open();
    rows.Append();
    rows.Post();
    // Set only after the Post, so that preparing the row does not run into it. From here each
    // attempt to edit the row is refused.
    rows.BeforeEdit = TDataSetNotifyEvent(&rows, [](TqxDataSet&) { throw EInOutError(QStringLiteral("row locked")); });
    {
        TqxDBPasswordEdit edit;
        edit.SetDataSource(&rows);
        edit.SetDataField(QStringLiteral("C_Password"));
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        // The first key makes the edit ask the data set for edit state, which raises "row locked".
        QTest::keyClick(edit.Edit(), Qt::Key_X);
        EXPECT_EQ(handled, QStringList({"row locked"}));
        // The refused key must not leave the row half in edit.
        EXPECT_EQ(rows.State(), dsBrowse);
        edit.SetDataSource(nullptr);
    }
    // The edit's destructor has run the failing saver by now. The list still holds just the typing
    // error, and no exception came out of the block.
    EXPECT_EQ(handled, QStringList({"row locked"})) << "a destructor neither raises nor shows";
}

TEST(PasswordGeneratorForm, Screenshot)
{
    TqxPasswordGeneratorForm form(nullptr, TqxPasswordGeneratorOptions(), true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Leaves a picture of the dialog among the test artifacts to be looked at; the test itself
    // checks only that it could be written.
    const QString path = TestSupport::ArtifactsDir() + QStringLiteral("/password-generator.png");
    ASSERT_TRUE(form.grab().save(path));
}

}  // namespace
