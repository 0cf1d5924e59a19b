/*
 * Edits how an event or task recurs: its appointment time, pattern and range. LoadData makes a
 * working copy and a reference copy of the stored recurrence; ReadControls takes the controls into
 * the working copy, the Show methods display it, and Modified compares the two copies. A reaction
 * to a changed control updates the working copy and shows it again while change events are
 * suspended, so the refill does not start another round. SetEventOrTaskType must come before
 * LoadData, and SaveData writes only what differs from the target.
 */
#include "RecurrenceSettingFrame.h"

#include "CalendarMgr.h"
#include "DateHelper.h"
#include "EventTaskEditUtils.h"
#include "EventTaskUtils.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "Options.h"
#include "RecurrencePattern.h"
#include "TaskRecurrenceInfo.h"
#include "qxCalendarUtils.h"
#include "qxDateEdit.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxImagePicker.h"
#include "qxStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

using TEventTaskEditUtils::ComboValue;
using TEventTaskEditUtils::FillStrings;
using TEventTaskEditUtils::SelectComboValue;

// Takes a QString because some names are put together at run time, such as "cbWeekday3" for the
// third weekday box.
template <typename T>
T* Named(T* AWidget, const QString& AName)
{
    AWidget->setObjectName(AName);
    return AWidget;
}

// The property under which a weekday box carries its day number. ShowPattern changes it with the
// first day of the week, so code must read the day from here and not from the box's position or
// object name.
const char* const TagProperty = "tag";

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QLatin1String(AKey)); }

// Gives 0 when there is no calendar manager. The frame uses this ID wherever a pattern has no
// calendar of its own or a calendar combo has no selection.
int GregorianID()
{
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    return calendars ? calendars->GregorianCalendarID() : 0;
}

// Null when there is no calendar manager, when the ID is unknown, or when the calendar has no
// arithmetic.
TCalendarArithmetic* ArithmeticOfCalendar(int ACalendarID)
{
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    const TCalendar* calendar = calendars ? calendars->ItemByCalendarID(ACalendarID) : nullptr;
    return calendar ? calendar->CalendarArithmetic() : nullptr;
}

// The days that are not in the set: Monday to Friday gives Saturday and Sunday. The operator ~
// works on an int, so the result is cut back to one byte.
TDaysOfWeek Complement(TDaysOfWeek ADays) { return TDaysOfWeek::FromByte(std::uint8_t(~ADays.ToByte())); }

// An integer in the limits, else the error (raising) or the default.
int ReadInteger(const QString& AText, qint64 AMin, qint64 AMax, bool ARaiseErrors, void (*AError)(), int ADefault)
{
    bool ok = false;
    // Read as 64 bits so that the limits are tested before the value is narrowed to int. Empty
    // text, letters and numbers too large for 64 bits leave ok false and are treated like a value
    // outside the limits.
    const qint64 value = AText.trimmed().toLongLong(&ok);
    if (ok && value >= AMin && value <= AMax)
        return int(value);
    // AError is expected to throw. Without raising, the caller gets its default: an empty
    // frequency, for example, is read as 1.
    if (ARaiseErrors)
        AError();
    return ADefault;
}

TDateTime DateOnly(TDateTime ADate) { return TDateUtils::DateOf(ADate); }

QLineEdit* FrequencyEdit(QWidget* AParent, const char* AName)
{
    auto* edit = Named(new QLineEdit(QStringLiteral("1"), AParent), QLatin1String(AName));
    edit->setMaximumWidth(60);
    return edit;
}

}  // namespace

// Builds the controls first, then registers them with the change manager, connects them, and last
// fills the fixed lists under a suspension. The order matters: the manager and the connections
// need the finished controls, and the fill needs the manager to know them.
TRecurrenceSettingFrame::TRecurrenceSettingFrame(QWidget* AOwner) : TqxBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("RecurrenceSettingFrame"));

    // Appointment time.
    pnlTime = Named(new QWidget(this), QStringLiteral("pnlTime"));
    gbTime = Named(new QGroupBox(QStringLiteral("Appointment Time"), pnlTime), QStringLiteral("gbTime"));
    cbBeginTime = Named(new QComboBox(gbTime), QStringLiteral("cbBeginTime"));
    cbEndTime = Named(new QComboBox(gbTime), QStringLiteral("cbEndTime"));
    cbDurationTimeAmount = Named(new QComboBox(gbTime), QStringLiteral("cbDurationTimeAmount"));
    cbDurationTimeUnit = Named(new QComboBox(gbTime), QStringLiteral("cbDurationTimeUnit"));
    for (QComboBox* combo : {cbBeginTime, cbEndTime, cbDurationTimeAmount}) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);  // a typed time or amount is taken as typed
    }
    // The validator only limits typing to five digits at most; empty text passes it too. The real
    // limits are applied in ReadDurationMinutes.
    cbDurationTimeAmount->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), cbDurationTimeAmount));
    {
        auto* grid = new QGridLayout(gbTime);
        const auto label = [&](const char* AName, const QString& ACaption, QWidget* ABuddy, int ARow, int ACol) {
            auto* lbl = Named(new QLabel(ACaption, gbTime), QLatin1String(AName));
            lbl->setBuddy(ABuddy);
            grid->addWidget(lbl, ARow, ACol);
        };
        // The buddy gives the label's accelerator a target: Alt+R in "Sta&rt:" moves the focus to
        // the begin time.
        label("lblBeginTime", QStringLiteral("Sta&rt:"), cbBeginTime, 0, 0);
        grid->addWidget(cbBeginTime, 0, 1);
        label("lblEndTime", QStringLiteral("En&d:"), cbEndTime, 0, 2);
        grid->addWidget(cbEndTime, 0, 3);
        label("lblDuration", QStringLiteral("D&uration:"), cbDurationTimeAmount, 0, 4);
        grid->addWidget(cbDurationTimeAmount, 0, 5);
        grid->addWidget(cbDurationTimeUnit, 0, 6);
        auto* box = new QVBoxLayout(pnlTime);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(gbTime);
    }

    // Pattern.
    gbPattern = Named(new QGroupBox(QStringLiteral("Recurrence Pattern"), this), QStringLiteral("gbPattern"));
    rbDaily = Named(new QRadioButton(QStringLiteral("Da&ily"), gbPattern), QStringLiteral("rbDaily"));
    rbWeekly = Named(new QRadioButton(QStringLiteral("&Weekly"), gbPattern), QStringLiteral("rbWeekly"));
    rbMonthly = Named(new QRadioButton(QStringLiteral("&Monthly"), gbPattern), QStringLiteral("rbMonthly"));
    rbAnnually = Named(new QRadioButton(QStringLiteral("&Yearly"), gbPattern), QStringLiteral("rbAnnually"));
    rbRegular = Named(new QRadioButton(QStringLiteral("Regu&lar"), gbPattern), QStringLiteral("rbRegular"));
    rbOnCompletionTime =
        Named(new QRadioButton(QStringLiteral("On completed &date"), gbPattern), QStringLiteral("rbOnCompletionTime"));
    auto* patternPanels = new QWidget(gbPattern);
    auto* panelsBox = new QVBoxLayout(patternPanels);
    panelsBox->setContentsMargins(0, 0, 0, 0);
    // All pattern panels stand in one vertical box. ShowPatternPanel shows one at a time, and
    // hidden widgets take no room in a Qt layout, so the shown panel fills the place.
    const auto newPanel = [&](const char* AName) {
        auto* panel = Named(new QWidget(patternPanels), QLatin1String(AName));
        panelsBox->addWidget(panel);
        return panel;
    };
    const auto captionLabel = [](QWidget* AParent, const char* AName, const QString& ACaption) {
        return Named(new QLabel(ACaption, AParent), QLatin1String(AName));
    };

    pnlDaily = newPanel("pnlDaily");
    // Radio buttons exclude one another among the children of one parent. With the panel as
    // parent, choosing "Every" does not uncheck the pattern button "Daily", which is a child of
    // gbPattern.
    rbEveryDay = Named(new QRadioButton(QStringLiteral("Every"), pnlDaily), QStringLiteral("rbEveryDay"));
    edtDailyFrequency = FrequencyEdit(pnlDaily, "edtDailyFrequency");
    rbEveryWorkday =
        Named(new QRadioButton(QStringLiteral("Every weekday"), pnlDaily), QStringLiteral("rbEveryWorkday"));
    rbEveryWorkend =
        Named(new QRadioButton(QStringLiteral("Every weekend day"), pnlDaily), QStringLiteral("rbEveryWorkend"));
    {
        auto* box = new QVBoxLayout(pnlDaily);
        auto* every = new QHBoxLayout;
        every->addWidget(rbEveryDay);
        every->addWidget(edtDailyFrequency);
        every->addWidget(captionLabel(pnlDaily, "lblDays", QStringLiteral("day(s)")));
        every->addStretch();
        box->addLayout(every);
        box->addWidget(rbEveryWorkday);
        box->addWidget(rbEveryWorkend);
        box->addStretch();
    }

    pnlWeekly = newPanel("pnlWeekly");
    edtWeeklyFrequency = FrequencyEdit(pnlWeekly, "edtWeeklyFrequency");
    {
        auto* box = new QVBoxLayout(pnlWeekly);
        auto* every = new QHBoxLayout;
        every->addWidget(captionLabel(pnlWeekly, "lblRecurEvery", QStringLiteral("Recur every")));
        every->addWidget(edtWeeklyFrequency);
        every->addWidget(captionLabel(pnlWeekly, "lblWeeksOn", QStringLiteral("week(s) on:")));
        every->addStretch();
        box->addLayout(every);
        auto* days = new QGridLayout;
        for (int i = 0; i < 7; ++i) {
            auto* check = Named(new QCheckBox(pnlWeekly), QStringLiteral("cbWeekday%1").arg(i + 1));
            // A first number only, from 1 to 7 by position; ShowPattern replaces it as soon as a
            // weekly pattern is shown.
            check->setProperty(TagProperty, i + 1);
            cbWeekdays << check;
            // Four boxes in the first row and three in the second: i = 5 goes to row 1, column 1.
            days->addWidget(check, i / 4, i % 4);
        }
        box->addLayout(days);
        box->addStretch();
    }

    // Builds the monthly and the yearly panel, which have the same shape. The members are passed
    // as references to pointers and are assigned here, so they are unset until the call has been
    // made.
    const auto subPatternPanel =
        [&](QWidget*& APanel, const char* APanelName, QLineEdit*& AFrequency, const char* AFrequencyName,
            const char* AUnitCaption, QList<QRadioButton*>& AButtons, const QStringList& AButtonNames,
            QWidget*& ACalendarRow, const char* ACalendarRowName, QComboBox*& ACalendar, const char* ACalendarName) {
            APanel = newPanel(APanelName);
            AFrequency = FrequencyEdit(APanel, AFrequencyName);
            auto* box = new QVBoxLayout(APanel);
            auto* every = new QHBoxLayout;
            every->addWidget(captionLabel(APanel, "lblEvery", QStringLiteral("Every")));
            every->addWidget(AFrequency);
            every->addWidget(captionLabel(APanel, "lblUnit", QString::fromLatin1(AUnitCaption)));
            every->addStretch();
            box->addLayout(every);
            for (const QString& name : AButtonNames) {
                // Created without a caption, because ApplyMonthlyAnnuallyRule writes texts that
                // depend on the start date. The position in AButtons is the enumeration value,
                // which ReadControls and ShowPattern rely on.
                auto* button = Named(new QRadioButton(APanel), name);
                AButtons << button;
                box->addWidget(button);
            }
            // Label and combo share a widget of their own, so that ShowCalendarRows can hide the
            // whole row with one call.
            ACalendarRow = Named(new QWidget(APanel), QLatin1String(ACalendarRowName));
            ACalendar = Named(new QComboBox(ACalendarRow), QLatin1String(ACalendarName));
            auto* row = new QHBoxLayout(ACalendarRow);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(captionLabel(ACalendarRow, "lblCalendar", QStringLiteral("Calendar:")));
            row->addWidget(ACalendar, 1);
            box->addWidget(ACalendarRow);
            box->addStretch();
        };
    // In the order of TRecurrenceMonthlyPattern and TRecurrenceAnnuallyPattern.
    subPatternPanel(pnlMonthly, "pnlMonthly", edtMonthlyFrequency, "edtMonthlyFrequency", "month(s)", rbMonthlyPatterns,
                    {"rbOneDay", "rbLastOneDay", "rbOneWorkday", "rbLastOneWorkday", "rbOneWorkend", "rbLastOneWorkend",
                     "rbOneWeek", "rbLastWeek"},
                    pnlMonthlyCalendar, "pnlMonthlyCalendar", cbMonthlyCalendar, "cbMonthlyCalendar");
    subPatternPanel(pnlAnnually, "pnlAnnually", edtAnnuallyFrequency, "edtAnnuallyFrequency", "year(s)",
                    rbAnnuallyPatterns,
                    {"rbOneDayOfMonth", "rbLastOneDayOfMonth", "rbOneWorkdayOfMonth", "rbLastOneWorkdayOfMonth",
                     "rbOneWorkendOfMonth", "rbLastOneWorkendOfMonth", "rbOneWeekOfMonth", "rbLastWeekOfMonth"},
                    pnlAnnuallyCalendar, "pnlAnnuallyCalendar", cbAnnuallyCalendar, "cbAnnuallyCalendar");

    pnlRegular = newPanel("pnlRegular");
    edtRegularFrequency = FrequencyEdit(pnlRegular, "edtRegularFrequency");
    // Both labels stay empty here; ShowFestivalCaptions writes them once the distance between
    // start date and festival is known.
    lblFestival1 = Named(new QLabel(pnlRegular), QStringLiteral("lblFestival1"));
    cbFestival = Named(new QComboBox(pnlRegular), QStringLiteral("cbFestival"));
    lblFestival2 = Named(new QLabel(pnlRegular), QStringLiteral("lblFestival2"));
    pnlRegularCalendar = Named(new QWidget(pnlRegular), QStringLiteral("pnlRegularCalendar"));
    cbRegularCalendar = Named(new QComboBox(pnlRegularCalendar), QStringLiteral("cbRegularCalendar"));
    {
        auto* box = new QVBoxLayout(pnlRegular);
        auto* every = new QHBoxLayout;
        every->addWidget(captionLabel(pnlRegular, "lblEvery", QStringLiteral("Every")));
        every->addWidget(edtRegularFrequency);
        every->addWidget(captionLabel(pnlRegular, "lblYears", QStringLiteral("year(s)")));
        every->addStretch();
        box->addLayout(every);
        // The festival follows the text before it, the text after it follows the festival.
        auto* festival = new QHBoxLayout;
        festival->addWidget(lblFestival1);
        festival->addWidget(cbFestival);
        festival->addWidget(lblFestival2);
        festival->addStretch();
        box->addLayout(festival);
        auto* row = new QHBoxLayout(pnlRegularCalendar);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(captionLabel(pnlRegularCalendar, "lblCalendar", QStringLiteral("Calendar:")));
        row->addWidget(cbRegularCalendar, 1);
        box->addWidget(pnlRegularCalendar);
        box->addStretch();
    }

    pnlOnCompletionTime = newPanel("pnlOnCompletionTime");
    edtOnCompletionTimeFrequency = FrequencyEdit(pnlOnCompletionTime, "edtOnCompletionTimeFrequency");
    cbOnCompletionTimePattern = Named(new QComboBox(pnlOnCompletionTime), QStringLiteral("cbOnCompletionTimePattern"));
    pnlOnCompletionTimeCalendar =
        Named(new QWidget(pnlOnCompletionTime), QStringLiteral("pnlOnCompletionTimeCalendar"));
    cbOnCompletionTimeCalendar =
        Named(new QComboBox(pnlOnCompletionTimeCalendar), QStringLiteral("cbOnCompletionTimeCalendar"));
    {
        auto* box = new QVBoxLayout(pnlOnCompletionTime);
        auto* every = new QHBoxLayout;
        every->addWidget(captionLabel(pnlOnCompletionTime, "lblRegenerate", QStringLiteral("Regenerate new task")));
        every->addWidget(edtOnCompletionTimeFrequency);
        every->addWidget(cbOnCompletionTimePattern);
        every->addStretch();
        box->addLayout(every);
        box->addWidget(
            captionLabel(pnlOnCompletionTime, "lblAfterCompleted", QStringLiteral("after each task is completed")));
        auto* row = new QHBoxLayout(pnlOnCompletionTimeCalendar);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(captionLabel(pnlOnCompletionTimeCalendar, "lblCalendar", QStringLiteral("Calendar:")));
        row->addWidget(cbOnCompletionTimeCalendar, 1);
        box->addWidget(pnlOnCompletionTimeCalendar);
        box->addStretch();
    }
    // Each properties object becomes a child of its combo. The fill methods find it there with
    // findChild and dereference the result, so a combo they fill must be in this list.
    for (QComboBox* combo : {cbMonthlyCalendar, cbAnnuallyCalendar, cbRegularCalendar, cbFestival,
                             cbOnCompletionTimePattern, cbOnCompletionTimeCalendar, cbDurationTimeUnit})
        new TqxImageComboBoxProperties(combo);
    {
        auto* grid = new QHBoxLayout(gbPattern);
        auto* buttons = new QVBoxLayout;
        // Equal gaps between the visible pattern buttons.
        for (QRadioButton* button : {rbDaily, rbWeekly, rbMonthly, rbAnnually, rbRegular, rbOnCompletionTime}) {
            buttons->addWidget(button);
            buttons->addStretch();
        }
        grid->addLayout(buttons);
        auto* line = new QFrame(gbPattern);
        line->setFrameShape(QFrame::VLine);
        grid->addWidget(line);
        grid->addWidget(patternPanels, 1);
    }

    // Range.
    gbRangeType = Named(new QGroupBox(QStringLiteral("Range of Recurrence"), this), QStringLiteral("gbRangeType"));
    edtStartDate = Named(new TqxDateEdit(gbRangeType), QStringLiteral("edtStartDate"));
    // The three range buttons exclude one another through their common parent gbRangeType, apart
    // from the pattern buttons.
    rbNoEndDate = Named(new QRadioButton(QStringLiteral("N&o end date"), gbRangeType), QStringLiteral("rbNoEndDate"));
    rbEndByTimes = Named(new QRadioButton(QStringLiteral("End &after"), gbRangeType), QStringLiteral("rbEndByTimes"));
    edtEndByTimes = Named(new QLineEdit(gbRangeType), QStringLiteral("edtEndByTimes"));
    edtEndByTimes->setMaximumWidth(60);
    rbEndByDate = Named(new QRadioButton(QStringLiteral("End &by"), gbRangeType), QStringLiteral("rbEndByDate"));
    edtEndDate = Named(new TqxDateEdit(gbRangeType), QStringLiteral("edtEndDate"));
    for (TqxDateEdit* edit : {edtStartDate, edtEndDate})
        edit->SetDateButtons(DateButtonBit(dbToday));
    {
        auto* grid = new QGridLayout(gbRangeType);
        auto* start = Named(new QLabel(QStringLiteral("Start&:"), gbRangeType), QStringLiteral("lblStartDate"));
        start->setBuddy(edtStartDate);
        grid->addWidget(start, 0, 0);
        grid->addWidget(edtStartDate, 0, 1);
        grid->addWidget(rbNoEndDate, 0, 2, 1, 2);
        grid->addWidget(rbEndByTimes, 1, 2);
        auto* times = new QHBoxLayout;
        times->addWidget(edtEndByTimes);
        times->addWidget(Named(new QLabel(QStringLiteral("occurrence(s)"), gbRangeType), QStringLiteral("lblTimes")));
        times->addStretch();
        grid->addLayout(times, 1, 3);
        grid->addWidget(rbEndByDate, 2, 2);
        grid->addWidget(edtEndDate, 2, 3);
        grid->setColumnStretch(3, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlTime);
    layout->addWidget(gbPattern, 1);
    layout->addWidget(gbRangeType);

    // The change manager silences every control the frame fills itself.
    QList<QAbstractButton*> radios{rbDaily,        rbWeekly,           rbMonthly,    rbAnnually,
                                   rbRegular,      rbOnCompletionTime, rbEveryDay,   rbEveryWorkday,
                                   rbEveryWorkend, rbNoEndDate,        rbEndByTimes, rbEndByDate};
    // Adds the eight monthly and eight yearly buttons to the twelve above, 28 in all. A radio
    // button added to the frame and set by its own code belongs in this list too.
    for (QRadioButton* button : rbMonthlyPatterns + rbAnnuallyPatterns)
        radios << button;
    FOnChangedEventManager.SetRadioButtonArray(radios);
    // The editable combos are listed together with their line edits, because the frame listens to
    // both objects: the line edit reports a finished text, the combo a picked item.
    QList<QObject*> edits{cbBeginTime,
                          cbEndTime,
                          cbDurationTimeAmount,
                          cbDurationTimeUnit,
                          cbBeginTime->lineEdit(),
                          cbEndTime->lineEdit(),
                          cbDurationTimeAmount->lineEdit(),
                          edtDailyFrequency,
                          edtWeeklyFrequency,
                          edtMonthlyFrequency,
                          edtAnnuallyFrequency,
                          edtRegularFrequency,
                          edtOnCompletionTimeFrequency,
                          cbMonthlyCalendar,
                          cbAnnuallyCalendar,
                          cbRegularCalendar,
                          cbOnCompletionTimeCalendar,
                          cbFestival,
                          cbOnCompletionTimePattern,
                          edtEndByTimes,
                          edtStartDate,
                          edtEndDate};
    for (QCheckBox* check : cbWeekdays)
        edits << check;
    FOnChangedEventManager.SetEditPropertiesArray(edits);

    // Wraps a method of the frame for connect, so that it runs inside Application::Guarded. The
    // inner function takes no parameters, so Qt drops the signal's arguments, such as the checked
    // state of clicked.
    const auto guarded = [this](void (TRecurrenceSettingFrame::*AHandler)()) {
        return [this, AHandler] { Application::Guarded([this, AHandler] { (this->*AHandler)(); }); };
    };
    // clicked is sent for the user's action and not for setChecked, so showing a loaded pattern
    // does not run PatternClicked.
    for (QRadioButton* button : {rbDaily, rbWeekly, rbMonthly, rbAnnually, rbRegular, rbOnCompletionTime})
        connect(button, &QRadioButton::clicked, this, guarded(&TRecurrenceSettingFrame::PatternClicked));
    for (QRadioButton* button : {rbNoEndDate, rbEndByTimes, rbEndByDate})
        connect(button, &QRadioButton::clicked, this, guarded(&TRecurrenceSettingFrame::RangeTypeClicked));
    // These four can be chosen while the start date does not fit them, for example "Every weekday"
    // on a Sunday. Moving the date to the pattern keeps the choice; otherwise ApplyStartDateRules
    // would switch it back to the plain day pattern at the next change of the start date.
    for (QRadioButton* button :
         {rbEveryWorkday, rbEveryWorkend, rbMonthlyPatterns[rmpLastWeek], rbAnnuallyPatterns[rapLastWeekOfMonth]})
        connect(button, &QRadioButton::clicked, this, guarded(&TRecurrenceSettingFrame::AdjustStartDateToPattern));
    connect(edtEndByTimes, &QLineEdit::editingFinished, this, guarded(&TRecurrenceSettingFrame::EndByTimesChanged));
    connect(edtStartDate, &TqxDateEditBase::DateChanged, this, guarded(&TRecurrenceSettingFrame::StartDateChanged));
    connect(edtEndDate, &TqxDateEditBase::DateChanged, this, guarded(&TRecurrenceSettingFrame::EndDateChanged));
    // textChanged is sent for setText as well as for typing, so code that fills these boxes must
    // hold a suspension.
    for (QLineEdit* edit : {edtDailyFrequency, edtWeeklyFrequency, edtMonthlyFrequency, edtAnnuallyFrequency,
                            edtRegularFrequency, edtOnCompletionTimeFrequency})
        connect(edit, &QLineEdit::textChanged, this, guarded(&TRecurrenceSettingFrame::UpdateRangeEnd));
    // The unit decides whether the calendar row is needed, so the rows are updated before the
    // range is calculated again.
    connect(cbOnCompletionTimePattern, &QComboBox::currentIndexChanged, this, [this] {
        Application::Guarded([this] {
            ShowCalendarRows();
            UpdateRangeEnd();
        });
    });
    // toggled is also sent when code checks a box. ShowPattern and ApplyStartDateRules therefore
    // set the boxes under a suspension, or each box would move the start date in turn.
    for (QCheckBox* check : cbWeekdays)
        connect(check, &QCheckBox::toggled, this, guarded(&TRecurrenceSettingFrame::WeekdayChanged));
    // The four calendar combos share one handler, and the captured combo tells it which one was
    // changed.
    for (QComboBox* combo : {cbMonthlyCalendar, cbAnnuallyCalendar, cbRegularCalendar, cbOnCompletionTimeCalendar})
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, combo] { Application::Guarded([this, combo] { CalendarChanged(combo); }); });
    connect(cbFestival, &QComboBox::currentIndexChanged, this, guarded(&TRecurrenceSettingFrame::FestivalChanged));
    // A typed time or amount counts once it is finished, so the frame never rewrites a half-typed text.
    const auto onFinished = [&](QComboBox* ACombo, void (TRecurrenceSettingFrame::*AHandler)()) {
        // editingFinished covers typed text and activated an item picked from the list; either one
        // alone would miss the other way of entering a value.
        connect(ACombo->lineEdit(), &QLineEdit::editingFinished, this, guarded(AHandler));
        connect(ACombo, &QComboBox::activated, this, guarded(AHandler));
    };
    onFinished(cbBeginTime, &TRecurrenceSettingFrame::BeginTimeChanged);
    onFinished(cbEndTime, &TRecurrenceSettingFrame::EndTimeChanged);
    onFinished(cbDurationTimeAmount, &TRecurrenceSettingFrame::DurationAmountChanged);
    connect(cbDurationTimeUnit, &QComboBox::currentIndexChanged, this,
            guarded(&TRecurrenceSettingFrame::DurationUnitChanged));

    // Holds back the handlers just connected while the lists are filled; there is no working copy
    // yet for them to work on.
    TOnChangedEventsSuspension suspension(FOnChangedEventManager);
    FillStrings(cbBeginTime, TEventTaskUtils::FillSelectionTimeList);
    FillStrings(cbEndTime, TEventTaskUtils::FillSelectionTimeList);
    TEventTaskUtils::FillSelectionTimeUnitList(*cbDurationTimeUnit->findChild<TqxImageComboBoxProperties*>());
    TEventTaskUtils::FillRecurrenceOnCompletionTimeUnitList(
        *cbOnCompletionTimePattern->findChild<TqxImageComboBoxProperties*>());
    // No pattern is known yet. The panels stay hidden until ShowPatternPanel picks the one of the
    // checked pattern.
    for (QWidget* panel : {pnlDaily, pnlWeekly, pnlMonthly, pnlAnnually, pnlRegular, pnlOnCompletionTime})
        panel->hide();
}

TRecurrenceSettingFrame::~TRecurrenceSettingFrame() = default;

// The cast holds only while IsTask answers as it did when LoadData made the working copy. After a
// change of type the record must be loaded again before this is used.
TTaskRecurrenceInfo* TRecurrenceSettingFrame::TaskInfo() const
{
    return IsTask() ? static_cast<TTaskRecurrenceInfo*>(FRecurrenceInfo.get()) : nullptr;
}

// Reads the working copy and not the radio button, so a click on the button counts only after
// ReadControls has run. Events answer false.
bool TRecurrenceSettingFrame::OnCompletionFlag() const
{
    const TTaskRecurrenceInfo* task = TaskInfo();
    return task && task->RecurrenceOnCompletionTime();
}

// Must be called before LoadData, which does nothing while the type is eottNone and which chooses
// the class of its copies by the type. The time box is for events only, completion for tasks only,
// and the festival pattern needs a calendar that has festivals.
void TRecurrenceSettingFrame::SetEventOrTaskType(TEventOrTaskType AEventOrTaskType)
{
    FEventOrTaskType = AEventOrTaskType;
    pnlTime->setVisible(AEventOrTaskType == eottEvent);
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    rbRegular->setVisible(calendars && calendars->HasCalendarWithFestival());
    rbOnCompletionTime->setVisible(AEventOrTaskType == eottTask);
}

void TRecurrenceSettingFrame::LoadData(const IRecurrenceInfo* ARecurrenceInfo,
                                       const ITaskRecurrenceInfo* ATaskRecurrenceInfo)
{
    if (FEventOrTaskType == eottNone)
        return;
    // Covers the whole fill, so that no handler reads half-filled controls back into the new
    // working copy.
    TOnChangedEventsSuspension suspension(FOnChangedEventManager);
    if (IsTask()) {
        // Two separate copies of the same source: the first takes every edit, the second stays as
        // loaded until SetModified(false) replaces it. Modified compares them, so they must not
        // share one object.
        FRecurrenceInfo = std::make_unique<TTaskRecurrenceInfo>(ARecurrenceInfo, ATaskRecurrenceInfo);
        FRecurrenceInfoMemento = std::make_unique<TTaskRecurrenceInfo>(ARecurrenceInfo, ATaskRecurrenceInfo);
    } else {
        FRecurrenceInfo = std::make_unique<TRecurrenceInfo>(ARecurrenceInfo);
        FRecurrenceInfoMemento = std::make_unique<TRecurrenceInfo>(ARecurrenceInfo);
    }
    if (!IsTask())
        ShowAppointmentTime();
    ShowPattern();
    ShowRange();
    // Comes after ShowPattern because it asks whether rbRegular is checked to decide on the
    // festival's own limits.
    SetDateRanges();
    for (QWidget* panel : {pnlMonthly, pnlAnnually})
        if (auto* box = qobject_cast<QVBoxLayout*>(panel->layout()))
            box->setSpacing(CalendarChoiceAllowed() ? 1 : 3);
}

// Reading the controls -------------------------------------------------------------------------------------------

qint64 TRecurrenceSettingFrame::ReadDurationMinutes(bool ARaiseErrors) const
{
    // Without raising, an amount that is empty or outside the limits counts as 0 minutes. With
    // raising, the error function reports it.
    const int amount = ReadInteger(cbDurationTimeAmount->currentText(), TRecurrenceInfo::MinDurationTimeAmount,
                                   TRecurrenceInfo::MaxDurationTimeAmount, ARaiseErrors,
                                   &TRecurrenceInfo::DealInvalidDurationTimeAmount, 0);
    return TEventTaskUtils::GetDurationMinutes(TTimeUnit(ComboValue(cbDurationTimeUnit, tuMinute)), amount);
}

TDateTime TRecurrenceSettingFrame::ReadDate(TqxDateEdit* AEdit, bool ARaiseErrors) const
{
    // The text is read with the calendar the edit itself shows, which may not be the Gregorian
    // one. The time of day is cut off, so dates can be compared as whole days.
    return DateOnly(TEventTaskUtils::GetDateFromCtrl(
        *AEdit, false, [] { TRecurrenceInfo::DealInvalidRecurrenceInfo(); }, ARaiseErrors,
        ArithmeticOfCalendar(AEdit->CalendarID()), Date()));
}

int TRecurrenceSettingFrame::ReadTimes(bool ARaiseErrors) const
{
    // Falls back to 10 occurrences, the same number EndDateChanged uses when it finds none between
    // the dates.
    return ReadInteger(edtEndByTimes->text(), TRecurrenceInfo::MinRecurrenceTimes, TRecurrenceInfo::MaxRecurrenceTimes,
                       ARaiseErrors, &TRecurrenceInfo::DealInvalidRecurrenceTimes, 10);
}

// Takes all controls into the working copy. CheckData passes true, so that the first bad value
// raises; the reactions and SaveData pass false, and a bad value is replaced by its default. Only
// the boxes of the checked pattern are read, and the text in the other panels is ignored.
void TRecurrenceSettingFrame::ReadControls(bool ARaiseErrors)
{
    TRecurrenceInfo& info = *FRecurrenceInfo;
    // A task has no appointment time and its time box is hidden, so those boxes are left unread.
    if (!IsTask()) {
        info.SetBeginTime(TDateUtils::TimeOf(TEventTaskUtils::StrToTime(
            cbBeginTime->currentText(), ARaiseErrors, [] { TRecurrenceInfo::DealInvalidRecurrenceInfo(); }, 0)));
        info.SetDurationMinutes(ReadDurationMinutes(ARaiseErrors));
    }
    info.SetRecurrenceStartDate(ReadDate(edtStartDate, ARaiseErrors));
    info.SetRecurrenceRangeType(rbEndByTimes->isChecked()  ? rrtEndByTimes
                                : rbEndByDate->isChecked() ? rrtEndByDate
                                                           : rrtNoEndDate);
    // Only the range the user chose is checked: a stored series without an end may hold no count or end date.
    info.SetRecurrenceTimes(ReadTimes(ARaiseErrors && rbEndByTimes->isChecked()));
    info.SetRecurrenceEndDate(ReadDate(edtEndDate, ARaiseErrors && rbEndByDate->isChecked()));

    const auto frequency = [ARaiseErrors](const QLineEdit* AEdit) {
        return ReadInteger(AEdit->text(), TRecurrenceInfo::MinRecurrenceFrequency,
                           TRecurrenceInfo::MaxRecurrenceFrequency, ARaiseErrors,
                           &TRecurrenceInfo::DealInvalidRecurrenceFrequency, 1);
    };
    TTaskRecurrenceInfo* task = TaskInfo();
    // The flag must be cleared when another pattern is chosen, or OnCompletionFlag would go on
    // treating the task as repeating on completion. It is set again only in the branch at the end.
    if (task && !rbOnCompletionTime->isChecked())
        task->SetRecurrenceOnCompletionTime(false);
    if (rbDaily->isChecked()) {
        info.SetRecurrencePattern(rpDaily);
        if (rbEveryWorkday->isChecked()) {
            info.SetDailyPattern(rdpEveryWorkday);
            // The weekday and weekend patterns have no frequency of their own, so 1 replaces what
            // stands in the "Every" box.
            info.SetRecurrenceFrequency(1);
        } else if (rbEveryWorkend->isChecked()) {
            info.SetDailyPattern(rdpEveryWorkend);
            info.SetRecurrenceFrequency(1);
        } else {
            info.SetDailyPattern(rdpEveryDay);
            info.SetRecurrenceFrequency(frequency(edtDailyFrequency));
        }
        // Daily and weekly patterns offer no calendar, so one left over from a monthly or festival
        // pattern is replaced by the Gregorian.
        info.SetCalendarID(GregorianID());
    } else if (rbWeekly->isChecked()) {
        info.SetRecurrencePattern(rpWeekly);
        info.SetRecurrenceFrequency(frequency(edtWeeklyFrequency));
        TDaysOfWeek days;
        for (const QCheckBox* check : cbWeekdays)
            if (check->isChecked())
                days.Include(check->property(TagProperty).toInt());
        // The set may be empty, for example right after the first click on "Weekly". ShowPattern
        // then checks the weekday of the start date through ApplyStartDateRules.
        info.SetWeeklyPattern(days);
        info.SetCalendarID(GregorianID());
    } else if (rbMonthly->isChecked()) {
        info.SetRecurrencePattern(rpMonthly);
        info.SetRecurrenceFrequency(frequency(edtMonthlyFrequency));
        const int checked = int(std::find_if(rbMonthlyPatterns.begin(), rbMonthlyPatterns.end(),
                                             [](const QRadioButton* AButton) { return AButton->isChecked(); }) -
                                rbMonthlyPatterns.begin());
        // The button's position is the enumeration value: the third button, position 2, is
        // rmpOneWorkday. If none is checked, find_if gives the end and checked equals the list's
        // size, which selects rmpOneDay.
        info.SetMonthlyPattern(checked < rbMonthlyPatterns.size() ? TRecurrenceMonthlyPattern(checked) : rmpOneDay);
        info.SetCalendarID(ComboValue(cbMonthlyCalendar, GregorianID()));
    } else if (rbAnnually->isChecked()) {
        info.SetRecurrencePattern(rpAnnually);
        info.SetRecurrenceFrequency(frequency(edtAnnuallyFrequency));
        const int checked = int(std::find_if(rbAnnuallyPatterns.begin(), rbAnnuallyPatterns.end(),
                                             [](const QRadioButton* AButton) { return AButton->isChecked(); }) -
                                rbAnnuallyPatterns.begin());
        info.SetAnnuallyPattern(checked < rbAnnuallyPatterns.size() ? TRecurrenceAnnuallyPattern(checked)
                                                                    : rapOneDayOfMonth);
        info.SetCalendarID(ComboValue(cbAnnuallyCalendar, GregorianID()));
    } else if (rbRegular->isChecked()) {
        info.SetRecurrencePattern(rpRegular);
        info.SetRecurrenceFrequency(frequency(edtRegularFrequency));
        const QVariant festival = cbFestival->currentData(TqxImageComboBoxProperties::ValueRole);
        // One combo value packs the festival together with its calendar, so the calendar ID comes
        // from the festival and not from cbRegularCalendar.
        if (cbRegularCalendar->currentIndex() >= 0 && festival.isValid()) {
            const TFestivalInfo value = TEventTaskUtils::VarToFestivalInfo(festival.toLongLong());
            info.SetFestivalIdentifier(value.FestivalIdentifier);
            info.SetCalendarID(value.CalendarID);
        } else if (const TCalendarMgr* calendars = TCalendarMgr::Sole(false)) {
            // Reached when no festival is selected, as on the first click on "Regular" while the
            // combos are still empty. The first Gregorian festival is taken, so that ShowPattern
            // has something to select; without any, the working copy keeps its old festival.
            const QList<TFestivalInfo> festivals = calendars->GetGregorianFestivals();
            if (!festivals.isEmpty()) {
                info.SetFestivalIdentifier(festivals.first().FestivalIdentifier);
                info.SetCalendarID(festivals.first().CalendarID);
            }
        }
    } else if (rbOnCompletionTime->isChecked() && task) {
        task->SetRecurrenceOnCompletionTime(true);
        info.SetRecurrenceFrequency(frequency(edtOnCompletionTimeFrequency));
        // A completion pattern is stored as an ordinary pattern plus the flag set above. The
        // chosen unit is translated here, and ShowPattern translates it back.
        const auto pattern = TRecurrencePattern(
            TEventTaskUtils::TimeUnitToRecurrencePattern(TTimeUnit(ComboValue(cbOnCompletionTimePattern, tuDay))));
        info.SetRecurrencePattern(pattern);
        // Only the length of months and years depends on the calendar; days and weeks use the
        // Gregorian.
        info.SetCalendarID(pattern == rpMonthly || pattern == rpAnnually
                               ? ComboValue(cbOnCompletionTimeCalendar, GregorianID())
                               : GregorianID());
    }
}

// Showing the working copy ---------------------------------------------------------------------------------------

void TRecurrenceSettingFrame::ShowAppointmentTime()
{
    TOnChangedEventsSuspension suspension(FOnChangedEventManager);
    const TRecurrenceInfo& info = *FRecurrenceInfo;
    cbBeginTime->setEditText(TDateUtils::FormatShortTime(info.BeginTime()));
    // The end is not stored but worked out from the working copy, which holds begin and duration.
    cbEndTime->setEditText(TDateUtils::FormatShortTime(TRecurrenceInfo::GetEndTimeOfDay(&info)));
    TTimeUnit unit = tuMinute;
    qint64 amount = 0;
    // Splits the minutes into a unit and an amount of that unit. A negative duration is shown as
    // zero.
    TEventTaskUtils::ExtractDurationMinutes(std::max<qint64>(info.DurationMinutes(), 0), unit, amount);
    SelectComboValue(cbDurationTimeUnit, int(unit));
    // The list of amounts depends on the unit, so the unit must be known first. FillStrings keeps
    // the old text of the box, which is why the new amount is written after it.
    FillStrings(cbDurationTimeAmount,
                [unit](TStrings& AItems) { TEventTaskUtils::FillSelectionTimeAmountList(AItems, unit, true); });
    cbDurationTimeAmount->setEditText(QString::number(amount));
}

// Both the calendars at hand and the user's options must allow a choice. This governs only whether
// the rows are shown; the combos are filled either way.
bool TRecurrenceSettingFrame::CalendarChoiceAllowed() const
{
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    const TOptions& options = TOptions::Sole();
    return calendars && calendars->Count() > 0 && options.AllowUseAllCalendars() && options.HasSpareCalendar();
}

void TRecurrenceSettingFrame::FillCalendarCombo(QComboBox* ACombo, bool AOnlyCalendarWithFestival, int ASelectedID)
{
    TEventTaskUtils::FillCalendarList(*ACombo->findChild<TqxImageComboBoxProperties*>(), AOnlyCalendarWithFestival);
    // An ID missing from the list leaves the combo without a selection, which ReadControls reads
    // as the Gregorian calendar.
    SelectComboValue(ACombo, ASelectedID);
}

void TRecurrenceSettingFrame::FillFestivalCombo(int ACalendarID, bool AIncludeAllGregorianFestivals)
{
    auto* items = cbFestival->findChild<TqxImageComboBoxProperties*>();
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    // An unknown calendar empties the list, so that no festival of the former calendar can still
    // be chosen.
    if (const TCalendar* calendar = calendars ? calendars->ItemByCalendarID(ACalendarID) : nullptr)
        TEventTaskUtils::FillFestivalList(*calendar, *items, AIncludeAllGregorianFestivals);
    else
        items->Clear();
}

void TRecurrenceSettingFrame::ShowCalendarRows()
{
    const bool allowed = CalendarChoiceAllowed();
    // A row is shown only when it offers a real choice; a single calendar in the list keeps it
    // hidden. The combos must therefore be filled before this runs.
    pnlMonthlyCalendar->setVisible(allowed && cbMonthlyCalendar->count() > 1);
    pnlAnnuallyCalendar->setVisible(allowed && cbAnnuallyCalendar->count() > 1);
    pnlRegularCalendar->setVisible(allowed && cbRegularCalendar->count() > 1);
    const int unit = ComboValue(cbOnCompletionTimePattern, tuDay);
    // The calendar matters only for months and years, so the row follows the chosen unit instead
    // of the number of items.
    pnlOnCompletionTimeCalendar->setVisible(allowed && (unit == tuMonth || unit == tuYear));
}

// Fills only the panel of the current pattern, so the boxes of the other panels keep what was
// typed there and are read again if the user goes back. The order is controls first, then the
// start-date rules, then the rows and the panel, since each step looks at the results of the one
// before.
void TRecurrenceSettingFrame::ShowPattern()
{
    TOnChangedEventsSuspension suspension(FOnChangedEventManager);
    const TRecurrenceInfo& info = *FRecurrenceInfo;
    const QString frequency = QString::number(info.RecurrenceFrequency());
    const TCalendar* byCalendar = info.RecurrenceByCalendar();
    // The working copy names the calendar it recurs by; without one the Gregorian stands in. The
    // calendar stored with a festival can be a different one, so the two are kept apart below.
    const int byCalendarID = byCalendar ? byCalendar->Key() : GregorianID();
    for (QRadioButton* button : {rbDaily, rbWeekly, rbMonthly, rbAnnually, rbRegular, rbOnCompletionTime}) {
        // Qt does not let the checked button of an exclusive group be unchecked directly.
        // Exclusiveness is lifted for a moment so that all buttons can be cleared, which matters
        // for a pattern that has no button, such as rpOnce.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    if (OnCompletionFlag()) {
        rbOnCompletionTime->setChecked(true);
        FillCalendarCombo(cbOnCompletionTimeCalendar, false, info.CalendarID());
        edtOnCompletionTimeFrequency->setText(frequency);
        // Reverses the translation made in ReadControls: weekly, monthly and yearly become their
        // units, and everything else is shown as days.
        const TTimeUnit unit = info.RecurrencePattern() == rpWeekly     ? tuWeek
                               : info.RecurrencePattern() == rpMonthly  ? tuMonth
                               : info.RecurrencePattern() == rpAnnually ? tuYear
                                                                        : tuDay;
        SelectComboValue(cbOnCompletionTimePattern, int(unit));
    } else {
        switch (info.RecurrencePattern()) {
        case rpDaily:
            rbDaily->setChecked(true);
            (info.DailyPattern() == rdpEveryWorkday   ? rbEveryWorkday
             : info.DailyPattern() == rdpEveryWorkend ? rbEveryWorkend
                                                      : rbEveryDay)
                ->setChecked(true);
            edtDailyFrequency->setText(frequency);
            break;
        case rpWeekly: {
            rbWeekly->setChecked(true);
            // The boxes begin with the user's first day of the week, and a value outside 1 to 7 is
            // replaced by 1.
            int day = info.FirstDayOfWeek() >= 1 && info.FirstDayOfWeek() <= 7 ? info.FirstDayOfWeek() : 1;
            for (QCheckBox* check : cbWeekdays) {
                check->setProperty(TagProperty, day);
                check->setText(TCalendarUtils::GetWeekdayLongName(day));
                check->setChecked(info.WeeklyPattern().Contains(day));
                // Counts round from 7 to 1. With 7 as the first day the boxes carry 7, 1, 2, 3, 4,
                // 5, 6.
                day = day % 7 + 1;
            }
            edtWeeklyFrequency->setText(frequency);
            break;
        }
        case rpMonthly:
            rbMonthly->setChecked(true);
            FillCalendarCombo(cbMonthlyCalendar, false, byCalendarID);
            rbMonthlyPatterns[info.MonthlyPattern()]->setChecked(true);
            edtMonthlyFrequency->setText(frequency);
            break;
        case rpAnnually:
            rbAnnually->setChecked(true);
            FillCalendarCombo(cbAnnuallyCalendar, false, byCalendarID);
            rbAnnuallyPatterns[info.AnnuallyPattern()]->setChecked(true);
            edtAnnuallyFrequency->setText(frequency);
            break;
        case rpRegular:
            rbRegular->setChecked(true);
            FillCalendarCombo(cbRegularCalendar, true, byCalendarID);
            edtRegularFrequency->setText(frequency);
            // The list must be filled before the selection below. The value is packed from
            // festival and calendar ID the way ReadControls unpacks it, so both have to match for
            // an item to be found.
            FillFestivalCombo(byCalendarID, info.CalendarID() != GregorianID());
            SelectComboValue(cbFestival, TEventTaskUtils::FestivalInfoToVar(TEventTaskUtils::MakeFestivalInfo(
                                             info.FestivalIdentifier(), info.CalendarID())));
            break;
        case rpOnce: break;
        }
        // Runs after the stored choice is checked, because the rules may replace a choice that the
        // start date does not allow. Completion patterns skip this: their panel has nothing that
        // depends on the start date.
        ApplyStartDateRules(info.RecurrenceStartDate());
    }
    ShowCalendarRows();
    ShowPatternPanel();
}

QRadioButton* TRecurrenceSettingFrame::CheckedPattern() const
{
    for (QRadioButton* button : {rbDaily, rbWeekly, rbMonthly, rbAnnually, rbRegular, rbOnCompletionTime})
        if (button->isChecked())
            return button;
    return nullptr;
}

// Null when no pattern button is checked; ShowPatternPanel then hides all panels, as none of them
// equals null.
QWidget* TRecurrenceSettingFrame::PanelOf(QRadioButton* APatternButton) const
{
    if (APatternButton == rbDaily)
        return pnlDaily;
    if (APatternButton == rbWeekly)
        return pnlWeekly;
    if (APatternButton == rbMonthly)
        return pnlMonthly;
    if (APatternButton == rbAnnually)
        return pnlAnnually;
    if (APatternButton == rbRegular)
        return pnlRegular;
    if (APatternButton == rbOnCompletionTime)
        return pnlOnCompletionTime;
    return nullptr;
}

void TRecurrenceSettingFrame::ShowPatternPanel()
{
    QWidget* shown = PanelOf(CheckedPattern());
    for (QWidget* panel : {pnlDaily, pnlWeekly, pnlMonthly, pnlAnnually, pnlRegular, pnlOnCompletionTime})
        panel->setVisible(panel == shown);
}

void TRecurrenceSettingFrame::UpdateRangeEnabling()
{
    edtEndByTimes->setEnabled(rbEndByTimes->isChecked());
    // The button can be checked and yet disabled, as after a switch to the completion pattern, so
    // both states are asked.
    edtEndDate->setEnabled(rbEndByDate->isChecked() && rbEndByDate->isEnabled());
}

// Shows dates, count and range type of the working copy. Callers read the controls first, because
// text not yet taken into the working copy is overwritten here.
void TRecurrenceSettingFrame::ShowRange()
{
    TOnChangedEventsSuspension suspension(FOnChangedEventManager);
    const TRecurrenceInfo& info = *FRecurrenceInfo;
    edtStartDate->SetDate(info.RecurrenceStartDate());
    const bool onCompletion = OnCompletionFlag();
    // How long a completion series runs depends on when its tasks get done, so ending by date is
    // not offered for it. A stored end date is shown as "No end date"; the working copy takes that
    // over at the next ReadControls.
    rbEndByDate->setEnabled(!onCompletion);
    TRecurrenceRangeType rangeType = info.RecurrenceRangeType();
    if (onCompletion && rangeType == rrtEndByDate)
        rangeType = rrtNoEndDate;
    (rangeType == rrtEndByTimes  ? rbEndByTimes
     : rangeType == rrtEndByDate ? rbEndByDate
                                 : rbNoEndDate)
        ->setChecked(true);
    edtEndByTimes->setText(QString::number(info.RecurrenceTimes()));
    edtEndDate->SetDate(info.RecurrenceEndDate());
    const TCalendar* byCalendar = info.RecurrenceByCalendar();
    const int calendarID = byCalendar ? byCalendar->Key() : GregorianID();
    // Both edits follow the calendar the pattern recurs by, and ReadDate later asks the edit for
    // this ID to read its text.
    edtStartDate->SetCalendarID(calendarID);
    edtEndDate->SetCalendarID(calendarID);
    UpdateRangeEnabling();
}

// Limits both date edits to what the calendar can calculate. It must run again after a change of
// pattern or festival, since either can change the limits. Without an arithmetic the old limits
// stay.
void TRecurrenceSettingFrame::SetDateRanges()
{
    const TRecurrenceInfo& info = *FRecurrenceInfo;
    const TCalendarArithmetic* arithmetic = info.RecurrenceByCalendarArithmetic();
    if (!arithmetic)
        return;
    TDateTime minDate = arithmetic->SupportsMinDate();
    TDateTime maxDate = arithmetic->SupportsMaxDate();
    // A festival may be defined for a shorter span than its calendar. Its first and last dates
    // come as year, month and day of the festival's calendar and are converted to Gregorian dates
    // for the edits. A negative identifier means that no festival is set.
    if (rbRegular->isChecked() && info.FestivalIdentifier() >= 0) {
        if (const TCalendarArithmetic* festivalCalendar = info.CalendarArithmetic()) {
            int y = 0, m = 0, d = 0;
            festivalCalendar->FestivalSupportsMinDate(info.FestivalIdentifier(), y, m, d);
            minDate = festivalCalendar->ToGregorian(y, m, d);
            festivalCalendar->FestivalSupportsMaxDate(info.FestivalIdentifier(), y, m, d);
            maxDate = festivalCalendar->ToGregorian(y, m, d);
        }
    }
    for (TqxDateEdit* edit : {edtStartDate, edtEndDate}) {
        edit->SetMinDate(minDate);
        edit->SetMaxDate(maxDate);
    }
}

// Start-date rules -----------------------------------------------------------------------------------------------

void TRecurrenceSettingFrame::ApplyStartDateRules(TDateTime AStartDate)
{
    TOnChangedEventsSuspension suspension(FOnChangedEventManager);
    const TRecurrenceInfo& info = *FRecurrenceInfo;
    const TDaysOfWeek workdays = info.Workdays();
    const TDaysOfWeek workends = Complement(workdays);
    if (rbDaily->isChecked()) {
        rbEveryWorkday->setVisible(!workdays.IsEmpty());
        rbEveryWorkend->setVisible(!workends.IsEmpty());
        // With "Every weekday" checked and the start date set to a Saturday that is not a workday,
        // the choice falls back to "Every" day.
        if ((rbEveryWorkday->isChecked() && !TCalendarUtils::IsWorkday(AStartDate, workdays)) ||
            (rbEveryWorkend->isChecked() && !TCalendarUtils::IsWorkend(AStartDate, workends)))
            rbEveryDay->setChecked(true);
    } else if (rbWeekly->isChecked()) {
        const int weekday = DayOfTheWeek(AStartDate);
        const bool carried = std::any_of(cbWeekdays.begin(), cbWeekdays.end(), [weekday](const QCheckBox* ACheck) {
            return ACheck->isChecked() && ACheck->property(TagProperty).toInt() == weekday;
        });
        // If the start date's weekday is not among the checked ones, it replaces them all: Monday
        // and Wednesday checked and a start date on a Friday leave only Friday checked.
        if (!carried)
            for (QCheckBox* check : cbWeekdays)
                check->setChecked(check->property(TagProperty).toInt() == weekday);
    } else if (rbMonthly->isChecked()) {
        ApplyMonthlyAnnuallyRule(rbMonthlyPatterns, true, AStartDate);
    } else if (rbAnnually->isChecked()) {
        ApplyMonthlyAnnuallyRule(rbAnnuallyPatterns, false, AStartDate);
    } else if (rbRegular->isChecked()) {
        ShowFestivalCaptions();
    }
}

void TRecurrenceSettingFrame::ApplyMonthlyAnnuallyRule(const QList<QRadioButton*>& AButtons, bool AMonthly,
                                                       TDateTime AStartDate)
{
    // The positions in both enumerations are the same: one day, last day, workday pair, weekend pair, weekday pair.
    const TRecurrenceInfo& info = *FRecurrenceInfo;
    const TDaysOfWeek workdays = info.Workdays();
    const TDaysOfWeek workends = Complement(workdays);
    // The workday pair is offered only for a start date on a workday, the weekend pair only for
    // one on a weekend day.
    const bool workdayPair = !workdays.IsEmpty() && TCalendarUtils::IsWorkday(AStartDate, workdays);
    const bool workendPair = !workends.IsEmpty() && TCalendarUtils::IsWorkend(AStartDate, workends);
    // The monthly constants serve as positions in the yearly list as well, which works only while
    // both enumerations keep the same order.
    AButtons[rmpOneWorkday]->setVisible(workdayPair);
    AButtons[rmpLastOneWorkday]->setVisible(workdayPair);
    AButtons[rmpOneWorkend]->setVisible(workendPair);
    AButtons[rmpLastOneWorkend]->setVisible(workendPair);
    const TCalendarArithmetic* arithmetic = info.RecurrenceByCalendarArithmetic();
    // The captions describe the start date, so they are written again at each change of it, for
    // the hidden buttons too.
    for (int i = 0; i < AButtons.size(); ++i)
        AButtons[i]->setText(
            AMonthly ? info.GetDescriptionOfMonthlyPattern(TRecurrenceMonthlyPattern(i), AStartDate, false)
                     : info.GetDescriptionOfAnnuallyPattern(TRecurrenceAnnuallyPattern(i), AStartDate, false));
    // Asked after the visibility is set above. isHidden is used because isVisible is also false
    // for every button while the panel or the page itself is not on screen, which would reset a
    // valid choice.
    const bool hiddenChecked = std::any_of(AButtons.begin(), AButtons.end(), [](const QRadioButton* AButton) {
        return AButton->isChecked() && AButton->isHidden();
    });
    // "Last week" fits only a date that is the last of its weekday in the month. In a month of 31
    // days, the 25th is such a date and the 24th is not, as the 31st has the same weekday.
    const bool lastWeekWrong = AButtons[rmpLastWeek]->isChecked() &&
                               !TDateHelper::GetIsLastWeekdayOfMonth(arithmetic, DayOfTheWeek(AStartDate), AStartDate);
    // The plain day pattern is the fallback because its button is not hidden by any of the rules
    // above.
    if (hiddenChecked || lastWeekWrong)
        AButtons[rmpOneDay]->setChecked(true);
}

// Writes the text before the festival from the signed distance in days: -3 gives the "before" text
// with 3, and 3 gives the "after" text with 3. At 0 the text is empty and the label before the
// festival is hidden.
void TRecurrenceSettingFrame::ShowFestivalCaptions()
{
    const int days = TRecurrenceInfo::GetDaysBetweenRecurrenceStartDateAndFestivalDate(FRecurrenceInfo.get());
    QString text;
    if (days < 0)
        text = TKdRSStore::Sole().Fmt(QStringLiteral("BeforeOneDayFmt"), {-days});
    else if (days > 0)
        text = TKdRSStore::Sole().Fmt(QStringLiteral("AfterOneDayFmt"), {days});
    lblFestival1->setText(TKdRSStore::Sole().Fmt(QStringLiteral("FestivalPrefixFmt"), {text}));
    lblFestival1->setVisible(!text.isEmpty());
    lblFestival2->setText(Text("FestivalPostfixFmt"));
}

// Reactions ------------------------------------------------------------------------------------------------------

void TRecurrenceSettingFrame::SetEndDateFromTimes()
{
    // Works on the pattern, start date and count already in the working copy, so ReadControls must
    // have run before. It changes only the working copy; ShowRange brings the date to the screen.
    TRecurrenceInfo& info = *FRecurrenceInfo;
    const int times = info.RecurrenceTimes();
    // A completion series has its own calculation, since its stored pattern is only the unit and
    // would give a fixed series if sent through the factory.
    if (OnCompletionFlag()) {
        info.SetRecurrenceEndDate(TRecurrenceOnCompletionTimePattern::GetRecurrenceEndDateAfterTimes(
            &info, info.RecurrenceStartDate(), times));
        return;
    }
    if (std::unique_ptr<TRecurrencePatternBase> pattern = TRecurrencePatternFactory::CreateRecurrencePattern(&info)) {
        const TDateTime endDate = pattern->GetRecurrenceEndDateAfterTimes(info.RecurrenceStartDate(), times);
        // Without a pattern object or a valid result the old end date stays in the working copy.
        if (!TDateUtils::InvalidDateTime(endDate))
            info.SetRecurrenceEndDate(DateOnly(endDate));
    }
}

void TRecurrenceSettingFrame::PatternClicked()
{
    {
        // The suspension spans the whole sequence. The new pattern is read with its defaults, the
        // end date is calculated for it, and only then is everything shown; showing earlier would
        // put the old pattern back.
        TOnChangedEventsSuspension suspension(FOnChangedEventManager);
        ShowPatternPanel();
        UpdateRangeEnabling();
        ReadControls(false);
        SetEndDateFromTimes();
        ShowPattern();
        ShowRange();
    }
    // Uses the pattern and calendar just taken over, so it has to follow ReadControls.
    SetDateRanges();
}

// Recalculates the end date from the count. It also serves a series without an end, whose disabled
// end date then shows where the count would end.
void TRecurrenceSettingFrame::EndByTimesChanged()
{
    TOnChangedEventsSuspension suspension(FOnChangedEventManager);
    ReadControls(false);
    SetEndDateFromTimes();
    ShowRange();
}

void TRecurrenceSettingFrame::RangeTypeClicked()
{
    // The boxes are enabled first. The rest is the same for all three range types: read the
    // controls, calculate the end date from the count and show the range.
    UpdateRangeEnabling();
    EndByTimesChanged();
}

void TRecurrenceSettingFrame::StartDateChanged()
{
    TOnChangedEventsSuspension suspension(FOnChangedEventManager);
    const TDateTime startDate = ReadDate(edtStartDate, false);
    // The end date is pulled up to a later start date before anything else. Otherwise, with "End
    // by" the 10th and a new start on the 20th, EndDateChanged would move the start back to the
    // 10th.
    if (!edtEndDate->DateIsNull() && TDateUtils::CompareDateTime(DateOnly(edtEndDate->Date()), startDate) < 0)
        edtEndDate->SetDate(startDate);
    // Stored before the rules run, because ShowFestivalCaptions measures the days from the working
    // copy's start date.
    FRecurrenceInfo->SetRecurrenceStartDate(startDate);
    ApplyStartDateRules(startDate);
    UpdateRangeEnd();
}

// Recalculates the count from the end date, the reverse of EndByTimesChanged.
void TRecurrenceSettingFrame::EndDateChanged()
{
    TOnChangedEventsSuspension suspension(FOnChangedEventManager);
    const TDateTime endDate = ReadDate(edtEndDate, false);
    // An end date before the start moves the start back to it, so the range covers at least one
    // day. The rules must then be applied to the new start date as well.
    if (TDateUtils::CompareDateTime(ReadDate(edtStartDate, false), endDate) > 0) {
        edtStartDate->SetDate(endDate);
        ApplyStartDateRules(endDate);
    }
    // Read only after the start date is settled, so the count below is taken between the final
    // dates.
    ReadControls(false);
    TRecurrenceInfo& info = *FRecurrenceInfo;
    int times = 0;
    if (std::unique_ptr<TRecurrencePatternBase> pattern = TRecurrencePatternFactory::CreateRecurrencePattern(&info))
        times = pattern->GetRecurrenceTimesBetweenDates(info.RecurrenceStartDate(), info.RecurrenceEndDate());
    // Zero occurrences, or no pattern object, would leave a count that is of no use to a later
    // switch to "End after", so 10 takes its place.
    info.SetRecurrenceTimes(times > 0 ? times : 10);
    ShowRange();
}

void TRecurrenceSettingFrame::UpdateRangeEnd()
{
    // The frequency boxes can report a change before a record is loaded, and there is then nothing
    // to calculate.
    if (!FRecurrenceInfo)
        return;
    // The value the user fixed is kept and the other one follows: an end date gives the count, and
    // in all other cases the count gives the end date.
    if (rbEndByDate->isChecked())
        EndDateChanged();
    else
        EndByTimesChanged();
}

// Moves the start date to a checked weekday when its own is not checked. With a start on Monday
// and only Wednesday and Friday checked, Wednesday is taken, the first checked box in the order
// shown. With no box checked the start date stays.
void TRecurrenceSettingFrame::WeekdayChanged()
{
    const int weekday = DayOfTheWeek(ReadDate(edtStartDate, false));
    const QCheckBox* firstChecked = nullptr;
    bool startCarried = false;
    for (const QCheckBox* check : cbWeekdays) {
        if (!check->isChecked())
            continue;
        if (!firstChecked)
            firstChecked = check;
        startCarried = startCarried || check->property(TagProperty).toInt() == weekday;
    }
    if (!startCarried && firstChecked) {
        // Suspended because StartDateChanged would apply the start-date rules while the user is
        // still choosing days. The range is updated once, below.
        TOnChangedEventsSuspension suspension(FOnChangedEventManager);
        const TDateTime moved =
            TCalendarUtils::GetSpecialDayOfWeek(firstChecked->property(TagProperty).toInt(),
                                                TOptions::Sole().FirstDayOfWeek(), ReadDate(edtStartDate, false));
        edtStartDate->SetDate(moved);
        FRecurrenceInfo->SetRecurrenceStartDate(DateOnly(moved));
    }
    UpdateRangeEnd();
}

void TRecurrenceSettingFrame::AdjustStartDateToPattern()
{
    if (!FRecurrenceInfo)
        return;
    // Takes the button just clicked into the working copy; the pattern object below is built from
    // it.
    ReadControls(false);
    const TRecurrenceInfo& info = *FRecurrenceInfo;
    TDateTime adjusted = TDateUtils::NullDateTime;
    if (OnCompletionFlag())
        adjusted =
            TRecurrenceOnCompletionTimePattern::GetAdjustedRecurrenceStartDate(&info, info.RecurrenceStartDate());
    else if (std::unique_ptr<TRecurrencePatternBase> pattern =
                 TRecurrencePatternFactory::CreateRecurrencePattern(&info))
        adjusted = pattern->GetAdjustedRecurrenceStartDate(info.RecurrenceStartDate());
    // No valid date, or one equal to the present start, needs no change, and the range is not
    // calculated again.
    if (TDateUtils::InvalidDateTime(adjusted) || TDateUtils::SameDate(adjusted, info.RecurrenceStartDate()))
        return;
    {
        // The suspension ends before the call below. StartDateChanged thus runs once, by this
        // call, and not a second time through the edit's signal.
        TOnChangedEventsSuspension suspension(FOnChangedEventManager);
        edtStartDate->SetDate(DateOnly(adjusted));
    }
    StartDateChanged();
}

void TRecurrenceSettingFrame::CalendarChanged(QComboBox* ACombo)
{
    {
        TOnChangedEventsSuspension suspension(FOnChangedEventManager);
        TRecurrenceInfo& info = *FRecurrenceInfo;
        if (ACombo == cbRegularCalendar) {
            // The festivals belong to the chosen calendar, so the list is filled anew and its
            // first entry selected. The old festival would have no meaning in the new calendar.
            FillFestivalCombo(ComboValue(cbRegularCalendar, GregorianID()), false);
            cbFestival->setCurrentIndex(cbFestival->count() > 0 ? 0 : -1);
            const QVariant festival = cbFestival->currentData(TqxImageComboBoxProperties::ValueRole);
            if (festival.isValid()) {
                const TFestivalInfo value = TEventTaskUtils::VarToFestivalInfo(festival.toLongLong());
                // Festival and calendar are set together from the packed value. If the calendar
                // has no festivals, the working copy keeps both as they were.
                info.SetFestivalIdentifier(value.FestivalIdentifier);
                info.SetCalendarID(value.CalendarID);
            }
        } else {
            info.SetCalendarID(ComboValue(ACombo, GregorianID()));
        }
        // Asked again after the change, since the calendar the pattern recurs by follows from the
        // values just set.
        const TCalendar* byCalendar = info.RecurrenceByCalendar();
        const int calendarID = byCalendar ? byCalendar->Key() : GregorianID();
        edtStartDate->SetCalendarID(calendarID);
        edtEndDate->SetCalendarID(calendarID);
    }
    TOnChangedEventsSuspension suspension(FOnChangedEventManager);
    // Puts the working copy's date into the edit again after its calendar has changed, so the same
    // day is kept. StartDateChanged then renews captions and range for the new calendar.
    edtStartDate->SetDate(FRecurrenceInfo->RecurrenceStartDate());
    StartDateChanged();
}

void TRecurrenceSettingFrame::FestivalChanged()
{
    const QVariant festival = cbFestival->currentData(TqxImageComboBoxProperties::ValueRole);
    if (!festival.isValid() || !FRecurrenceInfo)
        return;
    const TFestivalInfo value = TEventTaskUtils::VarToFestivalInfo(festival.toLongLong());
    FRecurrenceInfo->SetFestivalIdentifier(value.FestivalIdentifier);
    FRecurrenceInfo->SetCalendarID(value.CalendarID);
    // Another festival can have other first and last dates, so the limits are set before the
    // captions are renewed.
    SetDateRanges();
    ShowFestivalCaptions();
}

void TRecurrenceSettingFrame::BeginTimeChanged()
{
    // Only the begin is changed. The duration stays, so ShowAppointmentTime shows an end that has
    // moved along with the begin. Text that cannot be read gives 0, midnight.
    FRecurrenceInfo->SetBeginTime(
        TDateUtils::TimeOf(TEventTaskUtils::StrToTime(cbBeginTime->currentText(), false, {}, 0)));
    ShowAppointmentTime();
}

void TRecurrenceSettingFrame::EndTimeChanged()
{
    TRecurrenceInfo& info = *FRecurrenceInfo;
    // Text that cannot be read falls back to the present end, so the difference is zero and a
    // positive duration is kept.
    const TDateTime endTime = TDateUtils::TimeOf(
        TEventTaskUtils::StrToTime(cbEndTime->currentText(), false, {}, TRecurrenceInfo::GetEndTimeOfDay(&info)));
    const qint64 duration = std::max<qint64>(info.DurationMinutes(), 0);
    const qint64 difference = TDateUtils::MinutesBetween(endTime, TRecurrenceInfo::GetEndTimeOfDay(&info));
    qint64 minutes = duration + difference;
    // A result of zero or less is taken as an end on the next day and gets 1440 minutes, one day,
    // added: a duration of 60 with a difference of -90 gives -30 and then 1410.
    if (minutes <= 0)
        minutes += 1440;
    info.SetDurationMinutes(minutes);
    ShowAppointmentTime();
}

void TRecurrenceSettingFrame::DurationAmountChanged()
{
    FRecurrenceInfo->SetDurationMinutes(ReadDurationMinutes(false));
    // Shows the time again from the stored minutes, which also renews the end time and may show
    // the length in another unit.
    ShowAppointmentTime();
}

void TRecurrenceSettingFrame::DurationUnitChanged()
{
    {
        TOnChangedEventsSuspension suspension(FOnChangedEventManager);
        // The old number would mean something else in the new unit, so the unit's default amount
        // replaces it. The text is set under a suspension and then read once by
        // DurationAmountChanged.
        cbDurationTimeAmount->setEditText(QString::number(
            TEventTaskUtils::GetDefaultDurationTimeAmount(TTimeUnit(ComboValue(cbDurationTimeUnit, tuMinute)))));
    }
    DurationAmountChanged();
}

// The editor's calls ---------------------------------------------------------------------------------------------

void TRecurrenceSettingFrame::CheckData()
{
    // A frame that was not loaded has nothing to check and passes.
    if (!FRecurrenceInfo)
        return;
    try {
        // Every value is read with errors raised first; then the working copy checks the values
        // against one another.
        ReadControls(true);
        FRecurrenceInfo->CheckData();
    } catch (const EAbort&) {
        // EAbort stops without a message and is passed on as it is. This handler stands first so
        // that the general one does not show a message for it.
        throw;
    } catch (const Exception& e) {
        TMsgBoxUtils::ShowInfo(e.Message(), this);
        // The message has been shown, so the caller gets an EAbort, which stops its saving without
        // a second message.
        throw EAbort();
    }
}

// Returns true only if something was written. The errors are not raised here, so the editor calls
// CheckData first if bad input is to stop the saving.
bool TRecurrenceSettingFrame::SaveData(IWritableRecurrenceInfo* ARecurrenceInfo,
                                       IWritableTaskRecurrenceInfo* ATaskRecurrenceInfo)
{
    if (!FRecurrenceInfo)
        return false;
    // Also moves the start date for choices that have no handler of their own, so the stored
    // series begins on a day of its pattern.
    AdjustStartDateToPattern();
    ReadControls(false);
    // A count typed and saved without leaving its box (Save and Close from the tool bar) has not moved the end
    // date yet; the stored end date must be the count's, or the series shows more occurrences than it has.
    if (FRecurrenceInfo->RecurrenceRangeType() == rrtEndByTimes)
        SetEndDateFromTimes();
    bool changed = false;
    // The target is written only when it differs, so an unchanged series does not mark the record
    // as changed.
    if (!TRecurrenceInfo::SameRecurrenceInfo(FRecurrenceInfo.get(), ARecurrenceInfo)) {
        TRecurrenceInfo::CopyRecurrenceInfo(FRecurrenceInfo.get(), ARecurrenceInfo);
        changed = true;
    }
    // The task's own part is compared and copied separately. For an event TaskInfo is null and
    // this step is skipped, as it is when no task target is given.
    if (const TTaskRecurrenceInfo* task = TaskInfo();
        task && ATaskRecurrenceInfo && !TTaskRecurrenceInfo::SameTaskRecurrenceInfo(task, ATaskRecurrenceInfo)) {
        TTaskRecurrenceInfo::CopyTaskRecurrenceInfo(task, ATaskRecurrenceInfo);
        changed = true;
    }
    return changed;
}

// Describes the working copy as the reactions left it, without reading the controls first; empty
// before a record is loaded.
QString TRecurrenceSettingFrame::GetDescriptionOfRecurrenceInfo()
{
    return FRecurrenceInfo ? FRecurrenceInfo->GetDescriptionOfRecurrenceInfo() : QString();
}

// Returns the working copy itself after taking in the controls, so a record must be loaded. The
// reference is valid until the next LoadData replaces the object.
const TRecurrenceInfo& TRecurrenceSettingFrame::RecurrenceInfo()
{
    ReadControls(false);
    return *FRecurrenceInfo;
}

bool TRecurrenceSettingFrame::Modified()
{
    if (!FRecurrenceInfo)
        return false;
    // Text still being typed is read too, so an edit counts as a change before its box is left.
    // Bad text is compared by its default value.
    ReadControls(false);
    return !FRecurrenceInfo->Equals(FRecurrenceInfoMemento.get());
}

void TRecurrenceSettingFrame::SetModified(bool AValue)
{
    // Only false has an effect: the present state becomes the new reference. True is ignored,
    // since being modified is a result of the comparison and cannot be set.
    if (AValue || !FRecurrenceInfo)
        return;
    ReadControls(false);
    if (IsTask())
        FRecurrenceInfoMemento = std::make_unique<TTaskRecurrenceInfo>(FRecurrenceInfo.get(), TaskInfo());
    else
        FRecurrenceInfoMemento = std::make_unique<TRecurrenceInfo>(FRecurrenceInfo.get());
}

void TRecurrenceSettingFrame::AppLanguageChanged()
{
    TOnChangedEventsSuspension suspension(FOnChangedEventManager);
    for (QComboBox* combo : {cbDurationTimeUnit, cbOnCompletionTimePattern}) {
        // Filling the list again loses the selection. The index can be put back because the same
        // units are filled in again and only their texts change.
        const int index = combo->currentIndex();
        if (combo == cbDurationTimeUnit)
            TEventTaskUtils::FillSelectionTimeUnitList(*combo->findChild<TqxImageComboBoxProperties*>());
        else
            TEventTaskUtils::FillRecurrenceOnCompletionTimeUnitList(*combo->findChild<TqxImageComboBoxProperties*>());
        combo->setCurrentIndex(index);
    }
    // Weekday names and sub-pattern captions are generated: shown again from the controls as they stand.
    if (FRecurrenceInfo && !edtStartDate->DateIsNull()) {
        // Reading first keeps what the user has entered; ShowPattern alone would bring back the
        // last state of the working copy. An empty start date skips this step, as the captions are
        // generated from that date.
        ReadControls(false);
        ShowPattern();
    }
}
