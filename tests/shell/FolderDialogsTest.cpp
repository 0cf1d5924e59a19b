// The folder dialogs against a real data file, answered as a user would under the offscreen platform.

#include "FolderFixture.h"

#include "EditFolderForm.h"
#include "MoveFolderForm.h"
#include "NewFolderForm.h"
#include "QueryDeleteFolderForm.h"
#include "SelectFolderForm.h"
#include "SelectFoldersForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace FolderTest;

namespace {

// Runs the six folder dialogs through their static Execute calls and compares what they returned
// and showed with what they left in the data file. Execute does not come back until its dialog is
// answered, so a test first queues a lambda with OnNextModal and then calls Execute; the lambda
// fills in the form and clicks its buttons. Message boxes are answered separately, by a TMessages
// that must be alive when they appear. What was saved is then read back by SQL, apart from the
// form's own state.
class FolderDialogsTest : public FolderFixture {};

// Runs the dialog's answer on the next modal window; the answer's text goes into the name box first.
void AnswerNameDialog(const char* AEdit, const QString& AName, const char* AButton = "btnOK")
{
    // Captures by copy because the lambda runs later, when this function and its parameters are
    // gone. The two char pointers are copied as pointers only, so callers must pass string
    // literals or other text that lives until the dialog has been answered.
    TestSupport::OnNextModal([=](QWidget* AWindow) {
        AWindow->findChild<QLineEdit*>(QLatin1String(AEdit))->setText(AName);
        FolderFixture::Click(AWindow, AButton);
        // A refused name leaves the dialog open: close it.
        if (AWindow->isVisible())
            FolderFixture::Click(AWindow, "btnCancel");
    });
}

}  // namespace

TEST_F(FolderDialogsTest, NewFolderFirstAsSmallDialogThenAsSubgroup)
{
    // Starts with the value the test does not want, so a lambda that never ran would fail the
    // check below.
    bool parentChoiceShown = true;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        // isVisibleTo asks whether the tree would show once the window does, so the answer does
        // not depend on the window's own state on screen.
        parentChoiceShown = AWindow->findChild<QTreeWidget*>(QStringLiteral("tvFolders"))->isVisibleTo(AWindow);
        // The blanks around the name are part of the test: "  Work  " must be stored as "Work".
        AWindow->findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("  Work  "));
        Click(AWindow, "btnOK");
    });
    int work = TqxUtils::InvalidID;
    // False as the last argument asks for the small dialog without the parent tree. InvalidID as
    // the parent puts the folder at the top level.
    ASSERT_TRUE(TNewFolderForm::Execute(EventTypeID, TqxUtils::InvalidID, work, false));
    EXPECT_FALSE(parentChoiceShown);
    EXPECT_EQ(FolderValue(work, "C_Name"), "Work");
    // A top-level folder goes in with InvalidID as its parent but has an empty C_ParentID in the
    // table, hence the comparison with empty text.
    EXPECT_EQ(FolderValue(work, "C_ParentID"), "");

    QString parentShown;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* form = static_cast<TNewFolderForm*>(AWindow);
        // Folds three conditions into one text: the subgroup choice is checked, the tree is
        // enabled and the current node is the parent passed in. If one of the first two fails the
        // text stays empty, and currentItem is not touched.
        parentShown = form->rbSubFolder->isChecked() && form->tvFolders->isEnabled()
                          ? form->tvFolders->currentItem()->text(0)
                          : QString();
        form->edtName->setText(QStringLiteral("Projects"));
        form->btnOK->click();
    });
    int projects = TqxUtils::InvalidID;
    ASSERT_TRUE(TNewFolderForm::Execute(EventTypeID, work, projects, true));
    EXPECT_EQ(parentShown, "Work");
    EXPECT_EQ(FolderValue(projects, "C_ParentID").toInt(), work);
}

TEST_F(FolderDialogsTest, NamesAreRequiredAndUniqueAmongSiblings)
{
    const int work = NewFolder(QStringLiteral("Work"));
    const int home = NewFolder(QStringLiteral("Home"));
    NewFolder(QStringLiteral("Home"), work);  // the same name under another parent is fine
    struct TCase {
        const char* Name;
        QString Text;
    };
    // Three blanks count as an empty name once trimmed, and "work" collides with "Work" because
    // siblings are compared without regard to case.
    for (const TCase& c : {TCase{"empty", QStringLiteral("   ")}, TCase{"sibling", QStringLiteral("work")}}) {
        SCOPED_TRACE(c.Name);
        // Made anew in each pass, so the count of one below covers this case alone.
        TMessages messages;
        QString focused;
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            auto* form = static_cast<TNewFolderForm*>(AWindow);
            form->edtName->setText(c.Text);
            form->btnOK->click();
            // Asks the form and not the application for the focus: QWidget::focusWidget also
            // answers when the window is not the active one. It must be read before Cancel closes
            // the form.
            focused = form->focusWidget() ? form->focusWidget()->objectName() : QString();
            EXPECT_TRUE(form->isVisible());
            // A refused name keeps the dialog open, so without this click Execute would not
            // return.
            form->btnCancel->click();
        });
        int id = TqxUtils::InvalidID;
        EXPECT_FALSE(TNewFolderForm::Execute(EventTypeID, TqxUtils::InvalidID, id, false));
        EXPECT_EQ(messages.Texts.size(), 1);
        EXPECT_EQ(focused, "edtName");
    }
    // Renaming to a sibling's name is refused the same way; a new name is saved.
    {
        // The block ends this TMessages before the next rename, and its single text belongs to the
        // refused name. Work differs from Home's own name, so the clash is with the sibling.
        TMessages messages;
        AnswerNameDialog("edtNewName", QStringLiteral("Work"));
        EXPECT_FALSE(TEditFolderForm::Execute(home));
        EXPECT_EQ(messages.Texts.size(), 1);
    }
    // This name is accepted, which closes the window, so the helper skips its Cancel click and
    // Execute returns true.
    AnswerNameDialog("edtNewName", QStringLiteral("Family"));
    EXPECT_TRUE(TEditFolderForm::Execute(home));
    EXPECT_EQ(FolderValue(home, "C_Name"), "Family");
}

TEST_F(FolderDialogsTest, MoveFolderOffersNeitherItselfNorItsSubgroups)
{
    // Builds Work > Projects > Old and Home > Projects. Moving Work's Projects must hide that
    // folder and Old but keep Home's folder of the same name, which shows that nodes are left out
    // by identity and not by their text.
    const int work = NewFolder(QStringLiteral("Work"));
    const int projects = NewFolder(QStringLiteral("Projects"), work);
    NewFolder(QStringLiteral("Old"), projects);
    const int home = NewFolder(QStringLiteral("Home"));
    NewFolder(QStringLiteral("Projects"), home);

    QStringList offered;
    // Both flags start opposite to the expected result, so they prove that the lambda really
    // looked at the button.
    bool okOnHome = true;
    bool okOnTop = false;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* form = static_cast<TMoveFolderForm*>(AWindow);
        offered = Nodes(form->tvFolders);
        Select(form->tvFolders, QStringLiteral("Home"));
        okOnHome = form->btnOK->isEnabled();
        // The first top-level node, "Groups", stands for no folder but for the top level itself.
        // Choosing it gives InvalidID as the new parent and an empty C_ParentID.
        Select(form->tvFolders, form->tvFolders->topLevelItem(0)->text(0));
        okOnTop = form->btnOK->isEnabled();
        form->btnOK->click();
    });
    int newParent = 0;
    ASSERT_TRUE(TMoveFolderForm::Execute(projects, newParent));
    EXPECT_EQ(offered, (QStringList{"Groups", "  Home", "    Projects", "  Work"}));
    EXPECT_FALSE(okOnHome) << "Home holds a Projects already";
    EXPECT_TRUE(okOnTop);
    EXPECT_EQ(newParent, TqxUtils::InvalidID);
    EXPECT_EQ(FolderValue(projects, "C_ParentID"), "");

    // The current parent again: Cancel, nothing saved.
    const QString modified = FolderValue(projects, "C_LastModificationTime");
    // OK is clicked without touching the tree, so the dialog answers with the parent it
    // preselected. The unchanged modification time shows that the folder was not saved again with
    // equal values.
    TestSupport::OnNextModal([&](QWidget* AWindow) { Click(AWindow, "btnOK"); });
    EXPECT_FALSE(TMoveFolderForm::Execute(projects, newParent));
    EXPECT_EQ(FolderValue(projects, "C_LastModificationTime"), modified);
}

TEST_F(FolderDialogsTest, DeletingAFolderWithRecords)
{
    struct TCase {
        const char* Name;
        bool MoveRecords;
    };
    // Both passes share one data file, so the folder names carry the case's name. Without it the
    // second pass would find two folders named "Keep" and Select, which needs exactly one match,
    // would fail.
    for (const TCase& c : {TCase{"move", true}, TCase{"delete", false}}) {
        SCOPED_TRACE(c.Name);
        const int trip = NewFolder(QStringLiteral("Trip %1").arg(c.Name));
        const int keep = NewFolder(QStringLiteral("Keep %1").arg(c.Name));
        const int only = NewEvent(QStringLiteral("Only in trip"));
        const int both = NewEvent(QStringLiteral("Also kept"));
        // LinkTo replaces the event's folders, so the first event lies in the doomed folder alone
        // and the second in both. Only the first depends on the user's choice.
        LinkTo(only, {trip});
        LinkTo(both, {trip, keep});
        QString prompt;
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            auto* form = static_cast<TQueryDeleteFolderForm*>(AWindow);
            prompt = form->lblPrompt->text();
            EXPECT_FALSE(Nodes(form->tvFolderList).contains(QStringLiteral("Trip %1").arg(c.Name)));
            // The move case touches no radio button and just picks a target, so it relies on
            // moving being the preset choice.
            if (c.MoveRecords)
                Select(form->tvFolderList, QStringLiteral("Keep %1").arg(c.Name));
            else
                form->rbDeleteRecords->setChecked(true);
            form->btnOK->click();
        });
        ASSERT_TRUE(TQueryDeleteFolderForm::Execute(EventTypeID, trip));
        EXPECT_EQ(prompt, QStringLiteral("Group 'Trip %1' includes events records. Please select:").arg(c.Name));
        EXPECT_EQ(FolderValue(trip, "C_Name"), "<gone>");
        // A record that also lies elsewhere only loses its link to the deleted folder, whichever
        // way the question was answered.
        EXPECT_EQ(FoldersOf(both), QList<int>{keep});
        // IsDeleted looks for a row with C_DeletedFlag set, so deleting here means marking the
        // event, not removing its row.
        EXPECT_EQ(IsDeleted(only), !c.MoveRecords);
        if (c.MoveRecords) {
            EXPECT_EQ(FoldersOf(only), QList<int>{keep});
        }
    }
}

TEST_F(FolderDialogsTest, AFailedFolderDeleteLeavesEveryRecordAsItWas)
{
    // The folder holds all three events, and the deletion reaches them before the folder itself.
    // They can only come out unchanged if a failure at the end also takes back the steps before
    // it.
    const int trip = NewFolder(QStringLiteral("Trip"));
    for (const int key : Keys)
        LinkTo(key, {trip});
    // The folder's own delete fails after every record was handled.
    const QString path = FPath;
    // The data file is closed while its schema changes and then opened again from the saved path,
    // so the dialog works with the new trigger in place.
    File().TempClose();
    // The exception must exist before the trigger that names it. Its text is what the test later
    // looks for in the message box.
    Alter(path, {"CREATE EXCEPTION E_NoFolderDelete 'folders stay'",
                 "CREATE TRIGGER TR_NoFolderDelete FOR T_Folder BEFORE DELETE AS BEGIN "
                 "EXCEPTION E_NoFolderDelete; END"});
    File().Open(path, QString());
    TMessages messages;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* form = static_cast<TQueryDeleteFolderForm*>(AWindow);
        form->rbDeleteRecords->setChecked(true);
        form->btnOK->click();
        // The failed delete leaves the dialog open. Cancel has to be enabled, as click does
        // nothing on a disabled button and Execute would then hang.
        EXPECT_TRUE(form->btnCancel->isEnabled());
        form->btnCancel->click();
    });
    EXPECT_FALSE(TQueryDeleteFolderForm::Execute(EventTypeID, trip));
    // An ASSERT, because first() on an empty list would crash.
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts.first().contains(QStringLiteral("folders stay")));
    EXPECT_EQ(FolderValue(trip, "C_Name"), "Trip");
    for (const int key : Keys) {
        EXPECT_FALSE(IsDeleted(key));
        EXPECT_EQ(FoldersOf(key), QList<int>{trip});
    }
}

TEST_F(FolderDialogsTest, AnEmptyFolderIsOnlyAskedAbout)
{
    const int empty = NewFolder(QStringLiteral("Empty"));
    {
        // Answers No, and the block ends it before the Yes answerer is made. Two living answerers
        // would compete for the same box.
        TMessages no(false);
        EXPECT_FALSE(TQueryDeleteFolderForm::Execute(EventTypeID, empty));
        EXPECT_EQ(no.Texts, QStringList{"Are you sure you want to delete 'Empty'?"});
    }
    EXPECT_EQ(FolderValue(empty, "C_Name"), "Empty");
    TMessages yes;
    // An empty folder brings up no dialog form, only the message box, so no OnNextModal is queued
    // here.
    EXPECT_TRUE(TQueryDeleteFolderForm::Execute(EventTypeID, empty));
    EXPECT_EQ(FolderValue(empty, "C_Name"), "<gone>");
}

TEST_F(FolderDialogsTest, SelectFolderAsksTheCheckAndCopiesRecords)
{
    const int work = NewFolder(QStringLiteral("Work"));
    TMessages messages;
    int asked = 0;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* form = static_cast<TSelectFolderForm*>(AWindow);
        EXPECT_EQ(form->windowTitle(), "Copy To");
        Select(form->tvFolders, QStringLiteral("Work"));
        form->btnOK->click();
        EXPECT_TRUE(form->isVisible()) << "refused by the check";
        Select(form->tvFolders, QStringLiteral("Default Group"));
        form->btnOK->click();
    });
    // Goes in as work and comes back as the chosen folder, so the default folder's id found
    // afterwards must have been written by Execute.
    int folderID = work;
    ASSERT_TRUE(TSelectFolderForm::Execute(EventTypeID, folderID, QStringLiteral("Copy To"), {},
                                           [&](int AFolderID, QString& AErrMsg) {
                                               // The text is set on both calls but only shown when
                                               // the check returns false: Work is refused with a
                                               // message, Default Group passes silently. Hence two
                                               // calls and one text.
                                               ++asked;
                                               AErrMsg = QStringLiteral("not there");
                                               return AFolderID != work;
                                           }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(messages.Texts, QStringList{"not there"});
    EXPECT_EQ(folderID, DefaultFolderID());

    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* form = static_cast<TSelectFolderForm*>(AWindow);
        EXPECT_EQ(form->tvFolders->currentItem()->text(0), "Default Group") << "the first record's folder";
        Select(form->tvFolders, QStringLiteral("Work"));
        form->btnOK->click();
    });
    ASSERT_TRUE(
        TSelectFolderForm::ExecuteForCopyInfoTo(AsInfoClass(TEvent::ClassType()), Keys.mid(0, 2), TqxUtils::InvalidID));
    const int copies = Count(QStringLiteral("SELECT COUNT(*) FROM T_InfoFolder WHERE C_FolderID = %1").arg(work));
    EXPECT_EQ(copies, 2);
    // The three events of the fixture plus two copies give five undeleted rows.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_DeletedFlag = 0")), 5);
    for (const int key : Keys.mid(0, 2))
        EXPECT_EQ(FoldersOf(key), QList<int>{DefaultFolderID()}) << "the copied records stay";
}

TEST_F(FolderDialogsTest, SelectFoldersInSingleAndMultipleMode)
{
    const int work = NewFolder(QStringLiteral("Work"));
    const int home = NewFolder(QStringLiteral("Home"));
    // Keys[0] starts in Work and Home while Keys[1] is still in the default folder, so the dialog
    // opens over records with different folders.
    LinkTo(Keys[0], {work, home});
    // Several preselected: multiple mode with their boxes checked; one box unchecked, the default folder checked.
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* form = static_cast<TSelectFoldersForm*>(AWindow);
        EXPECT_TRUE(form->cbMultipleSelect->isChecked());
        form->tvFolders->findItems(QStringLiteral("Home"), Qt::MatchExactly | Qt::MatchRecursive)
            .first()
            ->setCheckState(0, Qt::Unchecked);
        form->tvFolders->findItems(QStringLiteral("Default Group"), Qt::MatchExactly | Qt::MatchRecursive)
            .first()
            ->setCheckState(0, Qt::Checked);
        form->btnOK->click();
    });
    ASSERT_TRUE(TSelectFoldersForm::Execute(AsInfoClass(TEvent::ClassType()), {Keys[0], Keys[1]}));
    // Both events end up with exactly the checked set. Keys[0] goes from Work and Home to the
    // default folder and Work; Keys[1] keeps the default folder and gains Work.
    EXPECT_EQ(FoldersOf(Keys[0]), (QList<int>{DefaultFolderID(), work}));
    EXPECT_EQ(FoldersOf(Keys[1]), (QList<int>{DefaultFolderID(), work}));

    // Single mode with nothing selected is refused; a folder made meanwhile arrives and can be chosen.
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(Keys[2], true);
    TMessages messages;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* form = static_cast<TSelectFoldersForm*>(AWindow);
        form->cbMultipleSelect->setChecked(false);
        // Leaving multiple mode may keep a node selected, so the selection is emptied to bring
        // about the refusal.
        form->tvFolders->clearSelection();
        form->btnOK->click();
        EXPECT_TRUE(form->isVisible());
        // Saved while the dialog is open. The tree must already hold the new node on the next
        // line, since Select does not wait.
        NewFolder(QStringLiteral("Later"), home);
        Select(form->tvFolders, QStringLiteral("Later"));
        form->btnOK->click();
    });
    // This overload works on the event object: the choice lands in its Folders(), and the data
    // file keeps the old link until someone saves the event.
    ASSERT_TRUE(TSelectFoldersForm::Execute(*event));
    EXPECT_EQ(messages.Texts, QStringList{"Please select at least one group."});
    ASSERT_EQ(event->Folders().Count(), 1);
    EXPECT_EQ(event->Folders().GetInfoFolder(0)->Name(), "Later");
    EXPECT_EQ(FoldersOf(Keys[2]), QList<int>{DefaultFolderID()}) << "the caller saves";
}
