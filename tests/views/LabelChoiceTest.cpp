// The recurring-event questions, the label choice and the label colours over a small data file.
#include "../datafile/FirebirdFileFixture.h"

#include "EventTaskLabel.h"
#include "EventTaskLabelColorProvider.h"
#include "KdDataGatewayBase.h"
#include "QueryEventKindBaseForm.h"
#include "SelectLabelsForm.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace FirebirdFileTest;

// The questions need no data file.
TEST(QueryEventKindTest, AnswersFollowTheChoiceAndCancelLeavesTheKindAlone)
{
    enum TAnswer { aEnter, aEscape, aDoubleClickOccurrence, aDoubleClickSeries };
    struct TCase {
        const char* Name;
        TAnswer Answer;
        bool Result;
        int DeleteKind, EditKind;  // Escape leaves the starting kinds: the series to delete, the occurrence to edit
    };
    // Enter picks the occurrence for a delete but the series for an edit. Each variable starts at
    // the opposite kind, so the default must really be written back, and after Escape the starting
    // kind must still be there.
    const TCase cases[] = {
        {"Enter takes the default", aEnter, true, dekEventItem, eekEvent},
        {"Escape answers nothing", aEscape, false, dekEvent, eekEventItem},
        {"double click on the occurrence", aDoubleClickOccurrence, true, dekEventItem, eekEventItem},
        {"double click on the series", aDoubleClickSeries, true, dekEvent, eekEvent},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto answer = [&c](QWidget* AWindow) {
            // Both questions derive from this form, so one answer function serves the delete and
            // the edit question.
            auto* form = qobject_cast<TQueryEventKindBaseForm*>(AWindow);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->EventNameLabel()->text(), QStringLiteral("Standup"));
            switch (c.Answer) {
            case aEnter: QTest::keyClick(form, Qt::Key_Return); break;
            case aEscape: QTest::keyClick(form, Qt::Key_Escape); break;
            case aDoubleClickOccurrence: QTest::mouseDClick(form->EventItemButton(), Qt::LeftButton); break;
            case aDoubleClickSeries: QTest::mouseDClick(form->EventButton(), Qt::LeftButton); break;
            }
        };
        TDeleteEventKind deleteKind = dekEvent;
        // The answer is set before Execute, which does not return until the dialog is closed, and
        // it is set anew for the second question.
        TestSupport::OnNextModal(answer);
        EXPECT_EQ(TQueryDeleteEventKindForm::Execute(QStringLiteral("Standup"), deleteKind), c.Result);
        EXPECT_EQ(int(deleteKind), c.DeleteKind);
        TEditEventKind editKind = eekEventItem;
        TestSupport::OnNextModal(answer);
        EXPECT_EQ(TQueryEditEventKindForm::Execute(QStringLiteral("Standup"), editKind), c.Result);
        EXPECT_EQ(int(editKind), c.EditKind);
    }
}

class LabelFileTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        File().Open(CopyOfNewFile(QStringLiteral("labels.tcfw")), QString());
    }
    // Changes the table directly, without any broadcast. A colour provider that has already read
    // its colours therefore goes on giving the old ones.
    static void Run(const QString& ASql) { TKdDataGateway::GetConn().ExecuteNonQueryInTrans(ASql); }
};

TEST_F(LabelFileTest, SelectLabelsListsTheLabelsNotDeletedInTheirOrder)
{
    // Order 100 puts label 2 behind 1, 3 and 5, so the list order differs from the order of the
    // ids.
    Run(QStringLiteral("UPDATE T_EventLabel SET C_Order = 100 WHERE C_ID = 2"));
    Run(QStringLiteral("UPDATE T_EventLabel SET C_DeletedFlag = 1 WHERE C_ID = 4"));
    struct TCase {
        const char* Name;
        TIntegerDynArray Passed;
        // Runs on the open form and has to close it, or Execute would not return.
        std::function<void(TSelectLabelsForm&)> Answer;
        bool Result;
        TIntegerDynArray Ids;
    };
    const auto ok = [](TSelectLabelsForm& AForm) { AForm.OkButton()->click(); };
    // A cancel leaves the passed array as it was, even with the deleted label 4 in it; only OK
    // replaces it with the ids chosen.
    const TCase cases[] = {
        // Label 4 is deleted: it is neither listed nor given back; the result is in list order.
        {"passed ids come back in list order", {2, 4, 3}, ok, true, {3, 2}},
        {"none chosen", {}, ok, true, {}},
        {"a further label chosen",
         {3},
         [](TSelectLabelsForm& AForm) {
             // Item 0 is label 1. Label 3 is already selected because it was passed in, and
             // selecting another item adds to it, so the result is 1 and 3.
             AForm.LabelList()->item(0)->setSelected(true);
             AForm.OkButton()->click();
         },
         true,
         {1, 3}},
        {"cancel", {2, 4}, [](TSelectLabelsForm& AForm) { AForm.reject(); }, false, {2, 4}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList shown;
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            auto& form = *qobject_cast<TSelectLabelsForm*>(AWindow);
            // Only the first three items are read, so label 2 at the end does not appear in shown.
            // The list must hold at least three items.
            for (int i = 0; i < 3; ++i)
                shown << form.LabelList()->item(i)->data(Qt::UserRole).toString();
            c.Answer(form);
        });
        // Execute writes its result into the array, so it gets a copy and the case stays as it is.
        TIntegerDynArray ids = c.Passed;
        EXPECT_EQ(TSelectLabelsForm::Execute(TEventLabel::ClassType(), ids), c.Result);
        EXPECT_EQ(ids, c.Ids);
        EXPECT_EQ(shown, (QStringList{"1", "3", "5"}));
    }
}

// The colours are read at the first request, not when the list is made: a provider made before the labels
// change gives the colours of that request.
TEST_F(LabelFileTest, ColoursComeFromTheTableAndFollowTheLabelBroadcast)
{
    const auto events = TEventTaskLabelColorProvider::CreateEventLabelColorProvider();
    const auto tasks = TEventTaskLabelColorProvider::CreateTaskLabelColorProvider();
    // Red is in the lowest byte of a colour number: 255 is red, 65280 (255 * 256) is lime and
    // 16711680 (255 * 65536) is blue.
    Run(QStringLiteral("UPDATE T_EventLabel SET C_Color = 255 WHERE C_ID = 3"));
    Run(QStringLiteral("UPDATE T_TaskLabel SET C_Color = 65280 WHERE C_ID = 3"));
    Run(QStringLiteral("INSERT INTO T_EventLabel (C_ID, C_DeletedFlag, C_Order, C_Name, C_LabelType, C_Color) "
                       "VALUES (51, 0, 51, 'Fifty-one', -1, 16711680)"));
    EXPECT_EQ(events->GetColor(3), clRed);
    EXPECT_EQ(tasks->GetColor(3), clLime);
    EXPECT_EQ(events->GetColor(51), clBlue);
    // No label has the id 77, so the answer is the default colour and not an error.
    EXPECT_EQ(events->GetColor(77), clDefault);

    // Read once and kept until the labels are broadcast as changed, each provider by its own kind.
    Run(QStringLiteral("UPDATE T_EventLabel SET C_Color = 0 WHERE C_ID IN (3, 51)"));
    // From here the tables hold 0, which is black, while the providers still hold what they read
    // above.
    Run(QStringLiteral("UPDATE T_TaskLabel SET C_Color = 0 WHERE C_ID = 3"));
    EXPECT_EQ(events->GetColor(3), clRed);
    EXPECT_EQ(events->GetColor(51), clBlue);
    // Only the task provider reads again after this; label 3 of the events stays red although its
    // row already says black.
    TOptionsNotificationMgr::Sole().OptionsModified({okTaskLabel});
    EXPECT_EQ(events->GetColor(3), clRed);
    EXPECT_EQ(tasks->GetColor(3), clBlack);
    // Now the event provider drops what it kept, for the changed label 3 and the added label 51
    // alike.
    TOptionsNotificationMgr::Sole().OptionsModified({okEventLabel});
    EXPECT_EQ(events->GetColor(3), clBlack);
    EXPECT_EQ(events->GetColor(51), clBlack);
}

}  // namespace
