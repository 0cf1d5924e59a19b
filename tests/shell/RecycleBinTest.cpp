// The recycle bin over a new data file: the types it lists and the pages it shows, emptying one type or all listed
// types (a type the edition hides keeps its deleted records), a failure rolled back and passed on, and the
// question that defaults to No.
#include "ShellFixture.h"

#include "Contact.h"
#include "Event.h"
#include "FakePageListener.h"
#include "InfoViewBaseForm.h"
#include "RecycleBinManager.h"
#include "RecycleBinNavigatorFrame.h"
#include "Task.h"
#include "WorkPageBaseForm.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Each test starts from a new data file holding two deleted events, one deleted task, one deleted
// contact and one live event. The numbers the tests expect count from these rows.
class RecycleBinTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it points the home and data folders into a temporary
        // directory and registers the libraries the shell builds on. The matching FinalizeShell
        // runs in the base tear-down.
        ShellTest::SetUp();
        RegisterShell();
        TKdDBFileBase::Sole().New(Documents() + "bin.tcfw", QString());
        for (const char* subject : {"old event", "older event"})
            Deleted<TEvent>(subject);
        Deleted<TTask>("old task");
        Deleted<TContact>("old contact");
        NewRecord<TEvent>("kept event");
    }
    void TearDown() override
    {
        // The page goes before the data file closes and the libraries are finalized, since it
        // shows a data set read from that file.
        Listener.Page.reset();
        // Tear-down also runs after a set-up that failed, so the file is closed only if there is
        // an open one.
        if (TKdDBFileBase::Sole(false) && TKdDBFileBase::Sole().Active())
            TKdDBFileBase::Sole().TempClose();
        ShellTest::TearDown();
    }

    template <class T>
    static int NewRecord(const QString& AName)
    {
        TDomainPtr<T> record = TDomainObject::Create<T>();
        record->SetName(AName);
        // Only events get a time span, 9:00 to 10:00 on one day. The constexpr test keeps these
        // setters out of the other instantiations.
        if constexpr (std::is_same_v<T, TEvent>) {
            record->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
            record->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
        }
        record->Save();
        return record->Key();
    }
    template <class T>
    static void Deleted(const QString& AName)
    {
        // The record is first saved live, then fetched by its key, flagged and saved again, so its
        // row stays in the table with the flag set.
        TDomainPtr<T> record = TDomainObject::Create<T>(NewRecord<T>(AName));
        record->SetDeletedFlag(true);
        record->Save();
    }
    static int Count(const QString& ATable, bool ADeleted)
    {
        // Counts in the table itself, past the views. A row that is really removed shows up under
        // neither flag value, while a flagged one moves from 0 to 1.
        return TKdDBFileBase::Sole()
            .Conn()
            ->ExecuteReader(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE C_DeletedFlag = %2").arg(ATable).arg(int(ADeleted)))
            ->Fields()[0]
            .AsInteger();
    }

    // As a fixture member it outlives the navigator, a local of the test body that is handed its
    // address.
    TestSupport::TFakePageListener Listener;
};

TEST_F(RecycleBinTest, ListsTheEditionsTypesAndShowsTheirDeletedRecords)
{
    TRecycleBinNavigatorFrame navigator(nullptr);
    navigator.SetListener(&Listener);
    QStringList texts;
    for (int i = 0; i < navigator.tvInfoTypes->topLevelItemCount(); ++i)
        texts << navigator.tvInfoTypes->topLevelItem(i)->text(0);
    // The order counts too: events, then tasks. The deleted contact adds no entry, and texts[1]
    // below is therefore the task title.
    EXPECT_EQ(texts, QStringList({AsInfoClass(TEvent::ClassType())->TitleOfDeleted(),
                                  AsInfoClass(TTask::ClassType())->TitleOfDeleted()}));
    EXPECT_TRUE(navigator.actEmptyDeletedInfos->isEnabled());

    navigator.ShowWorkPageByKind(TWorkPageKind::wpkRecycleBin, AsInfoClass(TTask::ClassType())->InfoTypeID());
    auto* page = dynamic_cast<TInfoViewBaseForm*>(Listener.Page.get());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsShowDeletedInfos());
    EXPECT_EQ(page->InfoViewDataSet()->DataSet().RecordCount(), 1);
    EXPECT_EQ(Listener.Caption, texts[1]);
    EXPECT_TRUE(navigator.actEmptyDeletedInfos->text().contains(texts[1]));
    TWorkPageKind kind;
    int id;
    navigator.GetShownWorkPageKind(kind, id);
    EXPECT_EQ(kind, TWorkPageKind::wpkRecycleBin);
    EXPECT_EQ(id, AsInfoClass(TTask::ClassType())->InfoTypeID());

    // The question defaults to No: taking the default empties nothing; Yes empties the type and reloads the page.
    for (QMessageBox::StandardButton answer : {QMessageBox::NoButton, QMessageBox::Yes}) {
        // Set up before the call that opens the question, and renewed on each pass so that it
        // clicks that pass's answer.
        TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
            auto* box = qobject_cast<QMessageBox*>(AWindow);
            ASSERT_NE(box, nullptr);
            QAbstractButton* defaultButton = box->defaultButton();
            EXPECT_EQ(defaultButton, box->button(QMessageBox::No));
            (answer == QMessageBox::NoButton ? defaultButton : box->button(answer))->click();
        });
        navigator.EmptyDeletedInfos();
    }
    EXPECT_EQ(Count("T_Task", true), 0);
    // Only the type of the shown page is emptied, so both deleted events remain.
    EXPECT_EQ(Count("T_Event", true), 2);
    // Read through the pointer taken earlier: the reload has to happen in the same page object.
    EXPECT_EQ(page->InfoViewDataSet()->DataSet().RecordCount(), 0);
}

TEST_F(RecycleBinTest, EmptyingAllIsAllOrNothingOverTheListedTypesOnly)
{
    TqxConnectionBase& conn = *TKdDBFileBase::Sole().Conn();
    conn.ExecuteNonQueryInTrans("CREATE EXCEPTION E_KeepTasks 'tasks stay'");
    // Any delete from T_Task now raises the exception, which had to exist before the trigger could
    // name it.
    conn.ExecuteNonQueryInTrans(
        "CREATE TRIGGER TR_KeepTasks FOR T_Task BEFORE DELETE AS BEGIN EXCEPTION E_KeepTasks; END");
    EXPECT_THROW(TRecycleBinManager::EmptyAllDeletedInfos(), EDatabaseError);
    // Were each type committed by itself, events emptied before the tasks failed would be missing
    // here.
    EXPECT_EQ(Count("T_Event", true), 2);
    EXPECT_EQ(Count("T_Task", true), 1);

    // With the trigger gone the same call succeeds, which shows that the failed run left nothing
    // blocking behind.
    conn.ExecuteNonQueryInTrans("DROP TRIGGER TR_KeepTasks");
    TRecycleBinManager::EmptyAllDeletedInfos();
    EXPECT_EQ(Count("T_Event", true), 0);
    EXPECT_EQ(Count("T_Task", true), 0);
    EXPECT_EQ(Count("T_Event", false), 1);
    // Contacts are not in this edition's bin: the user never saw them there.
    EXPECT_EQ(Count("T_Contact", true), 1);
}

}  // namespace
