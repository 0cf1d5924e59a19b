// The global search page over a real data file with events and tasks: the hits of both types against the bare
// SELECTs of each table, "Any" and "Title" rebuilt per type, the chosen types only, rows that follow later saves and
// deletes, and the grid layout: as designed for new files, kept in the per-file options.
#include "GlobalSearchResultForm.h"

#include "FirebirdFileFixture.h"
#include "TestSupport.h"

#include "Event.h"
#include "FileOptions.h"
#include "GlobalSearchResultGridLayout.h"
#include "GridViewCustomizer.h"
#include "KdDataGatewayBase.h"
#include "Task.h"
#include "ViewsRegistration.h"
#include "qxGridViews.h"

#include <QComboBox>
#include <algorithm>

namespace {

// The navigator's answers: the record types searched.
class TTypes : public IFindInfoFoldersConditionInfo {
public:
    QList<int> GetFolderIDs() override { return {}; }
    bool GetIncludeSubFolders() override { return true; }
    QString GetFoldersConditionAsSQL() override { return {}; }
    QList<int> GetInfoTypeIDs() override { return Types; }
    QList<int> Types;
};

using THit = std::pair<int, int>;  // record-type id, record id

class GlobalSearchFixture : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        File().Open(CopyOfNewFile("global.tcfw"), QString());
        EventType = AsInfoClass(TEvent::ClassType())->InfoTypeID();
        TaskType = AsInfoClass(TTask::ClassType())->InfoTypeID();
        for (const char* subject : {"Budget review", "Lunch with Ann", "budget"})
            Events << NewEvent(subject, "Room 1");
        for (const char* subject : {"Budget report", "Call Bob", "Water the plants"})
            Tasks << NewTask(subject);
        Types.Types = {EventType, TaskType};
    }
    void TearDown() override
    {
        Page.reset();
        if (TKdDBFileBase::Sole(false))
            File().TempClose();
        FinalizeViews();
        FirebirdFileFixture::TearDown();
    }

    static int NewEvent(const QString& ASubject, const QString& APlace)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetName(ASubject);
        event->SetPlace(APlace);
        event->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
        event->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
        event->Save();
        return event->Key();
    }
    static int NewTask(const QString& ASubject)
    {
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
        task->SetName(ASubject);
        task->Save();
        return task->Key();
    }
    TGlobalSearchResultForm& OpenPage()
    {
        Page = std::make_unique<TGlobalSearchResultForm>(nullptr);
        Page->SetFindInfoFoldersConditionInfo(&Types);
        Page->resize(900, 600);
        return *Page;
    }
    // Field 0 is "[Any]", 1 is "Title".
    void Find(int AField, TTextConditionKind AKind, const QString& AText)
    {
        TAdvancedFindForm& panel = *Page->AdvancedFindForm();
        panel.cbTextField->setCurrentIndex(AField);
        panel.cbTextConditionKind->setCurrentIndex(panel.cbTextConditionKind->findData(int(AKind)));
        panel.edtTextConditionValue->setEditText(AText);
        panel.FindNow();
    }
    QList<THit> Hits() const
    {
        QList<THit> hits;
        for (int row = 0; row < Page->RowCount(); ++row)
            hits << THit{Page->RowInfoTypeID(row), Page->RowInfoID(row)};
        std::sort(hits.begin(), hits.end());
        return hits;
    }
    // The bare SELECT of one table with a hand-written condition.
    static QList<THit> Select(int AType, const QString& ATable, const QString& AWhere)
    {
        QList<THit> hits;
        for (IDataSetSourcePtr rows = TKdDataGateway::GetConn().ExecuteReader(
                 QStringLiteral("SELECT C_ID FROM %1 WHERE C_DeletedFlag = 0 AND %2").arg(ATable, AWhere));
             !rows->Eof(); rows->Next())
            hits << THit{AType, rows->Fields()[0].AsInteger()};
        return hits;
    }
    QList<THit> SelectBoth(const QString& AWhere) const
    {
        QList<THit> hits = Select(EventType, "T_Event", AWhere) + Select(TaskType, "T_Task", AWhere);
        std::sort(hits.begin(), hits.end());
        return hits;
    }

    int EventType = 0;
    int TaskType = 0;
    QList<int> Events;
    QList<int> Tasks;
    TTypes Types;
    std::unique_ptr<TGlobalSearchResultForm> Page;
};

TEST_F(GlobalSearchFixture, ListsTheHitsOfEveryChosenTypeAsTheirOwnSelectsFindThem)
{
    TGlobalSearchResultForm& page = OpenPage();
    Find(1, txtckContains, "budget");
    EXPECT_EQ(Hits(), SelectBoth("UPPER(C_Subject) LIKE '%BUDGET%'"));
    EXPECT_EQ(Hits().size(), 3);
    // Sorted by the title; the type column tells the types apart.
    EXPECT_EQ(page.RowTitle(0), "budget");
    EXPECT_EQ(page.RowTitle(1), "Budget report");
    EXPECT_EQ(page.AdvancedFindForm()->FindResultRecordCount(), 3);

    Find(1, txtckEquals, "BUDGET");
    EXPECT_EQ(Hits(), QList<THit>({{EventType, Events[2]}}));
    // "Any" reaches the place of the events, which the title does not.
    Find(0, txtckContains, "room 1");
    EXPECT_EQ(Hits(), SelectBoth("UPPER(C_Location) LIKE '%ROOM 1%'"));
    Find(1, txtckContains, "room 1");
    EXPECT_TRUE(Hits().isEmpty());

    Types.Types = {TaskType};
    Find(1, txtckContains, "budget");
    EXPECT_EQ(Hits(), Select(TaskType, "T_Task", "UPPER(C_Subject) LIKE '%BUDGET%'"));
    // No condition lists nothing here.
    Find(1, txtckContains, "");
    EXPECT_EQ(page.RowCount(), 0);
}

TEST_F(GlobalSearchFixture, RowsFollowSavesAndDeletesOfTheirRecords)
{
    TGlobalSearchResultForm& page = OpenPage();
    Find(1, txtckContains, "budget");
    ASSERT_EQ(page.RowCount(), 3);
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(Events[0]);
        event->SetName("Budget review, moved");
        event->Save();
    }
    QStringList titles;
    for (int row = 0; row < page.RowCount(); ++row)
        titles << page.RowTitle(row);
    EXPECT_TRUE(titles.contains("Budget review, moved"));
    // A new matching record waits for the next search.
    NewTask("Budget planning");
    EXPECT_EQ(page.RowCount(), 3);
    {
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>(Tasks[0]);
        task->SetDeletedFlag(true);
        task->Save();
    }
    EXPECT_EQ(page.RowCount(), 2);
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(Events[2]);
        event->Delete();
    }
    EXPECT_EQ(Hits(), QList<THit>({{EventType, Events[0]}}));
}

TEST_F(GlobalSearchFixture, KeepsItsLayoutInTheFileAndNewFilesGetTheDesignedOne)
{
    EXPECT_EQ(TGlobalSearchResultForm::GetDefaultGridViewSetting(),
              TGlobalSearchResultGridLayout::DefaultGridViewSetting());
    TGlobalSearchResultForm& page = OpenPage();
    TqxGridColumn* type = page.grdListMainView->Columns().FindByName("grdListMainViewType");
    ASSERT_NE(type, nullptr);
    type->Width = 177;
    Page.reset();
    TGridViewSetting& stored = *TFileOptions::Sole().GlobalSearchResultGridViewSettingObj();
    ASSERT_NE(stored.FindColumn("grdListMainViewType"), nullptr);
    EXPECT_EQ(stored.FindColumn("grdListMainViewType")->Width(), 177);
    OpenPage();
    EXPECT_EQ(Page->grdListMainView->Columns().FindByName("grdListMainViewType")->Width, 177);

    // With the file closed the page stores nothing and does not fail.
    File().TempClose();
    EXPECT_NO_THROW(Page.reset());
}

}  // namespace
