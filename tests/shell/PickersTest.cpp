// The category and contact pickers on a real data file: names cleaned of commas, the rename dialog's refusals,
// the manager's changes reaching the file only on OK, a record's category kept when the list lost it, contacts
// picked from the folder tree and never linked to themselves.
#include "ShellFixture.h"

#include "CategoryManagerForm.h"
#include "Contact.h"
#include "EditCategoryForm.h"
#include "EditInfoBaseForm.h"
#include "Event.h"
#include "FileOptions.h"
#include "SelectCategoriesForm.h"
#include "SelectContactsForm.h"
#include "qxDateUtils.h"
#include "qxGridViews.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using TqxUtils::InvalidID;

// Each test starts on a newly created data file, which stays open until TearDown. The category
// list belongs to that file and is reached through TGlobalFileOptions::Sole(), so the tests set it
// themselves before they build a form.
class PickersTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        RegisterShell();
        FPath = FRoot + QStringLiteral("/pickers.tcfw");
        TKdDBFileBase::Sole().New(FPath, QString());
    }
    void TearDown() override
    {
        TKdDBFileBase::Sole().TempClose();
        ShellTest::TearDown();
    }
    // InvalidID asks for a new record, and its key is read after Save, when the record has been
    // stored.
    static int NewContact(const QString& AFirst, const QString& AJobTitle)
    {
        TDomainPtr<TContact> contact = TDomainObject::Create<TContact>(InvalidID, true);
        contact->SetFirstName(AFirst);
        contact->SetWorkPosition(AJobTitle);
        contact->Save();
        return contact->Key();
    }
    static QStringList Items(const QListWidget& AList)
    {
        QStringList items;
        for (int i = 0; i < AList.count(); ++i)
            items << AList.item(i)->text() + (AList.item(i)->checkState() == Qt::Checked ? "+" : "");
        // A checked item gets a plus sign, so one list comparison covers names, order and check
        // marks: "Work+" is checked, "Work" is not.
        return items;
    }
    // The texts a grid shows in one column.
    static QStringList Column(TqxGridTableView& AGrid, const QString& AFieldName)
    {
        QStringList texts;
        // Reads through the view's model, so the rows come as the grid shows them, with filter and
        // sorting applied.
        const int column = AGrid.Columns().IndexOf(AGrid.Columns().FindByFieldName(AFieldName));
        for (int r = 0; r < AGrid.model()->rowCount(); ++r)
            texts << AGrid.model()->index(r, column).data().toString();
        return texts;
    }

    QString FPath;
};

TEST_F(PickersTest, TheManagerCleansNamesAndChangesTheFileOnlyOnOK)
{
    TGlobalFileOptions::Sole().SetCategoryArray({"Home", "Work"});
    TGlobalFileOptions::Sole().Save(false);
    {
        TCategoryManagerForm manager(nullptr);
        // Cleaning drops the comma and the outer blanks, so " a,b " is added as "ab". From " , "
        // nothing is left, and the Add button must be off.
        manager.NewCategoryEdit()->setText(" a,b ");
        manager.AddButton()->click();
        manager.NewCategoryEdit()->setText(" , ");
        EXPECT_FALSE(manager.AddButton()->isEnabled());
        // Deleting asks first. The answerer has to be there before the click, because the question
        // is modal and would hold up the test.
        const TestSupport::TModalAnswerer yes([](QWidget* AWindow) {
            if (auto* box = qobject_cast<QMessageBox*>(AWindow))
                box->button(QMessageBox::Yes)->click();
        });
        manager.CategoryList()->setCurrentItem(manager.CategoryList()->findItems("Home", Qt::MatchExactly).first());
        manager.DeleteButton()->click();
        EXPECT_EQ(Items(*manager.CategoryList()), (QStringList{"ab", "Work"}));
        EXPECT_EQ(manager.Added(), QStringList{"ab"});
        EXPECT_EQ(manager.Deleted(), QStringList{"Home"});
        // Until OK the form keeps its changes in its own Added and Deleted lists and leaves the
        // file's list alone.
        EXPECT_EQ(TGlobalFileOptions::Sole().CategoryArray(), (QStringList{"Home", "Work"})) << "nothing before OK";
        manager.OkButton()->click();
    }
    // The form lists "ab" before "Work", but the file keeps its own order: "Home" is taken out and
    // "ab" goes to the end.
    EXPECT_EQ(TGlobalFileOptions::Sole().CategoryArray(), (QStringList{"Work", "ab"}));
}

TEST_F(PickersTest, TheRenameDialogRefusesAnEmptyNameAndCancelsOnTheSameName)
{
    QStringList shown;
    const TestSupport::TModalAnswerer answerer([&shown](QWidget* AWindow) {
        if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
            shown << box->text();
            box->accept();
        }
    });
    TEditCategoryForm form(nullptr, "Work");
    // The refusal leaves the cleaned text in the field, here an empty one, and keeps the dialog
    // open.
    form.NewNameEdit()->setText(" , ");
    form.OkButton()->click();
    EXPECT_EQ(shown, QStringList{"Name cannot be empty!"});
    EXPECT_EQ(form.NewNameEdit()->text(), "");
    EXPECT_EQ(form.ModalResult(), mrNone);
    // Cleaned, this is the old name again. There is nothing to rename, so OK ends as a cancel and
    // the caller has no change to carry out.
    form.NewNameEdit()->setText(" Work");
    form.OkButton()->click();
    EXPECT_EQ(form.ModalResult(), mrCancel);
    EXPECT_EQ(TEditCategoryForm::CleanCategoryName(" Wo,rk "), "Work");
}

TEST_F(PickersTest, ARecordKeepsACategoryTheListLost)
{
    TGlobalFileOptions::Sole().SetCategoryArray({"Work", "Home"});
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(InvalidID, true);
    event->SetCategories({"Travel", "Work"});
    TSelectCategoriesForm form(nullptr, *event);
    // The list joins the file's categories with the record's own, sorted by name. "Travel" is only
    // in the record, yet it is shown and checked, since otherwise OK would drop it.
    EXPECT_EQ(Items(*form.CategoryList()), (QStringList{"Home", "Travel+", "Work+"}));
    EXPECT_EQ(form.SelectedCategoriesMemo()->toPlainText(), "Travel, Work");
    form.CategoryList()->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(form.SelectedCategoriesMemo()->toPlainText(), "Home, Travel, Work");

    // The manager dropped "Home" (checked: it stays) and "Work" is unchecked and dropped too; "New" arrives.
    form.CategoryList()->item(2)->setCheckState(Qt::Unchecked);
    TGlobalFileOptions::Sole().SetCategoryArray({"New"});
    // The file's list is set first, as the manager's OK would leave it, then the form is told
    // which names were deleted. "Work" is unchecked and goes, "Home" is checked and stays,
    // "Travel" was not deleted.
    form.ReloadCategories({"Work", "Home"});
    EXPECT_EQ(Items(*form.CategoryList()), (QStringList{"Home+", "New", "Travel+"}));
    form.OkButton()->click();
    EXPECT_EQ(event->Categories(), "Home, Travel");
}

TEST_F(PickersTest, ContactsArePickedFromTheTreeAndNeverLinkedToThemselves)
{
    const int ann = NewContact("Ann", "Chef");
    const int bob = NewContact("Bob", "Pilot");
    TSelectContactsForm form(nullptr, {bob});
    // Only the default contact folder: the tree shows the all-contacts node alone.
    EXPECT_EQ(form.FolderTree()->topLevelItemCount(), 1);
    EXPECT_EQ(Column(*form.ContactGrid(), "C_FullName"), (QStringList{"Ann", "Bob"}));
    EXPECT_EQ(Column(*form.ContactGrid(), "C_JobTitle"), (QStringList{"Chef", "Pilot"}));
    EXPECT_EQ(Column(*form.SelectedContactGrid(), "C_FullName"), QStringList{"Bob"});

    // The condition ignores case: "ann" finds "Ann".
    form.TextConditionEdit()->setText("ann");
    form.FilterButton()->click();
    EXPECT_EQ(Column(*form.ContactGrid(), "C_FullName"), QStringList{"Ann"});
    form.ContactGrid()->SelectSourceRow(0, true);
    form.SelectButton()->click();
    // The second click on the same row must not add Ann twice. New picks go behind the earlier
    // ones, hence bob before ann.
    form.SelectButton()->click();
    EXPECT_EQ(form.SelectedContactIDs(), (QList<int>{bob, ann}));
    form.CancelFilterButton()->click();
    EXPECT_EQ(Column(*form.ContactGrid(), "C_FullName"), (QStringList{"Ann", "Bob"}));
    // A header click re-sorts the contacts.
    TqxGridColumns& columns = form.ContactGrid()->Columns();
    columns.SetSortOrder(*columns.FindByFieldName("C_FullName"), gsoDescending);
    // Setting the order only changes the column. The signal is what makes the form sort its rows
    // again.
    emit columns.SortingChanged();
    EXPECT_EQ(Column(*form.ContactGrid(), "C_FullName"), (QStringList{"Bob", "Ann"}));

    TDomainPtr<TContact> annRecord = TDomainObject::Create<TContact>(ann, true);
    // Ann is among the picked contacts, but writing to her own record leaves her key out, so only
    // bob is linked. The form's selection itself is unchanged.
    form.WriteSelection(*annRecord);
    EXPECT_EQ(annRecord->Contacts().IDs(), QList<int>{bob});
    // Row 0 is Bob, the contact the form was opened with, so removing it leaves ann.
    form.SelectedContactGrid()->SelectSourceRow(0, true);
    form.UnselectButton()->click();
    EXPECT_EQ(form.SelectedContactIDs(), QList<int>{ann});
}

}  // namespace
