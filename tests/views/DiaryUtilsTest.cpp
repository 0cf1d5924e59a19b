// The diary's shared pieces: icon kinds read from imported text, the pickers' lists, the reader's months and days
// on a real data file (entries in the recycle bin left out), the date dialog refusing an empty date, and the
// editor frame's day labels following the entry's date.
#include "FirebirdFileFixture.h"
#include "TestSupport.h"

#include "AccessDBFileUpgrader.h"
#include "DiaryNote.h"
#include "DiaryUtils.h"
#include "EditDiaryFrame.h"
#include "InputDateForm.h"
#include "KdCalendarUtils.h"
#include "ViewsRegistration.h"
#include "qxDBColorImageComboBox.h"
#include "qxDateEdit.h"
#include "qxImagePicker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

using K = TDiaryIconKind;

// A text that is a kind's whole name matches in any case, as "cloudy" and "SUNNY" do. Inside a
// longer text the English word must have its capital: "Heavy Rain" gives rain, "heavy rain" falls
// back to the general kind. "Partly sunny, Cloudy" must give partly cloudy although the word
// "Cloudy" is in it.
TEST(DiaryUtilsTest, IconKindsAreReadFromTextByNameIgnoringCaseOrByEnglishWordWithCase)
{
    const struct {
        const char* Text;
        K Kind;
    } cases[] = {
        {"partly cloudy", K::dikPartlyCloudy},
        {"cloudy", K::dikCloudy},
        {"A Fine day", K::dikFine},
        {"heavy rain", K::dikGeneral},
        {"Heavy Rain", K::dikRain},
        {"SUNNY", K::dikFine},
        {"Partly sunny, Cloudy", K::dikPartlyCloudy},
        {"in Love", K::dikLove},
        {"", K::dikGeneral},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDiaryUtils::StrToDiaryIconKind(QString::fromUtf8(c.Text)), c.Kind) << c.Text;
}

TEST(DiaryUtilsTest, ThePickersListTheirGroupInOrderAndNamesStayInRange)
{
    QComboBox combo;
    TqxImageComboBoxProperties items(&combo);
    // Reads the value stored with each row, not the row number; in the mood list row 1 holds 6.
    const auto values = [&] {
        QList<int> kinds;
        for (int i = 0; i < combo.count(); ++i)
            kinds << combo.itemData(i, TqxImageComboBoxProperties::ValueRole).toInt();
        return kinds;
    };
    TDiaryUtils::FillDiaryIconKindList(items, TWeatherOrEmotionKind::woekWeather);
    EXPECT_EQ(values(), (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(combo.itemText(3), "Sunny");
    // Filling again replaces the earlier rows. Kind 0 belongs to both lists, 1 to 5 are weather
    // and 6 to 11 moods.
    TDiaryUtils::FillDiaryIconKindList(items, TWeatherOrEmotionKind::woekEmotion);
    EXPECT_EQ(values(), (QList<int>{0, 6, 7, 8, 9, 10, 11}));
    // 12 is one past the last kind and -1 one before the first; both give an empty name.
    EXPECT_EQ(TDiaryUtils::GetDiaryIconKindName(12), "");
    EXPECT_EQ(TDiaryUtils::GetDiaryIconKindName(-1), "");
    EXPECT_EQ(TDiaryUtils::GetDiaryDateRangeKindName(TDiaryDateRangeKind::ddrkNone), "");
    EXPECT_EQ(TDiaryUtils::GetDiaryDateRangeKindName(TDiaryDateRangeKind::ddrkLast7Days), "Last 7 Days");
}

// Opens a fresh data file for the tests that need stored entries or registered views. The clock is
// left alone, as the dates used here are fixed.
class DiaryFileTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        File().Open(CopyOfNewFile(QStringLiteral("diary.tcfw")), QString());
    }
    void TearDown() override
    {
        // File() is touched just when a file object exists, so a set-up that failed early can
        // still be torn down.
        if (TKdDBFileBase::Sole(false))
            File().TempClose();
        FinalizeViews();
        FirebirdFileFixture::TearDown();
    }
    static int NewDiary(TDateTime ADate, bool ADeleted = false)
    {
        TDomainPtr<TDiary> diary = TDomainObject::Create<TDiary>();
        diary->SetDate(ADate);
        diary->Save();
        // The entry is saved first and then flagged, so it reaches the recycle bin as an existing
        // record would.
        if (ADeleted) {
            diary->SetDeletedFlag(true);
            diary->Save();
        }
        return diary->Key();
    }
};

TEST_F(DiaryFileTest, TheReaderGivesTheMonthsAndTheDaysThatHoldEntriesOutsideTheRecycleBin)
{
    // January 2024 holds two entries yet must be listed once. May 2022 has just a deleted entry,
    // so the month disappears, and the deleted entry of 14 March must not appear beside the kept
    // one of that day.
    const int march = NewDiary(EncodeDate(2023, 3, 14));
    const int january = NewDiary(EncodeDate(2024, 1, 2));
    NewDiary(EncodeDate(2024, 1, 20));
    NewDiary(EncodeDate(2022, 5, 1), true);
    NewDiary(EncodeDate(2023, 3, 14), true);

    EXPECT_EQ(TDiaryGateway::GetDiaryYearMonthList(), (TYearMonthPairDynArray{{2023, 3}, {2024, 1}}));
    EXPECT_EQ(TDiaryGateway::GetDiaryIDsOfDate(EncodeDate(2023, 3, 14)), QList<int>{march});
    // The time of day of the asked date does not count.
    EXPECT_EQ(TDiaryGateway::GetDiaryIDsOfDate(EncodeDateTime(2024, 1, 2, 18, 30, 0, 0)), QList<int>{january});
    EXPECT_TRUE(TDiaryGateway::GetDiaryIDsOfDate(EncodeDate(2022, 5, 1)).isEmpty());
}

// The upgrade of an Access file asks the diary which stored icon is a weather icon; the others become the mood.
TEST_F(DiaryFileTest, TheAccessUpgradeKeepsWeatherIconsAndMovesTheOthersToTheMood)
{
    const auto& weather = TAccessDBFileUpgrader::Hooks().IsWeatherIconKind;
    // Asserted first, because the hook can be called only once something has been assigned to it.
    ASSERT_TRUE(weather);
    EXPECT_TRUE(weather(int(K::dikSnow)));
    EXPECT_FALSE(weather(int(K::dikHappy)));
}

TEST_F(DiaryFileTest, TheDateDialogRefusesAnEmptyDateWithAMessageAndGivesTheChosenDay)
{
    // A starting value that is neither the proposed nor the chosen day, so the dialog must really
    // write its result.
    TDateTime chosen = 42;
    QString message;
    // Runs while Execute() below is blocked in the dialog, so the captured locals are still alive.
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* form = qobject_cast<TInputDateForm*>(AWindow);
        ASSERT_NE(form, nullptr);
        form->edtDate->SetDateIsNull(true);
        // Set up before the click, since OK with an empty date opens the message box and click()
        // returns only after that box is closed.
        TestSupport::OnNextModal([&](QWidget* ABox) {
            message = qobject_cast<QMessageBox*>(ABox)->text();
            qobject_cast<QMessageBox*>(ABox)->accept();
        });
        form->btnOK->click();
        // The refusal must leave the dialog open for another try; the second click, with a valid
        // date, ends it.
        EXPECT_TRUE(form->isVisible());
        form->edtDate->SetDate(EncodeDate(2024, 2, 29));
        form->btnOK->click();
    });
    EXPECT_TRUE(TInputDateForm::Execute(EncodeDate(2024, 6, 3), chosen));
    // Just the beginning is compared; the limits that follow are left out of the test.
    EXPECT_TRUE(message.startsWith("Please enter a date from")) << message.toStdString();
    EXPECT_EQ(chosen, EncodeDate(2024, 2, 29));

    TestSupport::OnNextModal([](QWidget* AWindow) { qobject_cast<TInputDateForm*>(AWindow)->btnCancel->click(); });
    // Cancelling must leave the variable as it was: it keeps 29 February and does not take the
    // proposed 3 June.
    EXPECT_FALSE(TInputDateForm::Execute(EncodeDate(2024, 6, 3), chosen));
    EXPECT_EQ(chosen, EncodeDate(2024, 2, 29));
}

TEST_F(DiaryFileTest, TheFrameBindsTheEntryAndItsDayLabelsFollowTheDate)
{
    TDomainPtr<TDiary> diary = TDomainObject::Create<TDiary>();
    diary->SetDate(EncodeDate(2024, 2, 10));
    diary->SetTitle("Walk");
    TEditDiaryFrame frame;
    frame.resize(500, 400);
    frame.SetDiary(diary.get());
    EXPECT_EQ(frame.edtTitle->text(), "Walk");
    // No icon was set, so this is the kind a new entry starts with. The comparison relies on the
    // combo's row number being equal to the kind's number.
    EXPECT_EQ(frame.cbIconKind->currentIndex(), int(K::dikFine));
    // Expects the texts the calendar helpers give for the same date, so no wording is fixed here.
    const auto shows = [&](TDateTime ADate) {
        EXPECT_EQ(frame.lblWeekYearMonthDayInfo->text(), TKdCalendarUtils::GetWeekYearMonthDayInfo(ADate));
        EXPECT_EQ(frame.lblWeekNumDayNumInfo->text(), TKdCalendarUtils::GetWeekNumDayNumInfo(ADate));
    };
    shows(EncodeDate(2024, 2, 10));
    // The date is changed on the entry, not in the frame; the labels have to follow the entry's
    // own notification.
    diary->SetDate(EncodeDate(2024, 3, 1));
    shows(EncodeDate(2024, 3, 1));
    // The frame does not keep the entry alive: once it is released, Diary() must be null instead
    // of dangling and the labels must be empty.
    diary.reset();
    EXPECT_EQ(frame.Diary(), nullptr);
    EXPECT_EQ(frame.lblWeekYearMonthDayInfo->text(), "");
}

}  // namespace
