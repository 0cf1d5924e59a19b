// The activities list of a contact on a data file: the linked records that are not deleted, sorted by type and
// title, kept current by the broadcast, and read in chunks when a type has more linked keys than Firebird takes in
// one IN list; each type's own list in its list page's columns with the type's image, tasks as a tree with their
// subtasks, all in the options' record-list font.

#include "EditorsTestFixture.h"

#include "Contact.h"
#include "ContactActionsFrame.h"
#include "DiaryNote.h"
#include "EditInfoFormRegistry.h"
#include "EditorsRegistration.h"
#include "Event.h"
#include "GeneralFileOptions.h"
#include "InfoViewBaseForm.h"
#include "KdDBFileBase.h"
#include "Options.h"
#include "OptionsNotificationMgr.h"
#include "Task.h"
#include "TestSupport.h"
#include "ViewsRegistration.h"
#include "qxDB.h"
#include "qxDBTreeList.h"

#include <QAction>
#include <QComboBox>
#include <QTreeWidget>

namespace {

// Each test starts with a saved contact, Ann Lee, links records to it through SaveLinked and reads
// the frame's widgets back as plain string lists. The frame takes the contact's key when it is
// built, so options that are to shape it are set before that, and changes it must follow are made
// after it.
class ContactActionsFrameTest : public EditorsTest::EditorsFixture {
protected:
    void SetUp() override
    {
        EditorsFixture::SetUp();
        RegisterViews();
        RegisterEditors();
        TDomainPtr<TContact> contact = TDomainObject::Create<TContact>();
        contact->SetFullName(QStringLiteral("Ann Lee"));
        contact->Save();
        FContactID = contact->Key();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the editors' registry, then the views, and the
        // data file's fixture last.
        TEditInfoFormRegistry::FreeSole();
        FinalizeViews();
        EditorsFixture::TearDown();
    }

    // Saves one record of type T and returns its key, also when the record has been deleted again.
    // The link is added before Save, so an open frame can show the record after that one save. A
    // negative AParentID means no parent.
    template <class T>
    int SaveLinked(const QString& ATitle, bool ALinked = true, bool ADeleted = false, int AParentID = -1)
    {
        TDomainPtr<T> record = TDomainObject::Create<T>();
        // The branch not taken is never compiled for T, so each type needs only the setters of its
        // own branch.
        if constexpr (std::is_same_v<T, TNote>) {
            record->SetTitle(ATitle);
        } else {
            record->SetContent(ATitle);
            record->SetStartTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
            record->SetEndTime(EncodeDateTime(2024, 6, 3, 11, 0, 0, 0));
        }
        // For types other than TTask the parent key is ignored.
        if constexpr (std::is_same_v<T, TTask>)
            if (AParentID >= 0)
                record->SetParentID(AParentID);
        if (ALinked)
            record->Contacts().Add(FContactID, QStringLiteral("Ann Lee"));
        record->Save();
        // Deleted only after it was saved with its link, which gives a linked record that the
        // frame must still leave out.
        if (ADeleted) {
            record->Delete();
        }
        return record->Key();
    }
    // Title and type of the shown rows, in order.
    static QStringList Rows(const TContactActionsFrame& AFrame)
    {
        QStringList rows;
        // Hidden rows are skipped, so a row counts only if the user can see it. An event titled
        // Call reads as "Call/Event".
        for (int i = 0; i < AFrame.lvList->topLevelItemCount(); ++i)
            if (const QTreeWidgetItem* item = AFrame.lvList->topLevelItem(i); !item->isHidden())
                rows << item->text(0) + QLatin1Char('/') + item->text(1);
        return rows;
    }

    // The name-field values of a type view's rows, sorted.
    static QStringList ViewTitles(TqxGridTableView& AView, const QString& ANameField)
    {
        QStringList titles;
        for (int row = 0; row < AView.ColumnsModel().SourceRowCount(); ++row)
            titles << AView.ColumnsModel().FieldValue(row, ANameField).toString();
        // This sort is case-sensitive, so capitals come first: "Call" stands before "audit", the
        // reverse of the order the activities list shows. It also makes the result independent of
        // the view's own sorting.
        titles.sort();
        return titles;
    }
    static QStringList FieldNames(TqxCustomGridView& AView)
    {
        // Kept in column order, so comparing two views checks the order of their fields as well as
        // the fields themselves.
        QStringList names;
        for (int i = 0; i < AView.Columns().Count(); ++i)
            names << AView.Columns().Item(i).FieldName;
        return names;
    }

    int FContactID = 0;
};

TEST_F(ContactActionsFrameTest, ListsTheLinkedRecordsSortedAndByType)
{
    SaveLinked<TEvent>(QStringLiteral("Call"));
    SaveLinked<TEvent>(QStringLiteral("Another contact's"), false);
    SaveLinked<TEvent>(QStringLiteral("Binned"), true, true);
    SaveLinked<TTask>(QStringLiteral("Report"));
    SaveLinked<TEvent>(QStringLiteral("audit"));
    TContactActionsFrame frame(nullptr, nullptr, FContactID);
    // Three of the five records remain. Events come before tasks, and within a type the titles
    // sort without regard to case, so "audit" precedes "Call".
    EXPECT_EQ(Rows(frame), QStringList({"audit/Event", "Call/Event", "Report/Task"}));
    frame.SortBy(1);  // the sorting column again: descending
    EXPECT_EQ(Rows(frame), QStringList({"Report/Task", "Call/Event", "audit/Event"}));
    // By title, ascending again. The three titles happen to give the same order as type and title
    // did.
    frame.SortBy(0);
    EXPECT_EQ(Rows(frame), QStringList({"audit/Event", "Call/Event", "Report/Task"}));
    EXPECT_FALSE(frame.lvList->topLevelItem(0)->icon(0).isNull());
    // Without a valid contact the list is emptied and does not keep the previous contact's rows.
    frame.SetContactID(TqxUtils::InvalidID);
    EXPECT_EQ(Rows(frame), QStringList());
}

TEST_F(ContactActionsFrameTest, EachTypeListsItsLinkedRowsInItsListPagesColumns)
{
    // With the table view chosen, tasks are shown in a grid like the other types, so one loop can
    // check them all. Set before the frame is built.
    TGeneralFileOptions::Current()->SetContactActionsTaskGridViewType(gvtTable);
    SaveLinked<TEvent>(QStringLiteral("Call"));
    SaveLinked<TEvent>(QStringLiteral("audit"));
    SaveLinked<TEvent>(QStringLiteral("Another contact's"), false);
    SaveLinked<TEvent>(QStringLiteral("Binned"), true, true);
    SaveLinked<TTask>(QStringLiteral("Report"));
    SaveLinked<TNote>(QStringLiteral("Memo"));
    struct TCase {
        int Selector;
        TInfoClass InfoClass;
        QStringList Titles;
    };
    // Selector is the index in cboInfoType. Titles are in the case-sensitive order of ViewTitles.
    // No contact is linked to Ann Lee, so the last case covers an empty list.
    const TCase cases[] = {
        {1, AsInfoClass(TEvent::ClassType()), {"Call", "audit"}},
        {2, AsInfoClass(TTask::ClassType()), {"Report"}},
        {4, AsInfoClass(TNote::ClassType()), {"Memo"}},
        {6, AsInfoClass(TContact::ClassType()), {}},
    };
    TContactActionsFrame frame(nullptr, nullptr, FContactID);
    frame.resize(900, 260);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.InfoClass->InfoTypeName().toStdString());
        frame.cboInfoType->setCurrentIndex(c.Selector);
        TqxGridTableView* view = frame.TypeView(c.Selector);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(frame.ShownView(), view);
        // The expected columns are copied from the type's list page into a scratch view, so the
        // test needs no field names of its own and follows changes to that page.
        TqxGridTableView designed(QStringLiteral("grdDesigned"));
        TInfoViewBaseForm::CopyTableViewFieldsTo(*TInfoViewBaseForm::GetInfoViewForm(c.InfoClass), designed);
        EXPECT_EQ(FieldNames(*view), FieldNames(designed));
        EXPECT_EQ(ViewTitles(*view, c.InfoClass->GetNameFieldName()), c.Titles);
        // Editing needs a row to act on, so the action is off for the empty contacts list.
        EXPECT_EQ(frame.actEdit->isEnabled(), !c.Titles.isEmpty());
        const int icon = view->Columns().IndexOf(view->Columns().FindByName(view->Name() + QStringLiteral("Icon")));
        // Looked at only where the view has an icon column and there is a row 0 to read. The cell
        // must carry an image and no text.
        if (icon >= 0 && !c.Titles.isEmpty()) {
            const QModelIndex cell = view->ColumnsModel().index(0, icon);
            EXPECT_FALSE(cell.data(Qt::DecorationRole).value<QIcon>().isNull());
            EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString());
        }
    }
    // The loop ended on contacts, so events are selected again for the picture and the checks that
    // follow.
    frame.cboInfoType->setCurrentIndex(1);
    EXPECT_TRUE(frame.grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/contact-activities-events.png")));
    // The type's rows follow records linked elsewhere.
    SaveLinked<TEvent>(QStringLiteral("Lunch"));
    EXPECT_EQ(ViewTitles(*frame.grdListEventView, QStringLiteral("C_Subject")),
              QStringList({"Call", "Lunch", "audit"}));
    frame.SetContactID(TqxUtils::InvalidID);
    EXPECT_EQ(ViewTitles(*frame.grdListEventView, QStringLiteral("C_Subject")), QStringList());
    EXPECT_FALSE(frame.actEdit->isEnabled());
}

TEST_F(ContactActionsFrameTest, TasksShowAsATreeOfSubtasksWithCompletionBoxes)
{
    TGeneralFileOptions::Current()->SetContactActionsTaskGridViewType(gvtTree);
    // The parent is saved first because the subtask needs its key.
    const int plan = SaveLinked<TTask>(QStringLiteral("Plan"));
    const int room = SaveLinked<TTask>(QStringLiteral("Book room"), true, false, plan);
    TContactActionsFrame frame(nullptr, nullptr, FContactID);
    frame.cboInfoType->setCurrentIndex(2);
    ASSERT_EQ(frame.ShownView(), frame.tlList);
    TqxDBTreeList& tree = *frame.tlList;
    const QModelIndex parent = tree.NodeOfRecordID(plan);
    ASSERT_TRUE(parent.isValid());
    EXPECT_EQ(tree.NodeOfRecordID(room).parent(), parent);
    EXPECT_EQ(tree.StateImageIndex(parent), 0);
    // The image column (on the key) and the completion column are kept out of the tree.
    for (const char* kept : {"C_ID", "C_CompletedFlag"}) {
        const TqxGridColumn* column = tree.Columns().FindByFieldName(QLatin1String(kept));
        // Either way will do: the column is missing from the tree, or it is there but not visible.
        EXPECT_TRUE(!column || !column->Visible) << kept;
    }
    // The first node has the focus without a click, which is why editing is already enabled.
    EXPECT_EQ(tree.FocusedNode(), parent);
    EXPECT_TRUE(frame.actEdit->isEnabled());
}

TEST_F(ContactActionsFrameTest, TypeListsTakeTheRecordListFont)
{
    // Built before the font changes, so the new size can reach its lists only through the
    // notification. No type has been selected yet, and the lists must take the font all the same.
    TContactActionsFrame frame(nullptr, nullptr, FContactID);
    TFont font;
    font.Font = QFont(QStringLiteral("Serif"), 17);
    TOptions::Sole().SetRecordListFont(font);
    TOptionsNotificationMgr::Sole().OptionsModified({okFont});
    for (QWidget* list :
         std::initializer_list<QWidget*>{frame.grdListEventView, frame.grdListContactView, frame.tlList})
        EXPECT_EQ(list->font().pointSize(), 17) << list->objectName().toStdString();
}

TEST_F(ContactActionsFrameTest, FollowsRecordsLinkedAndUnlinkedElsewhere)
{
    // The frame stays open through the whole test and is never told to reload, so each change
    // below has to arrive by itself.
    TContactActionsFrame frame(nullptr, nullptr, FContactID);
    EXPECT_EQ(Rows(frame), QStringList());
    const int id = SaveLinked<TEvent>(QStringLiteral("Lunch"));
    EXPECT_EQ(Rows(frame), QStringList({"Lunch/Event"}));
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(id);
        event->SetContent(QStringLiteral("Dinner"));
        event->Save();
    }
    EXPECT_EQ(Rows(frame), QStringList({"Dinner/Event"}));
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(id);
        // Only the link goes. The event stays in the file, yet its row must disappear.
        event->Contacts().Clear();
        event->Save();
    }
    EXPECT_EQ(Rows(frame), QStringList());
    const int task = SaveLinked<TTask>(QStringLiteral("Follow up"));
    EXPECT_EQ(Rows(frame), QStringList({"Follow up/Task"}));
    // The opposite case: the link was not removed, but the task itself is deleted.
    TDomainObject::Create<TTask>(task)->Delete();
    EXPECT_EQ(Rows(frame), QStringList());
}

TEST_F(ContactActionsFrameTest, ReadsMoreKeysThanOneInListTakes)
{
    // The made-up links start one above this key, so they never repeat it: with key 7 they run
    // from 8 upwards. Together with the real one there are MaxInListCount + 11 event keys, 11 more
    // than a single list takes.
    const int real = SaveLinked<TEvent>(QStringLiteral("Kept"));
    // Links to keys no event has, beyond what one IN list of Firebird takes.
    File().Conn()->ExecuteNonQueryInTrans(
        QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                       "INSERT INTO T_InfoContact (C_InfoTypeID, C_InfoID, C_ContactID) VALUES (2, %2 + :i, %3); "
                       "i = i + 1; END END")
            .arg(TqxConnectionBase::MaxInListCount + 10)
            .arg(real + 1)
            .arg(FContactID));
    // Built after the links were inserted, because plain SQL does not go through the domain
    // objects' Save.
    TContactActionsFrame frame(nullptr, nullptr, FContactID);
    // Links without a record add no rows, and the one real event appears exactly once although the
    // keys are read in several chunks.
    EXPECT_EQ(Rows(frame), QStringList({"Kept/Event"}));
}

}  // namespace
