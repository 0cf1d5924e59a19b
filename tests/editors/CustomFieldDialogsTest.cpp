// The custom-field dialogs over a real data file: fields added, renamed, moved and deleted through them (the order
// kept after the file is opened again), the title rules of the field dialog, and the refusal on a server file that
// another user is connected to.
#include "FirebirdFileFixture.h"
#include "TestSupport.h"

#include "CustomFieldManager.h"
#include "CustomFieldManagerForm.h"
#include "EditCustomFieldForm.h"
#include "FirebirdServer.h"
#include "qxFIBDB.h"
#include "qxTarvinSoftwareOptions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The dialogs are opened for this type; its custom columns are looked up in T_Event below.
constexpr int EventTypeID = 2;

// Opens a private copy of a new data file for each test and drives the modal dialogs from outside.
// WithFieldDialog leaves its findings in FRefusal and FTypeFixed, so a test reads them right after
// the step they belong to.
class CustomFieldDialogsTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // The path is kept because a test closes the file and opens it again to see what was
        // really stored.
        FPath = CopyOfNewFile(QStringLiteral("fields.tcfw"));
        File().Open(FPath, QString());
    }
    void TearDown() override
    {
        // A test may have closed the file itself, as the server test does at its end.
        if (File().Active())
            File().TempClose();
        FirebirdFileFixture::TearDown();
    }

    // The list as the manager dialog shows it: "title (type)" per row.
    static QStringList Rows(const TCustomFieldManagerForm& AForm)
    {
        QStringList rows;
        for (int i = 0; i < AForm.lvCustomFields->topLevelItemCount(); ++i)
            rows << AForm.lvCustomFields->topLevelItem(i)->text(0) + " (" +
                        AForm.lvCustomFields->topLevelItem(i)->text(1) + ")";
        return rows;
    }
    // Changes the current row, which the edit, move and delete buttons act on.
    static void Select(TCustomFieldManagerForm& AForm, int ARow)
    {
        AForm.lvCustomFields->setCurrentItem(AForm.lvCustomFields->topLevelItem(ARow));
    }
    // Runs AStep with the field dialog answered: the title typed (and the type chosen), OK pressed; a refusal's
    // text is kept in FRefusal and the dialog cancelled. Message boxes are answered Yes.
    void WithFieldDialog(const QString& ATitle, int AType, const std::function<void()>& AStep)
    {
        // Cleared first, so an empty text afterwards means that this step raised no message box.
        FRefusal.clear();
        // Must exist before AStep runs: the step blocks in the dialog's own loop, and the answers
        // have to come from inside it.
        TestSupport::TModalAnswerer answerer([this, ATitle, AType](QWidget* AWindow) {
            // A refused title brings up its box while the field dialog is still open, so this
            // handler is entered a second time within the click on OK below.
            if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                FRefusal = box->text();
                box->button(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)->click();
                return;
            }
            auto* dialog = qobject_cast<TEditCustomFieldForm*>(AWindow);
            ASSERT_NE(dialog, nullptr);
            // Read before anything is typed, to catch the state in which the dialog opened.
            FTypeFixed = !dialog->cbFieldType->isEnabled();
            dialog->edtFieldTitle->setText(ATitle);
            // The type constant serves as the list index; -1 leaves the choice alone. Setting the
            // index from code works on a disabled box too, so a rename can try to change the type.
            if (AType >= 0)
                dialog->cbFieldType->setCurrentIndex(AType);
            dialog->btnOK->click();
            // A refusal leaves the dialog open. Without the cancel its loop would go on and AStep
            // would not return.
            if (dialog->isVisible())
                dialog->btnCancel->click();
        });
        AStep();
    }

    QString FPath;
    QString FRefusal;
    bool FTypeFixed = false;
};

TEST_F(CustomFieldDialogsTest, FieldsAreAddedRenamedMovedAndDeletedAndTheOrderIsKept)
{
    {
        // This form lives in its own block, so it is destroyed before the file is closed below.
        TCustomFieldManagerForm form(nullptr, EventTypeID);
        EXPECT_EQ(form.cbInfoType->currentData().toInt(), EventTypeID);
        EXPECT_TRUE(Rows(form).isEmpty());
        EXPECT_FALSE(form.btnEdit->isEnabled());
        WithFieldDialog("  Room  ", ctfBoolean, [&] { form.btnAdd->click(); });
        WithFieldDialog("Budget", cftNumber, [&] { form.btnAdd->click(); });
        EXPECT_EQ(Rows(form), QStringList({"Room (Yes / No)", "Budget (Number)"}));
        EXPECT_EQ(form.lvCustomFields->currentItem()->text(0), "Budget") << "the field added last is selected";
        EXPECT_TRUE(form.btnMoveUp->isEnabled());
        EXPECT_FALSE(form.btnMoveDown->isEnabled());

        // Renamed: the type stays what it was.
        Select(form, 0);
        // Asks for the text type on purpose: the row must still say Yes / No afterwards.
        WithFieldDialog("Meeting room", cftText, [&] { form.btnEdit->click(); });
        EXPECT_TRUE(FTypeFixed);
        EXPECT_EQ(Rows(form), QStringList({"Meeting room (Yes / No)", "Budget (Number)"}));
        Select(form, 1);
        form.btnMoveUp->click();
        EXPECT_EQ(Rows(form), QStringList({"Budget (Number)", "Meeting room (Yes / No)"}));
        EXPECT_EQ(form.lvCustomFields->currentItem()->text(0), "Budget");
        EXPECT_TRUE(form.Modified());
    }
    // Closing and opening again makes the next list come from the stored order and not from what
    // the first form left in memory.
    File().TempClose();
    File().Open(FPath, QString());
    TCustomFieldManagerForm form(nullptr, EventTypeID);
    EXPECT_EQ(Rows(form), QStringList({"Budget (Number)", "Meeting room (Yes / No)"}));
    Select(form, 0);
    // A delete shows just the question, so title and type go unused here, and the question's text
    // ends up in FRefusal.
    WithFieldDialog(QString(), -1, [&] { form.btnDelete->click(); });
    EXPECT_EQ(Rows(form), QStringList({"Meeting room (Yes / No)"}));
    EXPECT_EQ(FRefusal, "Are you sure you want to delete 'Budget'?");
    EXPECT_FALSE(form.btnEdit->isEnabled()) << "nothing is selected after a delete";
    // Looks past the list at the table itself: once Budget, the second field added, is deleted, no
    // C_Custom2 column may be left.
    EXPECT_FALSE(File().Conn()->TableFieldExists(QStringLiteral("T_Event"), QStringLiteral("C_Custom2")));
}

TEST_F(CustomFieldDialogsTest, TitlesAreTrimmedNeverEmptyAndUniqueWithLetterCaseCounting)
{
    TCustomFieldManager& manager = TCustomFieldManager::Sole();
    manager.Add(EventTypeID, QStringLiteral("Room"), cftText);
    // Taken at once, because a later case adds another field and the last added one would then be
    // that.
    const QString room = manager.GetLastAddedField()->DBFieldName();
    struct TCase {
        const char* Name;
        QString Field;  // empty: a new field
        QString Title;
        bool Accepted;
        QString Refusal;
    };
    // The order matters: the third case adds the field "room", and the last case needs it to exist
    // so that renaming "Room" to "room" is a duplicate.
    const TCase cases[] = {
        {"empty after trimming", {}, " \t ", false, "Title cannot be empty!"},
        {"a title the type has", {}, " Room ", false, "Title cannot be duplicated!"},
        {"another letter case is another title", {}, "room", true, {}},
        {"renamed to its own title: OK without a change", room, "  Room ", true, {}},
        {"renamed to another field's title", room, "room", false, "Title cannot be duplicated!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bool accepted = false;
        WithFieldDialog(c.Title, -1, [&] { accepted = TEditCustomFieldForm::Execute(nullptr, EventTypeID, c.Field); });
        EXPECT_EQ(accepted, c.Accepted);
        EXPECT_EQ(FRefusal, c.Refusal);
    }
    QStringList titles;
    for (const TCustomFieldInfo* field : manager.GetFields(EventTypeID))
        titles << field->FieldTitle();
    // Of the two accepted cases one added a field and the other kept its title, so two titles
    // remain.
    EXPECT_EQ(titles, QStringList({"Room", "room"}));
}

TEST_F(CustomFieldDialogsTest, AServerFileWithASecondUserConnectedRefusesTheDialog)
{
    // The local file opened in SetUp has to go first, since the same File() object now connects to
    // the server.
    File().TempClose();
    TestSupport::TFirebirdServer& server = TestSupport::Server();
    TTwOptions::Sole().SetDBPort(server.Port());
    const QString path = server.DataFolder() + QStringLiteral("/customfields.tcfw");
    // QFile::copy does not overwrite, so a file left by an earlier run would otherwise stay in
    // use.
    QFile::remove(path);
    QFile::copy(CopyOfNewFile(QStringLiteral("customfields.tcfw")), path);
    File().ConnectToServer(server.Host(), path, TestSupport::TFirebirdServer::AdminUser(), server.AdminPassword(),
                           QString());
    // The baseline: the fixture's own connection does not count against itself, so the later
    // refusal must come from the second one.
    EXPECT_TRUE(TCustomFieldManagerForm::CanChangeCustomFields()) << "alone on the file";

    // Connects beside File() under the same user name, so it is the extra connection that matters
    // and not a different name.
    TqxFIBConnection other;
    other.Open(server.Host() + QLatin1Char(':') + path, TestSupport::TFirebirdServer::AdminUser(),
               server.AdminPassword());
    QString shown;
    // Has to be set before Execute, which does not return until its message box is closed.
    TestSupport::OnNextModal([&shown](QWidget* AWindow) {
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_FALSE(TCustomFieldManagerForm::Execute(nullptr, EventTypeID));
    EXPECT_EQ(shown, "Cannot set custom fields because other users have connected to the file. You could do it after "
                     "other users exit the program.");
    other.Close();
    File().TempClose();
}

}  // namespace
