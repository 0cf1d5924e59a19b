/*
 * Drives the date edit through real key and mouse events and checks the date, the shown text and
 * the change signal after each step. The fixture fixes the date format and the clock, so that
 * texts and the Today button give known results. The tests go from typed dates to layout, the
 * drop-down calendar and range limits. A last test, outside the fixture, checks conversions into
 * the editors' own day, week and value types.
 */
#include "FoundationTest.h"
#include "TestSupport.h"
#include "cxUtils.h"
#include "qxCalendarStore.h"
#include "qxDateEdit.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// No calendar store (the record layer is not there) and dates written yyyy-mm-dd; today is 15 March 2024.
class DateEditTest : public FoundationTest {
protected:
    // The base fixture is set up first. The global format settings are copied before they are
    // changed, because TearDown writes that copy back for the tests that follow.
    void SetUp() override
    {
        FoundationTest::SetUp();
        ASSERT_EQ(GetCalendarStore(), nullptr);
        FSaved = FormatSettings();
        FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
        FormatSettings().DateSeparator = '-';
        // A new edit starts on the current day, so the clock has to be held still for its first
        // value to be known.
        SetNowProvider([] { return EncodeDateTime(2024, 3, 15, 10, 30, 0, 0); });
    }
    void TearDown() override
    {
        SetNowProvider(nullptr);
        FormatSettings() = FSaved;
    }

    // Replaces the text as a user would, then presses Return to post it. Deleting the selection
    // first matters for an empty text: no characters are typed then, and Return posts the emptied
    // box.
    static void Type(TDropDownDateEdit* edit, const QString& text)
    {
        edit->Edit()->selectAll();
        QTest::keyClick(edit->Edit(), Qt::Key_Delete);
        QTest::keyClicks(edit->Edit(), text);
        QTest::keyClick(edit->Edit(), Qt::Key_Return);
    }

    TFormatSettings FSaved;
};

TEST_F(DateEditTest, WithoutAStoreEveryCalendarIsGregorian)
{
    TqxDateEdit edit;
    ASSERT_NE(edit.DateEdit(), nullptr);
    EXPECT_EQ(edit.PopupEdit(), nullptr);
    EXPECT_EQ(edit.Date(), EncodeDate(2024, 3, 15));
    EXPECT_FALSE(edit.DateIsNull());
    EXPECT_EQ(edit.DateEdit()->Text(), "2024-03-15");

    // Another calendar is asked for, but the plain date edit stays in place and no pop-up edit
    // appears.
    edit.SetCalendarID(2);
    EXPECT_NE(edit.DateEdit(), nullptr) << "no store: no other calendar";
    EXPECT_EQ(edit.PopupEdit(), nullptr);
    edit.SetAllowSelectCalendar(true);
    EXPECT_EQ(edit.CalendarList(), nullptr) << "nothing to choose from";

    edit.SetDateIsNull(true);
    EXPECT_TRUE(edit.DateIsNull());
    EXPECT_EQ(edit.Date(), EditorNullDate);
    EXPECT_EQ(edit.DateEdit()->Text(), "");
}

TEST_F(DateEditTest, TypedDatesPostAtOnceAndBadTextLosesNothing)
{
    struct Case {
        const char* Text;
        // A refused text leaves the date at its start value and has a change count of 0.
        TDateTime Expected;  // the date after Enter
        int Changes;
    };
    const TDateTime start = EncodeDate(2024, 3, 15);
    const Case cases[] = {
        {"2024-02-29", EncodeDate(2024, 2, 29), 1},
        {"2024/7/4", EncodeDate(2024, 7, 4), 1},
        {"24-12-31", EncodeDate(2024, 12, 31), 1},
        {"5 Jan 2027", EncodeDate(2027, 1, 5), 1},  // the long form
        {"September 15, 2027", EncodeDate(2027, 9, 15), 1},
        {"2023-02-29", start, 0},  // no such day
        {"yesterday", start, 0},
        {"2031-01-01", start, 0},  // after MaxDate
        {"", EditorNullDate, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // A new edit for each case means that it starts on 15 March 2024 and that no earlier
        // signal is counted. The maximum of 31 December 2030 is what makes 2031-01-01 a refused
        // date.
        TqxDateEdit edit;
        edit.SetMaxDate(EncodeDate(2030, 12, 31));
        QSignalSpy changes(&edit, &TqxDateEditBase::DateChanged);
        QStringList messages;
        {
            // The message box would block inside the Return key press, so the answerer must exist
            // before anything is typed. It keeps the text of a message box and closes the window,
            // which lets Type return.
            TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
                if (auto* box = qobject_cast<QMessageBox*>(AWindow))
                    messages << box->text();
                AWindow->close();
            });
            Type(edit.DateEdit(), QString::fromLatin1(c.Text));
        }
        EXPECT_EQ(edit.Date(), c.Expected);
        EXPECT_EQ(changes.count(), c.Changes);
        // An accepted date is written back in the short format whatever form was typed: "5 Jan
        // 2027" becomes 2027-01-05.
        if (c.Changes > 0) {
            EXPECT_EQ(edit.DateEdit()->Text(), c.Expected == EditorNullDate ? QString() : DateToStr(c.Expected))
                << "the text shows the value";
            EXPECT_TRUE(messages.isEmpty());
        } else {
            // Refused: the library's error text, and what was typed stays in the box to be mended.
            EXPECT_EQ(messages, QStringList{QStringLiteral("Invalid date")});
            EXPECT_EQ(edit.DateEdit()->Text(), QString::fromLatin1(c.Text));
        }
    }
}

TEST_F(DateEditTest, TheBoxAsksForASizeThatShowsADateAndTheWeekStartsOnTheDayOfTheOptions)
{
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    auto* edit = new TqxDateEdit(&host);
    layout->addWidget(edit);
    // The stretch takes the spare width of the 600 pixel host. Without it the edit would be
    // widened to fill the row, and the check would pass whatever size the box asked for.
    layout->addStretch(1);
    host.resize(600, 40);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const int text = edit->fontMetrics().horizontalAdvance(DateToStr(EncodeDate(2000, 12, 28)));
    EXPECT_GT(edit->width(), text) << "a layout gives the box room for a date";
    EXPECT_GT(edit->DateEdit()->Edit()->width(), text / 2);

    // Qt numbers the days from Monday as 1 to Sunday as 7. The same edit is opened twice, so the
    // option has to be read again at each drop-down and not only when the edit is created.
    for (const int first : {7, 1}) {
        FormatSettings().FirstDayOfWeek = first;
        QTest::keyClick(edit->DateEdit()->Edit(), Qt::Key_F4);
        ASSERT_TRUE(edit->DateEdit()->DroppedDown());
        EXPECT_EQ(int(edit->DateEdit()->Calendar()->firstDayOfWeek()), first);
        edit->DateEdit()->CloseUp();
    }
}

// The steps share one edit and build on each other: Clear empties the date, Today sets 15 March,
// and the keys then move on from there.
TEST_F(DateEditTest, TheMonthCalendarPicksTodayClearsAndTakesKeys)
{
    TqxDateEdit edit;
    edit.show();
    TDropDownDateEdit* inner = edit.DateEdit();
    QTest::keyClick(inner->Edit(), Qt::Key_F4);
    ASSERT_TRUE(inner->DroppedDown());
    EXPECT_TRUE(inner->TodayButton()->isVisible());
    EXPECT_TRUE(inner->ClearButton()->isVisible());
    QTest::mouseClick(inner->ClearButton(), Qt::LeftButton);
    EXPECT_FALSE(inner->DroppedDown());
    EXPECT_TRUE(edit.DateIsNull());

    // Alt+Down opens the calendar just as F4 does.
    QTest::keyClick(inner->Edit(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(inner->DroppedDown());
    QTest::mouseClick(inner->TodayButton(), Qt::LeftButton);
    EXPECT_EQ(edit.Date(), EncodeDate(2024, 3, 15));

    QTest::keyClick(inner->Edit(), Qt::Key_F4);
    // The days are shown by an item view inside QCalendarWidget, and the arrow keys have to be
    // sent to that view. One row down from 15 March is 22 March.
    QWidget* grid = inner->Calendar()->findChild<QAbstractItemView*>();
    ASSERT_NE(grid, nullptr);
    QTest::keyClick(grid, Qt::Key_Down);  // a week later
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_FALSE(inner->DroppedDown());
    EXPECT_EQ(edit.Date(), EncodeDate(2024, 3, 22));

    // With only the Today bit set, the Clear button must be hidden the next time the calendar
    // opens.
    edit.SetDateButtons(DateButtonBit(dbToday));
    QTest::keyClick(inner->Edit(), Qt::Key_F4);
    EXPECT_FALSE(inner->ClearButton()->isVisible());
    QTest::keyClick(inner->PopupWindow(), Qt::Key_Escape);
    EXPECT_FALSE(inner->DroppedDown());
    EXPECT_EQ(edit.Date(), EncodeDate(2024, 3, 22)) << "Escape changes nothing";

    edit.SetReadOnly(true);
    QTest::keyClick(inner->Edit(), Qt::Key_F4);
    EXPECT_FALSE(inner->DroppedDown()) << "a read-only edit has no drop-down";
}

TEST_F(DateEditTest, ANewRangeMovesTheDateSilently)
{
    TqxDateEdit edit;
    edit.SetDate(EncodeDate(2024, 1, 5));
    QSignalSpy changes(&edit, &TqxDateEditBase::DateChanged);
    // 5 January lies before the new minimum, so the date moves up to 1 February, and the text
    // moves with it.
    edit.SetMinDate(EncodeDate(2024, 2, 1));
    EXPECT_EQ(edit.Date(), EncodeDate(2024, 2, 1));
    EXPECT_EQ(edit.DateEdit()->Text(), "2024-02-01");
    // This maximum lies before the minimum set above; the date follows the limit that was set
    // last.
    edit.SetMaxDate(EncodeDate(2024, 1, 20));
    EXPECT_EQ(edit.Date(), EncodeDate(2024, 1, 20));
    EXPECT_EQ(changes.count(), 0);
    edit.SetDateIsNull(true);
    edit.SetMinDate(EncodeDate(2025, 1, 1));
    EXPECT_TRUE(edit.DateIsNull()) << "an empty date stays empty";
}

TEST(EditorUtils, DaysWeeksAndValuesInTheEditorsTerms)
{
    struct DaysCase {
        TDaysOfWeek Days;
        TEditorDays Expected;
    };
    // Days come in numbered from Monday as 1 to Sunday as 7 and go out as one bit per day, at the
    // position of the matching editor constant. An empty set gives 0.
    const DaysCase days[] = {
        {TDaysOfWeek{1, 2, 3, 4, 5},
         (1u << dMonday) | (1u << dTuesday) | (1u << dWednesday) | (1u << dThursday) | (1u << dFriday)},
        {TDaysOfWeek{7}, 1u << dSunday},
        {TDaysOfWeek{6, 7}, (1u << dSaturday) | (1u << dSunday)},
        {TDaysOfWeek{}, 0},
    };
    for (const DaysCase& c : days)
        EXPECT_EQ(TcxUtils::GetCxDays(c.Days), c.Expected) << int(c.Days.ToByte());
    EXPECT_EQ(TcxUtils::GetCxStartOfWeek(1), swMonday);
    EXPECT_EQ(TcxUtils::GetCxStartOfWeek(6), swSaturday);
    EXPECT_EQ(TcxUtils::GetCxStartOfWeek(7), swSunday);
    EXPECT_EQ(TcxUtils::GetCxFirstWeekOfYear(fwoyFirstFourDays), fwyFirstFourDays);
    EXPECT_EQ(TcxUtils::GetCxFirstWeekOfYear(fwoySystem), fwySystem);
    // -700000 is the null date; the value next to it is no longer null but still counts as
    // invalid.
    EXPECT_TRUE(TcxUtils::IsCxNullDate(-700000));
    EXPECT_FALSE(TcxUtils::IsCxNullDate(-699999));
    EXPECT_TRUE(TcxUtils::IsCxInvalidDate(-699999));

    QDoubleSpinBox spin;
    // Fractions are cut off and not rounded: 9.9 gives 9 and the minimum 1.7 gives 1.
    spin.setRange(1.7, 9.9);
    spin.setValue(9.9);
    EXPECT_EQ(TcxUtils::GetValue(&spin), 9);
    EXPECT_EQ(TcxUtils::GetMinValue(&spin), 1);

    QComboBox mru;
    mru.setEditable(true);
    TcxUtils::SetTextForMRUEdit(&mru, QStringLiteral("meeting"));
    TcxUtils::SetTextForMRUEdit(&mru, QStringLiteral("lunch"));
    TcxUtils::SetTextForMRUEdit(&mru, QStringLiteral("meeting"));
    // The empty text adds no entry but still clears the edit line.
    TcxUtils::SetTextForMRUEdit(&mru, QString());
    EXPECT_EQ(mru.count(), 2) << "a text already listed, or an empty one, is not added";
    EXPECT_EQ(mru.currentText(), "");
}

}  // namespace
