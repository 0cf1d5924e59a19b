// The diary editor on a data file: going to a day opens its entry in the same window or starts one dated that day,
// a cancelled save question keeps the entry, and moving an entry stores its new day with year and month, its month
// appearing in the diary's date tree.

#include "EditorsTestFixture.h"

#include "DiaryNavigatorFrame.h"
#include "DiaryNote.h"
#include "EditDiaryFrame.h"
#include "EditDiaryForm.h"
#include "EditorsRegistration.h"
#include "KdDataGatewayBase.h"
#include "DiaryUtils.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Runs a real diary editor window against the fixture's data file. Entries are stored as domain
// objects, the window is opened by key, and results are read either from the live form or straight
// from the table, so what is shown and what is saved are checked apart. Modal questions need their
// answer queued before the call that raises them. The window belongs to the test and is destroyed
// before the fixture closes down.
class EditDiaryFormTest : public EditorsTest::EditorsFixture {
protected:
    void SetUp() override
    {
        EditorsFixture::SetUp();
        RegisterEditors();
    }
    void TearDown() override
    {
        delete FForm.data();
        EditorsFixture::TearDown();
    }
    static int NewDiary(TDateTime ADate, const QString& ATitle)
    {
        TDomainPtr<TDiary> diary = TDomainObject::Create<TDiary>();
        diary->SetDate(ADate);
        diary->SetTitle(ATitle);
        diary->Save();
        return diary->Key();
    }
    TEditDiaryForm& Open(int AKey)
    {
        FForm = qobject_cast<TEditDiaryForm*>(TEditInfoBaseForm::CreateForEdit(
            TEditInfoBaseForm::GetEditInfoFormClass(TDiary::ClassType()), nullptr, AKey));
        EXPECT_NE(FForm, nullptr);
        FForm->show();
        return *FForm;
    }
    static QVariant Stored(int AKey, const char* AColumn)
    {
        return TKdDataGateway::GetFieldValue("T_Diary", "C_ID", AKey, QString::fromLatin1(AColumn));
    }

    // Becomes null by itself when the form is destroyed, so the delete in TearDown is harmless if
    // the window has already gone.
    QPointer<TEditDiaryForm> FForm;
};

TEST_F(EditDiaryFormTest, GoingToADayOpensItsEntryOrStartsOneDatedThatDayAfterTheSaveQuestion)
{
    const int first = NewDiary(EncodeDate(2024, 5, 1), "May Day");
    const int other = NewDiary(EncodeDate(2024, 5, 20), "Later");
    TEditDiaryForm& form = Open(first);
    EXPECT_FALSE(form.actFileSaveAndNew->isVisible());
    EXPECT_TRUE(form.actFileNewBypast->isVisible());
    form.fraEditDiary->edtTitle->setText("May Day, edited");

    // Cancel keeps the edited entry where it is.
    TestSupport::OnNextModal(
        [](QWidget* ABox) { qobject_cast<QMessageBox*>(ABox)->button(QMessageBox::Cancel)->click(); });
    EXPECT_FALSE(form.GotoDate(EncodeDate(2024, 5, 20)));
    EXPECT_EQ(form.InfoID(), first);
    EXPECT_EQ(form.fraEditDiary->edtTitle->text(), "May Day, edited");

    // Answering No drops the edited title, which is why the row of the first entry still reads
    // "May Day" below.
    TestSupport::OnNextModal([](QWidget* ABox) { qobject_cast<QMessageBox*>(ABox)->button(QMessageBox::No)->click(); });
    EXPECT_TRUE(form.GotoDate(EncodeDate(2024, 5, 20)));
    EXPECT_EQ(form.InfoID(), other);
    EXPECT_EQ(form.fraEditDiary->edtTitle->text(), "Later");
    EXPECT_EQ(Stored(first, "C_Title").toString(), "May Day");

    // No entry exists for this day, so the form starts an unsaved one. Nothing was changed in
    // "Later", so no answer is queued here.
    EXPECT_TRUE(form.GotoDate(EncodeDate(2024, 2, 29)));
    ASSERT_NE(form.Diary(), nullptr);
    EXPECT_TRUE(form.Diary()->IsNew());
    EXPECT_EQ(form.Diary()->Date(), EncodeDate(2024, 2, 29));
    EXPECT_EQ(form.Diary()->Year(), 2024);
    EXPECT_EQ(form.Diary()->Month(), 2);
}

TEST_F(EditDiaryFormTest, MovingAnEntryStoresItsNewDayWithYearAndMonthAndTheDateTreeFollows)
{
    const int key = NewDiary(EncodeDate(2024, 5, 1), "Moved");
    // Built before the move, so it has to pick up the new month from the save and not from its
    // first load.
    TDiaryDateViewNavigatorFrame tree(nullptr);
    TEditDiaryForm& form = Open(key);
    form.MoveToDate(EncodeDate(2023, 12, 31));
    form.actFileSave->trigger();
    EXPECT_EQ(Stored(key, "C_Year").toInt(), 2023);
    EXPECT_EQ(Stored(key, "C_Month").toInt(), 12);
    EXPECT_EQ(TDiaryGateway::GetDiaryIDsOfDate(EncodeDate(2023, 12, 31)), QList<int>{key});
    QStringList years;
    for (int i = 0; i < tree.tvDateRange->topLevelItem(0)->childCount(); ++i)
        years << tree.tvDateRange->topLevelItem(0)->child(i)->text(0);
    // The first five children are not years and are skipped. 2024 is still listed although its one
    // entry now lies in 2023.
    EXPECT_EQ(years.mid(5), (QStringList{"2023", "2024"}));
    // The search is recursive because months sit below their year. A size of 1 also rules out a
    // duplicate month node.
    EXPECT_EQ(tree.tvDateRange->findItems("December", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
}

}  // namespace
