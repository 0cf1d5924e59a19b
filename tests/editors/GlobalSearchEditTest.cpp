// A global search hit opened in the real event editor: the editor shows that record, and what is saved there is
// what the hit's row shows next, without a new search.
#include "EditorsTestFixture.h"

#include "EditEventForm.h"
#include "EditInfoFormRegistry.h"
#include "EditorsRegistration.h"
#include "Event.h"
#include "GlobalSearchResultForm.h"
#include "Task.h"
#include "TestSupport.h"
#include "ViewsRegistration.h"
#include "qxGridViews.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace {

// Runs a global search for a word that one event and one task share, opens the event's hit in its
// editor, saves a new subject there and reads the hit's row again. This class stands in for the
// folder panel and tells the search which record types to cover. The fixture adds the views and
// the editors to the open data file, since the result page and the editor it opens both come from
// those libraries.
class TTypes : public IFindInfoFoldersConditionInfo {
public:
    // Empty list and empty SQL: the search is not narrowed to particular folders.
    QList<int> GetFolderIDs() override { return {}; }
    bool GetIncludeSubFolders() override { return true; }
    QString GetFoldersConditionAsSQL() override { return {}; }
    QList<int> GetInfoTypeIDs() override
    {
        return {AsInfoClass(TEvent::ClassType())->InfoTypeID(), AsInfoClass(TTask::ClassType())->InfoTypeID()};
    }
};

class GlobalSearchEditTest : public EditorsTest::EditorsFixture {
protected:
    void SetUp() override
    {
        EditorsFixture::SetUp();
        RegisterViews();
        RegisterEditors();
    }
    void TearDown() override
    {
        // The form registry and the views go before the base closes the data file, which it does
        // in its own TearDown.
        TEditInfoFormRegistry::FreeSole();
        FinalizeViews();
        EditorsFixture::TearDown();
    }
};

TEST_F(GlobalSearchEditTest, AHitOpensInItsEditorAndItsRowFollowsTheSave)
{
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    // Capitalised here and in small letters in the task; the search for "quarterly" must find
    // both.
    event->SetContent("Quarterly review");
    event->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
    event->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
    event->Save();
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
    task->SetName("Prepare the quarterly figures");
    task->Save();

    // Declared before the page, which is given its address, so it is destroyed after the page.
    TTypes types;
    TGlobalSearchResultForm page(nullptr);
    page.SetFindInfoFoldersConditionInfo(&types);
    TAdvancedFindForm& panel = *page.AdvancedFindForm();
    panel.cbTextField->setCurrentIndex(1);
    panel.edtTextConditionValue->setEditText("quarterly");
    panel.FindNow();
    ASSERT_EQ(page.RowCount(), 2);
    // The order of the hits is not assumed. With two rows, 1 - eventRow is the other one: 0 gives
    // 1 and 1 gives 0.
    const int eventRow = page.RowInfoTypeID(0) == AsInfoClass(TEvent::ClassType())->InfoTypeID() ? 0 : 1;
    EXPECT_EQ(page.RowInfoTypeID(1 - eventRow), AsInfoClass(TTask::ClassType())->InfoTypeID());

    page.grdListMainView->SetFocusedSourceRow(eventRow);
    ASSERT_TRUE(page.CanEditInfo());
    page.EditInfo();
    // The editor is found through the registry by type and key, which also shows that it was
    // opened for this very event.
    QPointer<TEditEventForm> editor = qobject_cast<TEditEventForm*>(TEditInfoFormRegistry::Sole().FindEditingForm(
        AsInfoClass(TEvent::ClassType())->InfoTypeID(), event->Key(), {}));
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(editor->edtContent->text(), "Quarterly review");
    editor->edtContent->setText("Quarterly review, second draft");
    editor->actFileSave->trigger();
    // The row is looked up by key again, so the check holds even if the new title moves it.
    EXPECT_EQ(page.RowTitle(page.RowInfoID(0) == event->Key() ? 0 : 1), "Quarterly review, second draft");
    EXPECT_EQ(page.RowCount(), 2);
}

}  // namespace
