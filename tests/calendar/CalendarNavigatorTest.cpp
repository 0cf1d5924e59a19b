// The calendar group's navigator and the Go to Date dialog: the quick options each view kind offers, what a click
// stores and broadcasts, and the dialog's answer.
#include "../datafile/FirebirdFileFixture.h"
#include "../records/CalendarTestSupport.h"

#include "CalendarForm.h"
#include "Options.h"
#include "CalendarArithmetic.h"
#include "CalendarMgr.h"
#include "CalendarGotoDateForm.h"
#include "CalendarNavigatorFrame.h"
#include "CalendarRegistration.h"
#include "GeneralFileOptions.h"
#include "KdCxSchedulerStorage.h"
#include "TestSupport.h"
#include "qxDateEdit.h"
#include "qxDateUtils.h"
#include "qxScheduler.h"
#include "qxSchedulerViews.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QStyle>
#include <QScopeGuard>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Gives a test its own copy of an empty data file and a clock fixed at 13 June 2024, 10:10. The
// tests set options through General(), act on the navigator frame or the calendar page, then read
// the options and the page's scheduler back, so both the stored value and its effect are checked.
class CalendarNavigatorTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterCalendarLibrary();
        SetNowProvider([] { return EncodeDateTime(2024, 6, 13, 10, 10, 0, 0); });
        File().Open(CopyOfNewFile(QStringLiteral("navigator.tcfw")), QString());
    }
    void TearDown() override
    {
        // The library is finalized and the fixed clock removed before the base fixture ends, so
        // neither carries over into the next test.
        FinalizeCalendarLibrary();
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }
    static TGeneralFileOptions& General()
    {
        // A cast to a reference throws std::bad_cast on a wrong type, so the test fails here and
        // not later on a null pointer.
        return dynamic_cast<TGeneralFileOptions&>(*TFileOptions::Sole().GeneralFileOptionsObj());
    }
    // What the panel shows of the calendar options: "work", "compress", "all day", "columns".
    static QStringList Shown(const TCalendarNavigatorFrame& AFrame)
    {
        QStringList shown;
        const QWidget* panel = AFrame.pnlCalendarOptions;
        // The names come out in the order of this table, so an expected list must keep it:
        // "compress" before "columns". The one-column radio button stands for the column choice.
        // isVisibleTo asks about the state relative to the panel, which works although the frame
        // is not shown.
        for (const auto& [control, name] :
             std::initializer_list<std::pair<QWidget*, const char*>>{{AFrame.cbWorkTimeOnly, "work"},
                                                                     {AFrame.cbCompressWeekEnd, "compress"},
                                                                     {AFrame.cbAllDayEventsOnly, "all day"},
                                                                     {AFrame.rb1Column, "columns"}})
            if (control->isVisibleTo(panel))
                shown << QString::fromLatin1(name);
        return shown;
    }
};

TEST_F(CalendarNavigatorTest, EachViewKindOffersItsOwnOptions)
{
    struct TCase {
        TCalendarViewKind Kind;
        QStringList Shown;
    };
    const TCase cases[] = {
        {TCalendarViewKind::cvkDay, {"work"}},
        {TCalendarViewKind::cvkWorkWeek, {"work"}},
        {TCalendarViewKind::cvkWeek, {"compress", "columns"}},
        {TCalendarViewKind::cvkMonth, {"compress"}},
        {TCalendarViewKind::cvkYear, {"all day"}},
        {TCalendarViewKind::cvkTimeGrid, {"work"}},
    };
    TCalendarNavigatorFrame frame(nullptr, TWorkPageKind::wpkCalendar);
    for (const TCase& c : cases) {
        General().SetCalendarViewKind(c.Kind);
        // The same frame serves the whole loop, so its options have to change on this broadcast
        // and not because a new frame read them when it was built.
        TOptionsNotificationMgr::Sole().OptionsModified({okCalendarViewKind});
        EXPECT_EQ(Shown(frame), c.Shown) << int(c.Kind);
        EXPECT_TRUE(frame.cbIncludeTasksInCalendar->isVisibleTo(frame.pnlCalendarOptions));
    }
    EXPECT_FALSE(frame.pnlTodayOptions->isVisibleTo(&frame));
}

TEST_F(CalendarNavigatorTest, OptionClicksAreStoredAndReachThePage)
{
    // The week kind is set before the frame exists, because the column buttons are offered for
    // that kind alone.
    General().SetCalendarViewKind(TCalendarViewKind::cvkWeek);
    General().SetIncludeTasksInCalendarView(true);
    TCalendarForm page;
    page.show();
    TCalendarNavigatorFrame frame(nullptr, TWorkPageKind::wpkCalendar);
    // Nothing here calls the page directly: the click has to store the option, and the page has to
    // pick it up from there.
    frame.rb2Columns->click();
    EXPECT_FALSE(General().WeekViewShowAs1Column());
    EXPECT_FALSE(frame.cbCompressWeekEnd->isEnabled()) << "two columns compress nothing";
    EXPECT_FALSE(page.Scheduler()->WeekView()->ShowAsOneColumn());
    frame.rb1Column->click();
    EXPECT_TRUE(frame.cbCompressWeekEnd->isEnabled());
    EXPECT_TRUE(page.Scheduler()->WeekView()->ShowAsOneColumn());

    // Only the address is kept, to compare it after the reload. The old storage must not be read
    // through it then.
    const TKdCxSchedulerStorage* before = &page.Storage();
    // A click toggles the box, so it must start checked for the next line to switch the tasks off.
    ASSERT_TRUE(frame.cbIncludeTasksInCalendar->isChecked());
    frame.cbIncludeTasksInCalendar->click();
    EXPECT_FALSE(General().IncludeTasksInCalendarView());
    EXPECT_FALSE(frame.cbHideCompletedTasksInCalendar->isEnabled());
    EXPECT_NE(&page.Storage(), before) << "the page reloads without tasks";
    EXPECT_EQ(page.CalendarViewKind(), TCalendarViewKind::cvkWeek);
}

TEST_F(CalendarNavigatorTest, TheTodayOptionsStoreTheChosenDays)
{
    TCalendarNavigatorFrame frame(nullptr, TWorkPageKind::wpkToday);
    EXPECT_TRUE(frame.pnlTodayOptions->isVisibleTo(&frame));
    EXPECT_FALSE(frame.pnlCalendarOptions->isVisibleTo(&frame));
    ASSERT_EQ(frame.cbShowDaysInToday->count(), 100);
    // Setting the index in code does not emit activated, which Qt keeps for a user's choice, so
    // the test emits it. Index 0 stands for one day, hence index 6 stores 7.
    frame.cbShowDaysInToday->setCurrentIndex(6);
    emit frame.cbShowDaysInToday->activated(6);
    EXPECT_EQ(General().ShowDaysInToday(), 7);
    frame.cbHideCompletedTask->click();
    // Comparing with the box after the click keeps the check independent of the option's starting
    // value.
    EXPECT_EQ(General().HideCompletedTaskInTodayTaskView(), frame.cbHideCompletedTask->isChecked());
}

TEST_F(CalendarNavigatorTest, GoToDateShowsTheChosenDayInTheChosenKindAndCancelChangesNothing)
{
    TCalendarForm page;
    page.show();
    page.ShowDate(TCalendarViewKind::cvkWeek, 0, TDateUtils::NullDateTime, EncodeDate(2024, 6, 13));
    struct TCase {
        bool Ok;
        TCalendarViewKind Kind;
        TDateTime Shown;
    };
    // Cancel comes first because it expects the starting week of 13 June 2024 to be still there.
    // The second round relies on that too, as the dialog must again open on the week.
    const TCase cases[] = {{false, TCalendarViewKind::cvkWeek, EncodeDate(2024, 6, 13)},
                           {true, TCalendarViewKind::cvkMonth, EncodeDate(2025, 2, 3)}};
    for (const TCase& c : cases) {
        // The answer is set up before GotoDate opens the dialog, since that call returns only once
        // the dialog is closed. An ASSERT inside leaves just this lambda.
        TestSupport::OnNextModal([&c](QWidget* AWindow) {
            auto* form = qobject_cast<TCalendarGotoDateForm*>(AWindow);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->cbCalendarViewKind->currentText(), form->cbCalendarViewKind->itemText(1)) << "the week";
            form->edtDate->SetDate(EncodeDate(2025, 2, 3));
            form->cbCalendarViewKind->setCurrentIndex(2);
            (c.Ok ? form->btnOK : form->btnCancel)->click();
        });
        page.GotoDate();
        EXPECT_EQ(page.CalendarViewKind(), c.Kind);
        // DateOf drops the time of day, so only the selected day is compared.
        EXPECT_TRUE(TDateUtils::SameDateTime(TDateUtils::DateOf(page.GetSelectedDate()), c.Shown)) << c.Ok;
    }
}

// With a spare calendar the date box offers its calendars beside the date, each name and the date shown whole.
TEST_F(CalendarNavigatorTest, GoToDateShowsTheDateAndTheCalendarNamesWhole)
{
    // The scope object has to outlive the form, which offers the calendar list because of the
    // spare calendar.
    const CalendarTest::TLunarSpareCalendarScope lunar;
    TCalendarGotoDateForm form(nullptr, EncodeDate(2027, 12, 28), TCalendarViewKind::cvkMonth);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QComboBox* list = form.edtDate->CalendarList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentData().toInt(), TCalendarMgr::Sole()->GregorianCalendarID());
    for (int i = 0; i < list->count(); ++i) {
        // An entry needs the width of its text plus that of the drop-down indicator.
        const int name = list->fontMetrics().horizontalAdvance(list->itemText(i));
        EXPECT_GE(list->width(), name + list->style()->pixelMetric(QStyle::PM_MenuButtonIndicator)) << i;
    }
    QLineEdit* date = form.edtDate->DateEdit()->Edit();
    EXPECT_GE(date->width(), date->fontMetrics().horizontalAdvance(date->text())) << "the date box is clipped";
    // Both edges are taken in the form's coordinates. QRect::right() is the last pixel inside,
    // hence width() - 1 for the list.
    EXPECT_GE(form.edtDate->geometry().right(), list->mapTo(&form, QPoint(list->width() - 1, 0)).x());
}

}  // namespace
