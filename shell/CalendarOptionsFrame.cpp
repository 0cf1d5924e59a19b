/*
 * Edits the calendar settings on one options page and writes back only what the user changed.
 * Initialize fills the controls from TOptions, the current file's options and the calendar list,
 * then keeps a snapshot of the control values in FLoaded. SaveData takes a second snapshot,
 * compares it field by field with the first and stores the differences, so Initialize must run
 * before it; otherwise the comparison is made against the defaults of TValues. UpdateControls and
 * TimeUnitChosen keep dependent controls in step while the user edits.
 */
#include "CalendarOptionsFrame.h"

#include "CalendarMgr.h"
#include "EventTaskUtils.h"
#include "GeneralFileOptions.h"
#include "KdCalendarUtils.h"
#include "KdRSStore.h"
#include "KdUtils.h"
#include "Options.h"
#include "qxCalendarUtils.h"
#include "qxDateUtils.h"
#include "qxForms.h"
#include "qxImagePicker.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int DayRole = Qt::UserRole;
// Choices in minutes, longest first. The order matters to Initialize, which falls back to the
// first entry for a scale that is not listed: a stored 20 shows as 60.
const int TimeScales[] = {60, 30, 15, 10, 6, 5};

// The list only offers suggestions: any text can be typed, and NoInsert keeps typed text from
// joining the list. Readers must use the text, not the index, and expect that it may be no valid
// time.
QComboBox* TimeCombo(QWidget* AParent)
{
    auto* combo = new QComboBox(AParent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    TStringList times;
    TEventTaskUtils::FillSelectionTimeList(times);
    combo->addItems(times.ToStringList());
    return combo;
}

}  // namespace

// Members are built in the order the header declares them, whatever the order here. The two time
// combos take gbWorkTime as parent, so its declaration must stay ahead of theirs.
TCalendarOptionsFrame::TCalendarOptionsFrame(QWidget* AOwner)
    : TOptionsBaseFrame(AOwner),
      lblFirstDayOfWeek(Named(new QLabel(QStringLiteral("&First day of week:"), this), "lblFirstDayOfWeek")),
      cbFirstDayOfWeek(Named(new QComboBox(this), "cbFirstDayOfWeek")),
      lblFirstWeekOfYear(Named(new QLabel(QStringLiteral("First &week of year:"), this), "lblFirstWeekOfYear")),
      cbFirstWeekOfYear(Named(new QComboBox(this), "cbFirstWeekOfYear")),
      glWorkdays(Heading(QStringLiteral("Calendar Work Week"), "glWorkdays")),
      clbWorkdays(Named(new QListWidget(this), "clbWorkdays")),
      gbWorkTime(Named(new QGroupBox(QStringLiteral("Work &Time"), this), "gbWorkTime")),
      cbWorkStart(Named(TimeCombo(gbWorkTime), "cbWorkStart")),
      cbWorkFinish(Named(TimeCombo(gbWorkTime), "cbWorkFinish")),
      glDayCalendar(Heading(QStringLiteral("Day Calendar"), "glDayCalendar")),
      cbTimeScale(Named(new QComboBox(this), "cbTimeScale")),
      cbDefaultReminder(Named(new QCheckBox(QStringLiteral("Default &reminder:"), this), "cbDefaultReminder")),
      cbDefaultRemindBeforeTimeAmount(Named(new QComboBox(this), "cbDefaultRemindBeforeTimeAmount")),
      cbDefaultRemindBeforeTimeUnit(Named(new QComboBox(this), "cbDefaultRemindBeforeTimeUnit")),
      glAdvanced(Heading(QStringLiteral("Advanced"), "glAdvanced")),
      cbUseSpareCalendar(
          Named(new QCheckBox(QStringLiteral("E&nable alternate calendar:"), this), "cbUseSpareCalendar")),
      cbCalendarList(Named(new QComboBox(this), "cbCalendarList")),
      lblCalendarShowOption(
          Named(new QLabel(QStringLiteral("S&how alternate calendar mode:"), this), "lblCalendarShowOption")),
      cbCalendarShowOption(Named(new QComboBox(this), "cbCalendarShowOption"))
{
    setObjectName(QStringLiteral("CalendarOptionsFrame"));
    lblFirstDayOfWeek->setBuddy(cbFirstDayOfWeek);
    lblFirstWeekOfYear->setBuddy(cbFirstWeekOfYear);
    lblCalendarShowOption->setBuddy(cbCalendarShowOption);
    AddValueItems(cbFirstDayOfWeek, [](TStrings& AItems) { TCalendarUtils::FillWeekdayList(AItems, 7); });
    AddValueItems(cbFirstWeekOfYear, [](TStrings& AItems) { TKdCalendarUtils::FillFirstWeekOfYearList(AItems); });
    // Sunday first, each day with its ISO number.
    for (int i = 0; i < cbFirstDayOfWeek->count(); ++i) {
        // The rows copy text and day number from the first-day combo, so that combo must be filled
        // before this loop. Passing clbWorkdays to the constructor already appends the row.
        auto* item = new QListWidgetItem(cbFirstDayOfWeek->itemText(i), clbWorkdays);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setData(DayRole, cbFirstDayOfWeek->itemData(i));
    }
    // Caps the list at its seven rows plus the frame: rows of 18 pixels and a frame of 1 give 18 *
    // 7 + 4 * 1 = 130. It must follow the loop, as an empty list reports -1 as row height.
    clbWorkdays->setMaximumHeight(clbWorkdays->sizeHintForRow(0) * 7 + 4 * clbWorkdays->frameWidth());
    for (int scale : TimeScales)
        cbTimeScale->addItem(QString::number(scale), scale);
    cbDefaultRemindBeforeTimeAmount->setEditable(true);
    cbDefaultRemindBeforeTimeAmount->setInsertPolicy(QComboBox::NoInsert);
    TEventTaskUtils::FillSelectionTimeUnitList(*new TqxImageComboBoxProperties(cbDefaultRemindBeforeTimeUnit));
    // The position of an entry is its TShowLunarOption value: Initialize and SaveData cast between
    // index and enum, so reordering these texts changes what a stored value means.
    cbCalendarShowOption->addItems({QStringLiteral("Only Show Lunar"), QStringLiteral("Only Show Zodiac"),
                                    QStringLiteral("Show Lunar and Zodiac")});

    auto* week = new QFormLayout;
    week->addRow(lblFirstDayOfWeek, cbFirstDayOfWeek);
    week->addRow(lblFirstWeekOfYear, cbFirstWeekOfYear);
    auto* workTime = new QFormLayout(gbWorkTime);
    workTime->addRow(QStringLiteral("&Start time:"), cbWorkStart);
    workTime->addRow(QStringLiteral("&End time:"), cbWorkFinish);
    auto* workWeek = new QHBoxLayout;
    workWeek->addWidget(clbWorkdays, 1);
    workWeek->addWidget(gbWorkTime, 1, Qt::AlignTop);
    auto* scale = new QHBoxLayout;
    auto* scaleLabel = Named(new QLabel(QStringLiteral("Time s&cale:"), this), "lblTimeScale");
    scaleLabel->setBuddy(cbTimeScale);
    scale->addWidget(scaleLabel);
    scale->addWidget(cbTimeScale);
    scale->addWidget(Named(new QLabel(QStringLiteral("minutes"), this), "lblTimeScaleUnit"));
    scale->addSpacing(16);
    scale->addWidget(cbDefaultReminder);
    scale->addWidget(cbDefaultRemindBeforeTimeAmount);
    scale->addWidget(cbDefaultRemindBeforeTimeUnit);
    scale->addStretch(1);
    auto* spare = new QGridLayout;
    spare->addWidget(cbUseSpareCalendar, 0, 0);
    spare->addWidget(cbCalendarList, 0, 1);
    spare->addWidget(lblCalendarShowOption, 1, 0);
    spare->addWidget(cbCalendarShowOption, 1, 1);
    spare->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(week);
    layout->addWidget(glWorkdays);
    layout->addLayout(workWeek);
    layout->addWidget(glDayCalendar);
    layout->addLayout(scale);
    layout->addWidget(glAdvanced);
    layout->addLayout(spare);
    layout->addStretch(1);

    connect(cbDefaultReminder, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(cbUseSpareCalendar, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    // The activated signal comes from a user's choice only, not from setCurrentIndex. With
    // currentIndexChanged, loading the stored unit in Initialize could run TimeUnitChosen as well.
    connect(cbDefaultRemindBeforeTimeUnit, &QComboBox::activated, this,
            [this] { Application::Guarded([this] { TimeUnitChosen(); }); });
}

QString TCalendarOptionsFrame::GetTitle() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("OptionsSubTypeName_Calendar"));
}

// Can run again on the same page: the lists that depend on stored data are cleared before they are
// filled.
void TCalendarOptionsFrame::Initialize()
{
    const TOptions& options = TOptions::Sole();
    cbFirstDayOfWeek->setCurrentIndex(cbFirstDayOfWeek->findData(options.FirstDayOfWeek()));
    cbFirstWeekOfYear->setCurrentIndex(std::max(0, cbFirstWeekOfYear->findData(int(options.FirstWeekOfYear()))));
    const TDaysOfWeek workdays = options.Workdays();
    for (int i = 0; i < clbWorkdays->count(); ++i) {
        QListWidgetItem* item = clbWorkdays->item(i);
        item->setCheckState(workdays.Contains(item->data(DayRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
    cbWorkStart->setEditText(TDateUtils::FormatShortTime(options.WorkStart()));
    cbWorkFinish->setEditText(TDateUtils::FormatShortTime(options.WorkFinish()));
    const TGeneralFileOptions* fileOptions = TGeneralFileOptions::Current();
    const int timeScale = fileOptions ? fileOptions->DayViewTimeScale() : 30;
    cbTimeScale->setCurrentIndex(std::max(0, cbTimeScale->findData(timeScale)));

    cbDefaultReminder->setChecked(options.DefaultRemindEvent());
    TTimeUnit unit = tuMinute;
    qint64 amount = 0;
    // Splits the stored minutes into a unit and an amount. The unit is needed first because the
    // suggested amounts depend on it.
    TEventTaskUtils::ExtractDurationMinutes(options.DefaultRemindEventBeforeMinutes(), unit, amount);
    cbDefaultRemindBeforeTimeUnit->setCurrentIndex(
        std::max(0, cbDefaultRemindBeforeTimeUnit->findData(int(unit), TqxImageComboBoxProperties::ValueRole)));
    TStringList amounts;
    TEventTaskUtils::FillSelectionTimeAmountList(amounts, unit, true);
    cbDefaultRemindBeforeTimeAmount->clear();
    cbDefaultRemindBeforeTimeAmount->addItems(amounts.ToStringList());
    // Must come last: filling an empty editable combo selects its first entry and puts that text
    // in the edit field.
    cbDefaultRemindBeforeTimeAmount->setEditText(QString::number(amount));

    const bool allCalendars = options.AllowUseAllCalendars();
    for (QWidget* control : std::initializer_list<QWidget*>{glAdvanced, cbUseSpareCalendar, cbCalendarList,
                                                            lblCalendarShowOption, cbCalendarShowOption})
        control->setVisible(allCalendars);
    cbCalendarList->clear();
    if (const TCalendarMgr* calendars = TCalendarMgr::Sole(false)) {
        TStringList items;
        TEventTaskUtils::FillCalendarList(items, false);
        // Each text carries a calendar ID as its object. An ID that finds no calendar is left out,
        // and the GUID text becomes the entry's key because the options take the choice by GUID.
        for (int i = 0; i < items.Count(); ++i)
            if (const TCalendar* calendar = calendars->ItemByCalendarID(TStringsUtils::GetObject(items, i)))
                cbCalendarList->addItem(items.Get(i), TqxUtils::GUIDToString(calendar->CalendarGUID()));
    }
    const TCalendar* spare = options.SpareCalendar();
    // -1 stands for two cases: no alternate calendar set, or one that the list does not offer.
    // Either way the box is unticked and the first calendar, if there is one, is preselected for
    // when the user ticks it.
    const int spareIndex = spare ? cbCalendarList->findData(TqxUtils::GUIDToString(spare->CalendarGUID())) : -1;
    cbUseSpareCalendar->setChecked(spareIndex >= 0);
    cbCalendarList->setCurrentIndex(spareIndex >= 0 ? spareIndex : (cbCalendarList->count() > 0 ? 0 : -1));
    cbCalendarShowOption->setCurrentIndex(int(options.ShowLunarOption()));
    // Called outright since toggled fires only when a box really changes, which loading may not
    // cause.
    UpdateControls();
    // Taken from the controls rather than the options, so that a fallback shown above counts as
    // unchanged. A stored scale of 20 shown as 60 is not overwritten unless the user picks another
    // entry.
    FLoaded = ControlValues();
}

void TCalendarOptionsFrame::UpdateControls()
{
    cbDefaultRemindBeforeTimeAmount->setEnabled(cbDefaultReminder->isChecked());
    cbDefaultRemindBeforeTimeUnit->setEnabled(cbDefaultReminder->isChecked());
    const bool hasCalendars = cbCalendarList->count() > 0;
    cbUseSpareCalendar->setEnabled(hasCalendars);
    const bool spare = hasCalendars && cbUseSpareCalendar->isChecked();
    cbCalendarList->setEnabled(spare);
    lblCalendarShowOption->setEnabled(spare);
    cbCalendarShowOption->setEnabled(spare);
}

// Rebuilds the suggestions for the new unit and sets that unit's default amount, so a typed amount
// is lost when a unit is chosen.
void TCalendarOptionsFrame::TimeUnitChosen()
{
    const auto unit =
        TTimeUnit(cbDefaultRemindBeforeTimeUnit->currentData(TqxImageComboBoxProperties::ValueRole).toInt());
    TStringList amounts;
    TEventTaskUtils::FillSelectionTimeAmountList(amounts, unit, true);
    cbDefaultRemindBeforeTimeAmount->clear();
    cbDefaultRemindBeforeTimeAmount->addItems(amounts.ToStringList());
    cbDefaultRemindBeforeTimeAmount->setEditText(
        QString::number(TEventTaskUtils::GetDefaultRemindBeforeTimeAmount(unit)));
}

// Serves both snapshots, so the two pass through the same conversions and compare like with like.
// It changes no control and reports no errors.
TCalendarOptionsFrame::TValues TCalendarOptionsFrame::ControlValues() const
{
    TValues values;
    values.FirstDayOfWeek = cbFirstDayOfWeek->currentData().toInt();
    values.FirstWeekOfYear = cbFirstWeekOfYear->currentData().toInt();
    TDaysOfWeek workdays;
    for (int i = 0; i < clbWorkdays->count(); ++i)
        if (clbWorkdays->item(i)->checkState() == Qt::Checked)
            workdays.Include(clbWorkdays->item(i)->data(DayRole).toInt());
    values.Workdays = workdays.ToByte();
    // Kept as typed, not parsed: changing "09:00" to "9:00" counts as a change although the time
    // is equal.
    values.WorkStart = cbWorkStart->currentText();
    values.WorkFinish = cbWorkFinish->currentText();
    values.TimeScale = cbTimeScale->currentData().toInt();
    values.DefaultReminder = cbDefaultReminder->isChecked();
    bool ok = false;
    // Blanks around the number are dropped, so " 15 " reads as 15. Text such as "abc" or a number
    // too large for 64 bits leaves ok false.
    const qint64 amount = cbDefaultRemindBeforeTimeAmount->currentText().trimmed().toLongLong(&ok);
    const auto unit =
        TTimeUnit(cbDefaultRemindBeforeTimeUnit->currentData(TqxImageComboBoxProperties::ValueRole).toInt());
    // An amount that is no number, or a negative one, saves as no lead time.
    values.RemindBeforeMinutes = ok && amount >= 0 ? TEventTaskUtils::GetDurationMinutes(unit, amount) : 0;
    // Left empty when the box is unticked or nothing is chosen, which SaveData takes as no
    // alternate calendar.
    if (cbUseSpareCalendar->isChecked() && cbCalendarList->currentIndex() >= 0)
        values.SpareCalendar = cbCalendarList->currentData().toString();
    values.ShowLunarOption = cbCalendarShowOption->currentIndex();
    return values;
}

void TCalendarOptionsFrame::CheckData(const TShowOptionsFrameProc& AShowOptionsFrameProc)
{
    const auto timeOf = [&](QComboBox* ACombo) {
        return TEventTaskUtils::StrToTime(
            ACombo->currentText(), true,
            [&] { CheckFailed(AShowOptionsFrameProc, TKdRSStore::Sole().Get(QStringLiteral("InvalidTime")), ACombo); },
            0);
    };
    const TDateTime start = timeOf(cbWorkStart);
    const TDateTime finish = timeOf(cbWorkFinish);
    // Equal times are refused too, as 09:00 to 09:00 compares as 0. Work time cannot run past
    // midnight: 22:00 to 06:00 gives a negative result.
    if (TDateUtils::CompareDateTime(finish, start) <= 0)
        CheckFailed(AShowOptionsFrameProc, TKdRSStore::Sole().Get(QStringLiteral("WorkStartCannotLaterThanWorkFinish")),
                    cbWorkStart);
}

TOptionsKinds TCalendarOptionsFrame::SaveData()
{
    TOptions& options = TOptions::Sole();
    const TValues values = ControlValues();
    // Set by the fields whose change must be answered with okCalendar; the two reminder fields
    // leave it alone.
    bool changed = false;
    if (values.FirstDayOfWeek != FLoaded.FirstDayOfWeek) {
        options.SetFirstDayOfWeek(values.FirstDayOfWeek);
        TKdUtils::ApplyFirstDayOfWeek(values.FirstDayOfWeek);
        changed = true;
    }
    if (values.FirstWeekOfYear != FLoaded.FirstWeekOfYear) {
        options.SetFirstWeekOfYear(TFirstWeekOfYear(values.FirstWeekOfYear));
        changed = true;
    }
    if (values.Workdays != FLoaded.Workdays) {
        options.SetWorkdays(TDaysOfWeek::FromByte(values.Workdays));
        changed = true;
    }
    // The times were checked before the save; a page the dialog does not check keeps the stored ones.
    if (values.WorkStart != FLoaded.WorkStart || values.WorkFinish != FLoaded.WorkFinish) {
        // An empty callback keeps a failed read silent, so the last argument decides the result.
        // Both times are written even if only one was changed.
        const auto keep = [] {};
        options.SetWorkStart(TEventTaskUtils::StrToTime(values.WorkStart, false, keep, options.WorkStart()));
        options.SetWorkFinish(TEventTaskUtils::StrToTime(values.WorkFinish, false, keep, options.WorkFinish()));
        changed = true;
    }
    if (values.TimeScale != FLoaded.TimeScale) {
        // Reaches the data file with the per-file options' save later in the same pass.
        if (TGeneralFileOptions* fileOptions = TGeneralFileOptions::Current())
            fileOptions->SetDayViewTimeScale(values.TimeScale);
        changed = true;
    }
    if (values.DefaultReminder != FLoaded.DefaultReminder)
        options.SetDefaultRemindEvent(values.DefaultReminder);
    // The lead time is compared apart from the tick, so an amount edited before unticking is still
    // stored.
    if (values.RemindBeforeMinutes != FLoaded.RemindBeforeMinutes)
        options.SetDefaultRemindEventBeforeMinutes(values.RemindBeforeMinutes);
    if (values.SpareCalendar != FLoaded.SpareCalendar) {
        if (values.SpareCalendar.isEmpty())
            options.SetHasSpareCalendar(false);
        else
            options.SetSpareCalendarGUID(QUuid::fromString(values.SpareCalendar));
        changed = true;
    }
    if (values.ShowLunarOption != FLoaded.ShowLunarOption) {
        options.SetShowLunarOption(TShowLunarOption(values.ShowLunarOption));
        changed = true;
    }
    // The saved values become the new baseline, so a second save without further edits writes
    // nothing and answers an empty set.
    FLoaded = values;
    return changed ? TOptionsKinds{okCalendar} : TOptionsKinds{};
}
