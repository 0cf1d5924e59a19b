/*
 * Builds a navigation pane with links for new calendar entries and one of two option panels,
 * chosen by the FKind given at construction. Options travel in a circle: a click writes to the
 * current TGeneralFileOptions, Store saves and broadcasts, and OptionsModified or Refresh loads
 * the values back into the controls. Loading blocks the controls' signals, and the handlers listen
 * for user clicks, so a load does not store anything. The links take another path: NewRecord asks
 * the parent navigator for its current page at the time of the click and calls that page's
 * ICalendarViewAction.
 */
#include "CalendarNavigatorFrame.h"

#include "CalendarViewAction.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "UserRights.h"
#include "WorkPageBaseForm.h"
#include "WorkPageNavigator.h"
#include "qxForms.h"
#include "qxPanels.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by the layout of the links and the hand-placed options, so both start at the same left
// edge.
constexpr int OptionLeft = 8;
constexpr int OptionTop = 4;
constexpr int OptionGap = 2;

}  // namespace

TCalendarNavigatorFrame::TCalendarNavigatorFrame(QWidget* AOwner, TWorkPageKind AKind)
    : TqxBaseFrame(AOwner),
      pnlActionSepBar(new TQxPanel(this)),
      pnlAction(new QWidget(this)),
      pnlOptionsSepBar(new TQxPanel(this)),
      pnlCalendarOptions(new QWidget(this)),
      cbWorkTimeOnly(new QCheckBox(tr("Work time &only"), pnlCalendarOptions)),
      cbCompressWeekEnd(new QCheckBox(tr("&Compress weekend"), pnlCalendarOptions)),
      cbAllDayEventsOnly(new QCheckBox(tr("All day events &only"), pnlCalendarOptions)),
      cbIncludeTasksInCalendar(new QCheckBox(tr("&Include tasks"), pnlCalendarOptions)),
      cbHideCompletedTasksInCalendar(new QCheckBox(tr("Hide completed ta&sks"), pnlCalendarOptions)),
      rb1Column(new QRadioButton(tr("Show in &1 column"), pnlCalendarOptions)),
      rb2Columns(new QRadioButton(tr("Show in &2 columns"), pnlCalendarOptions)),
      pnlTodayOptions(new QWidget(this)),
      lblShowDaysInToday(new QLabel(tr("&Show entries in these days:"), pnlTodayOptions)),
      cbShowDaysInToday(new QComboBox(pnlTodayOptions)),
      cbShowNoEndTimeTask(new QCheckBox(tr("&Include tasks with no due date"), pnlTodayOptions)),
      cbHideCompletedTask(new QCheckBox(tr("Hide &completed tasks"), pnlTodayOptions)),
      FKind(AKind),
      FTitle(new QLabel(pnlActionSepBar))
{
    setObjectName(QStringLiteral("CalendarNavigatorFrame"));
    for (auto [widget, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {pnlActionSepBar, "pnlActionSepBar"},
             {pnlAction, "pnlAction"},
             {pnlOptionsSepBar, "pnlOptionsSepBar"},
             {pnlCalendarOptions, "pnlCalendarOptions"},
             {cbWorkTimeOnly, "cbWorkTimeOnly"},
             {cbCompressWeekEnd, "cbCompressWeekEnd"},
             {cbAllDayEventsOnly, "cbAllDayEventsOnly"},
             {cbIncludeTasksInCalendar, "cbIncludeTasksInCalendar"},
             {cbHideCompletedTasksInCalendar, "cbHideCompletedTasksInCalendar"},
             {rb1Column, "rb1Column"},
             {rb2Columns, "rb2Columns"},
             {pnlTodayOptions, "pnlTodayOptions"},
             {lblShowDaysInToday, "lblShowDaysInToday"},
             {cbShowDaysInToday, "cbShowDaysInToday"},
             {cbShowNoEndTimeTask, "cbShowNoEndTimeTask"},
             {cbHideCompletedTask, "cbHideCompletedTask"}})
        widget->setObjectName(QString::fromLatin1(name));
    pnlActionSepBar->SetOffice2003SectionStyle(true);
    pnlOptionsSepBar->SetOffice2003SectionStyle(true);
    pnlActionSepBar->setFixedHeight(20);
    pnlOptionsSepBar->setFixedHeight(6);
    auto* titleLayout = new QHBoxLayout(pnlActionSepBar);
    titleLayout->setContentsMargins(2, 0, 2, 0);
    titleLayout->addWidget(FTitle);

    auto* actions = new QVBoxLayout(pnlAction);
    actions->setContentsMargins(OptionLeft, OptionTop, OptionLeft, OptionTop);
    actions->setSpacing(OptionGap);
    // Makes one action with its button; AKind is the number NewRecord switches on. The button
    // takes the action's name with the first three letters replaced, so "actNewEvent" gives
    // "btnNewEvent".
    const auto link = [this, actions](const char* AName, const QString& ACaption, int AKind) {
        auto* action = new QAction(ACaption, this);
        action->setObjectName(QString::fromLatin1(AName));
        connect(action, &QAction::triggered, this, [this, AKind] { Application::Guarded([&] { NewRecord(AKind); }); });
        auto* button = new QToolButton(pnlAction);
        button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setCursor(Qt::PointingHandCursor);
        actions->addWidget(button);
        return action;
    };
    // The numbers 0 to 4 must agree with the cases in NewRecord.
    actNewEvent = link("actNewEvent", tr("&New Event"), 0);
    actNewWholeDayEvent = link("actNewWholeDayEvent", tr("New A&ll Day Event"), 1);
    actNewRecurrenceEvent = link("actNewRecurrenceEvent", tr("New &Recurring Event"), 2);
    actNewTask = link("actNewTask", tr("New Tas&k"), 3);
    actNewDiary = link("actNewDiary", tr("New &Diary Entry"), 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Both option panels are in the layout, but one is hidden further down and a hidden widget
    // takes no room. The stretch after them keeps the rest at the top when the frame is taller
    // than its content.
    for (QWidget* widget : {static_cast<QWidget*>(pnlActionSepBar), pnlAction, static_cast<QWidget*>(pnlOptionsSepBar),
                            pnlCalendarOptions, pnlTodayOptions})
        layout->addWidget(widget);
    layout->addStretch();

    // From here on broadcasts can reach this frame, so the destructor has to take the registration
    // back.
    TOptionsNotificationMgr::Sole().AddOnOptionsModifiedEvent(
        TOptionsModifiedEvent(this, &TCalendarNavigatorFrame::OptionsModified));
    const bool today = FKind == TWorkPageKind::wpkToday;
    pnlTodayOptions->setVisible(today);
    pnlCalendarOptions->setVisible(!today);
    // Item 0 reads "1" and item 99 reads "100", so the index is the number of days less one.
    // Loading and storing both rely on this.
    for (int days = 1; days <= 100; ++days)
        cbShowDaysInToday->addItem(QString::number(days));
    // The label's "&" then underlines its letter, which focuses the box.
    lblShowDaysInToday->setBuddy(cbShowDaysInToday);
    // The Today controls have no layout; top runs down the panel and each control is placed below
    // the one before it.
    int top = OptionTop;
    lblShowDaysInToday->move(OptionLeft, top);
    lblShowDaysInToday->adjustSize();
    top += lblShowDaysInToday->height() + OptionGap;
    cbShowDaysInToday->move(OptionLeft, top);
    top += cbShowDaysInToday->sizeHint().height() + OptionGap;
    cbShowNoEndTimeTask->move(OptionLeft, top);
    cbShowNoEndTimeTask->adjustSize();
    top += cbShowNoEndTimeTask->height() + OptionGap;
    cbHideCompletedTask->move(OptionLeft, top);
    cbHideCompletedTask->adjustSize();
    // QRect's bottom() is the last row inside the rectangle, hence the + 1. A box at 60 with
    // height 20 has its bottom at 79, and the panel becomes 79 + 1 + 4 = 84 high.
    pnlTodayOptions->setFixedHeight(cbHideCompletedTask->geometry().bottom() + 1 + OptionTop);
    if (!today)
        CalendarOptionsToControls();
    TodayOptionsToControls();
    actNewDiary->setVisible(false);
    ApplyUserRights();

    // Uses clicked and not toggled, because setChecked in the loading methods does not emit
    // clicked. Each store function is moved into its connection and lives as long as that
    // connection.
    const auto clicked = [this](QAbstractButton* AButton, std::function<void()> AStore) {
        connect(AButton, &QAbstractButton::clicked, this, [store = std::move(AStore)] { Application::Guarded(store); });
    };
    clicked(cbAllDayEventsOnly, [this] {
        TGeneralFileOptions::Current()->SetYearViewAllDayEventsOnly(cbAllDayEventsOnly->isChecked());
        Store(okCalendar);
    });
    // One box serves two options. The view kind is read at the click, so the value goes to the
    // week or the month option, whichever view is current then.
    clicked(cbCompressWeekEnd, [this] {
        const TCalendarViewKind kind = TGeneralFileOptions::Current()->CalendarViewKind();
        if (kind == TCalendarViewKind::cvkWeek)
            TGeneralFileOptions::Current()->SetWeekViewCompressWeekEnd(cbCompressWeekEnd->isChecked());
        else if (kind == TCalendarViewKind::cvkMonth)
            TGeneralFileOptions::Current()->SetMonthViewCompressWeekEnd(cbCompressWeekEnd->isChecked());
        Store(okCalendar);
    });
    // Day and work week share one option, while the time grid has its own; the switch in
    // CalendarOptionsToControls pairs them in the same way.
    clicked(cbWorkTimeOnly, [this] {
        const TCalendarViewKind kind = TGeneralFileOptions::Current()->CalendarViewKind();
        if (kind == TCalendarViewKind::cvkDay || kind == TCalendarViewKind::cvkWorkWeek)
            TGeneralFileOptions::Current()->SetDayViewWorkTimeOnly(cbWorkTimeOnly->isChecked());
        else if (kind == TCalendarViewKind::cvkTimeGrid)
            TGeneralFileOptions::Current()->SetTimeGridViewWorkTimeOnly(cbWorkTimeOnly->isChecked());
        Store(okCalendar);
    });
    // The clicked radio button is the one now checked, so comparing it with rb1Column gives the
    // new value for either button.
    for (QRadioButton* button : {rb1Column, rb2Columns})
        clicked(button, [this, button] {
            TGeneralFileOptions::Current()->SetWeekViewShowAs1Column(button == rb1Column);
            // Compressing the weekend can be chosen only with one column. The box is switched here
            // as well, because the okCalendar broadcast does not make this frame reload its
            // controls.
            cbCompressWeekEnd->setEnabled(button == rb1Column);
            Store(okCalendar);
        });
    clicked(cbIncludeTasksInCalendar, [this] {
        TGeneralFileOptions::Current()->SetIncludeTasksInCalendarView(cbIncludeTasksInCalendar->isChecked());
        // Hiding completed tasks has no meaning while tasks are left out; the box is disabled but
        // keeps its check mark.
        cbHideCompletedTasksInCalendar->setEnabled(cbIncludeTasksInCalendar->isChecked());
        Store(okTasksInCalendarView);
    });
    clicked(cbHideCompletedTasksInCalendar, [this] {
        TGeneralFileOptions::Current()->SetHideCompletedTasksInCalendarView(
            cbHideCompletedTasksInCalendar->isChecked());
        Store(okTasksInCalendarView);
    });
    clicked(cbShowNoEndTimeTask, [this] {
        TGeneralFileOptions::Current()->SetShowNoEndTimeTaskInTodayTaskView(cbShowNoEndTimeTask->isChecked());
        Store(okToday);
    });
    clicked(cbHideCompletedTask, [this] {
        TGeneralFileOptions::Current()->SetHideCompletedTaskInTodayTaskView(cbHideCompletedTask->isChecked());
        Store(okToday);
    });
    // activated comes only from a choice by the user, not from setCurrentIndex, so loading does
    // not store. Index 6 is stored as 7 days.
    connect(cbShowDaysInToday, &QComboBox::activated, this, [this](int AIndex) {
        Application::Guarded([&] {
            TGeneralFileOptions::Current()->SetShowDaysInToday(AIndex + 1);
            Store(okToday);
        });
    });
}

TCalendarNavigatorFrame::~TCalendarNavigatorFrame()
{
    // Sole(false) can give null, for which there is nothing to remove. The event is built anew
    // from the same object and method that the constructor registered.
    if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
        mgr->RemoveOnOptionsModifiedEvent(TOptionsModifiedEvent(this, &TCalendarNavigatorFrame::OptionsModified));
}

void TCalendarNavigatorFrame::ApplyUserRights()
{
    // The user of the file open now decides; before any file is open nothing may be made.
    for (QAction* action : {actNewEvent, actNewWholeDayEvent, actNewRecurrenceEvent, actNewTask, actNewDiary})
        action->setEnabled(TUserRights::CanEditData());
}

void TCalendarNavigatorFrame::Refresh()
{
    // The test is needed because CalendarOptionsToControls makes the calendar panel visible, which
    // would put it next to the Today panel in a Today frame.
    if (FKind == TWorkPageKind::wpkCalendar)
        CalendarOptionsToControls();
    TodayOptionsToControls();
    ApplyUserRights();
}

void TCalendarNavigatorFrame::showEvent(QShowEvent* AEvent)
{
    TqxBaseFrame::showEvent(AEvent);
    // The values are loaded on each show, since options or rights may have changed while the frame
    // was hidden.
    Application::Guarded([this] { Refresh(); });
}

// The blank sets the text off from the edge and becomes part of it: after SetTitle("Calendar"),
// Title() returns " Calendar".
void TCalendarNavigatorFrame::SetTitle(const QString& AText) { FTitle->setText(QStringLiteral(" ") + AText); }

QString TCalendarNavigatorFrame::Title() const { return FTitle->text(); }

// Adds the two bars, the links and the one option panel in use. With the fixed bars of 20 and 6,
// links of 130 and a panel of 80, the result is 236. The panel's part is right only after its
// fixed height has been set, which the constructor does for Today and CalendarOptionsToControls
// for the calendar.
int TCalendarNavigatorFrame::GetBestHeight() const
{
    const int bar = pnlActionSepBar->height() + pnlAction->sizeHint().height() + pnlOptionsSepBar->height();
    return bar + (FKind == TWorkPageKind::wpkToday ? pnlTodayOptions->height() : pnlCalendarOptions->height());
}

// Callers set the option first. Saving comes before the broadcast, so listeners are told only once
// Save has returned.
void TCalendarNavigatorFrame::Store(TOptionsKind ABroadcast)
{
    TFileOptions::Sole().Save();
    TOptionsNotificationMgr::Sole().OptionsModified({ABroadcast});
}

void TCalendarNavigatorFrame::OptionsModified(TOptionsKinds AKinds)
{
    // okCalendar and okTasksInCalendarView, which this frame sends itself, are not handled here;
    // those click handlers have already updated the controls they affect.
    if (AKinds.Contains(okCalendarViewKind) && FKind == TWorkPageKind::wpkCalendar)
        CalendarOptionsToControls();
    if (AKinds.Contains(okToday))
        TodayOptionsToControls();
}

// Used both to block and to unblock signals, so the two always cover the same controls. A new
// calendar option whose signals must stay quiet during loading belongs in this list.
QList<QWidget*> TCalendarNavigatorFrame::OptionControls() const
{
    return {
        cbWorkTimeOnly, cbCompressWeekEnd, cbAllDayEventsOnly, cbIncludeTasksInCalendar, cbHideCompletedTasksInCalendar,
        rb1Column,      rb2Columns};
}

void TCalendarNavigatorFrame::CalendarOptionsToControls()
{
    const TGeneralFileOptions* general = TGeneralFileOptions::Current();
    // Without current options the controls keep their state, and BestHeightChanged is not emitted.
    if (!general)
        return;
    // Holds back painting while controls are moved, hidden and shown, so that the steps in between
    // are not seen.
    setUpdatesEnabled(false);
    for (QWidget* control : OptionControls())
        control->blockSignals(true);
    // Runs on every way out from here on. BestHeightChanged is emitted only after the new panel
    // height is set, so a receiver that calls GetBestHeight gets the current value.
    const auto end = qScopeGuard([this] {
        for (QWidget* control : OptionControls())
            control->blockSignals(false);
        emit BestHeightChanged();
        setUpdatesEnabled(true);
    });
    pnlOptionsSepBar->setVisible(true);
    pnlCalendarOptions->setVisible(true);
    const TCalendarViewKind kind = general->CalendarViewKind();
    const bool week = kind == TCalendarViewKind::cvkWeek;
    int top = OptionTop;
    rb1Column->setVisible(week);
    rb2Columns->setVisible(week);
    // Only the week view has the two column buttons, and they push the rest down. With buttons 20
    // high, the first starts at 4, the second at 23 + 1 + 2 = 26, and the boxes below at 45 + 1 +
    // 8 = 54.
    if (week) {
        rb1Column->adjustSize();
        rb2Columns->adjustSize();
        rb1Column->move(OptionLeft, top);
        rb2Columns->move(OptionLeft, rb1Column->geometry().bottom() + 1 + OptionGap);
        top = rb2Columns->geometry().bottom() + 1 + 8;
    }
    // The three view boxes share one place; only the current kind's is shown.
    for (QCheckBox* box : {cbWorkTimeOnly, cbCompressWeekEnd, cbAllDayEventsOnly}) {
        box->adjustSize();
        box->move(OptionLeft, top);
    }
    cbIncludeTasksInCalendar->adjustSize();
    cbHideCompletedTasksInCalendar->adjustSize();
    // cbAllDayEventsOnly may be hidden, but its geometry is still valid, and it stands where the
    // visible view box stands.
    cbIncludeTasksInCalendar->move(OptionLeft, cbAllDayEventsOnly->geometry().bottom() + 1 + OptionGap);
    cbHideCompletedTasksInCalendar->move(OptionLeft, cbIncludeTasksInCalendar->geometry().bottom() + 1 + OptionGap);
    // Fixes the height that GetBestHeight reads; it differs between the week view and the others.
    pnlCalendarOptions->setFixedHeight(cbHideCompletedTasksInCalendar->geometry().bottom() + 1 + OptionTop);
    cbIncludeTasksInCalendar->setChecked(general->IncludeTasksInCalendarView());
    cbHideCompletedTasksInCalendar->setChecked(general->HideCompletedTasksInCalendarView());
    cbHideCompletedTasksInCalendar->setEnabled(general->IncludeTasksInCalendarView());
    // All three are hidden first, so each case below has to show only its own box, and nothing
    // remains from the previous view kind.
    cbWorkTimeOnly->setVisible(false);
    cbCompressWeekEnd->setVisible(false);
    cbAllDayEventsOnly->setVisible(false);
    switch (kind) {
    case TCalendarViewKind::cvkWeek:
        cbCompressWeekEnd->setVisible(true);
        cbCompressWeekEnd->setChecked(general->WeekViewCompressWeekEnd());
        // With two columns the box still shows the stored value but cannot be changed.
        cbCompressWeekEnd->setEnabled(general->WeekViewShowAs1Column());
        rb1Column->setChecked(general->WeekViewShowAs1Column());
        // The two buttons exclude each other as siblings. For two columns, rb1Column may stay
        // checked after setChecked(false) and is cleared only when rb2Columns gets checked, so
        // both calls are needed.
        rb2Columns->setChecked(!general->WeekViewShowAs1Column());
        break;
    case TCalendarViewKind::cvkMonth:
        cbCompressWeekEnd->setVisible(true);
        cbCompressWeekEnd->setChecked(general->MonthViewCompressWeekEnd());
        // The week view may have left this shared box disabled, so it has to be enabled again
        // here.
        cbCompressWeekEnd->setEnabled(true);
        break;
    case TCalendarViewKind::cvkYear:
        cbAllDayEventsOnly->setVisible(true);
        cbAllDayEventsOnly->setChecked(general->YearViewAllDayEventsOnly());
        break;
    case TCalendarViewKind::cvkTimeGrid:
        cbWorkTimeOnly->setVisible(true);
        cbWorkTimeOnly->setChecked(general->TimeGridViewWorkTimeOnly());
        break;
    case TCalendarViewKind::cvkDay:
    case TCalendarViewKind::cvkWorkWeek:
        cbWorkTimeOnly->setVisible(true);
        cbWorkTimeOnly->setChecked(general->DayViewWorkTimeOnly());
        break;
    }
}

void TCalendarNavigatorFrame::TodayOptionsToControls()
{
    const TGeneralFileOptions* general = TGeneralFileOptions::Current();
    if (!general)
        return;
    // The blockers last until the method returns and then restore each control's earlier state.
    const QSignalBlocker combo(cbShowDaysInToday);
    const QSignalBlocker noEnd(cbShowNoEndTimeTask);
    const QSignalBlocker completed(cbHideCompletedTask);
    // 7 days select index 6. A stored 0 would give -1, which QComboBox takes as no selection.
    cbShowDaysInToday->setCurrentIndex(general->ShowDaysInToday() - 1);
    cbShowNoEndTimeTask->setChecked(general->ShowNoEndTimeTaskInTodayTaskView());
    cbHideCompletedTask->setChecked(general->HideCompletedTaskInTodayTaskView());
}

void TCalendarNavigatorFrame::NewRecord(int AKind)
{
    // The page is looked up at each click because the current one can change. With no navigator,
    // no listener, or a page that does not implement ICalendarViewAction, the cast result is null
    // and the click does nothing.
    IWorkPageNavigatorListener* listener = FParentWorkPageNavigator ? FParentWorkPageNavigator->GetListener() : nullptr;
    auto* action = listener ? dynamic_cast<ICalendarViewAction*>(listener->GetCurrWorkPage()) : nullptr;
    if (!action)
        return;
    switch (AKind) {
    case 0: action->NewEvent(); break;
    case 1: action->NewWholeDayEvent(); break;
    case 2: action->NewRecurrenceEvent(); break;
    case 3: action->NewTask(); break;
    // Takes 4, the diary link, and any other number as well, so a new kind of record needs its own
    // case above.
    default: action->NewDiary(); break;
    }
}
