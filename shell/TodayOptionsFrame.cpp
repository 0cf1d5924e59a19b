/*
 * Carries four settings between the open file's options and the controls. Initialize fills the
 * controls and then takes a snapshot of them; SaveData reads the controls again, writes all four
 * values, saves the file options and compares with the snapshot only to tell whether something
 * changed. Both cope with no file being open: the first shows the defaults, the second saves
 * nothing.
 */
#include "TodayOptionsFrame.h"

#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "KdRSStore.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TTodayOptionsFrame::TTodayOptionsFrame(QWidget* AOwner)
    : TOptionsBaseFrame(AOwner),
      glToday(Heading(QStringLiteral("Today"), "glToday")),
      lblShowDaysInToday1(
          Named(new QLabel(QStringLiteral("Show events and tasks in these &days:"), this), "lblShowDaysInToday1")),
      edtShowDaysInToday(Named(new QSpinBox(this), "edtShowDaysInToday")),
      lblShowDaysInToday2(Named(new QLabel(QStringLiteral(" "), this), "lblShowDaysInToday2")),
      cbShowNoEndTimeTaskInTodayTaskView(Named(new QCheckBox(QStringLiteral("&Include tasks with no due date"), this),
                                               "cbShowNoEndTimeTaskInTodayTaskView")),
      cbHideCompletedTask(Named(new QCheckBox(QStringLiteral("&Hide completed tasks"), this), "cbHideCompletedTask")),
      rbShowStartTimeInTaskList(
          Named(new QRadioButton(QStringLiteral("Show &Start Date in task list"), this), "rbShowStartTimeInTaskList")),
      rbShowDueTimeInTaskList(
          Named(new QRadioButton(QStringLiteral("Show Due Date in &task list"), this), "rbShowDueTimeInTaskList"))
{
    setObjectName(QStringLiteral("TodayOptionsFrame"));
    // The spin box forces any value set later into this range, also one that comes from the file.
    edtShowDaysInToday->setRange(1, 100);
    lblShowDaysInToday1->setBuddy(edtShowDaysInToday);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(glToday);
    auto* days = new QHBoxLayout;
    days->setSpacing(8);
    days->addWidget(lblShowDaysInToday1);
    days->addWidget(edtShowDaysInToday);
    days->addWidget(lblShowDaysInToday2);
    days->addStretch(1);
    layout->addLayout(days);
    // The list type is spelled out because the pointers are of different classes. Both radio
    // buttons have this frame as parent, so Qt keeps them exclusive without a button group.
    for (QWidget* control : std::initializer_list<QWidget*>{cbShowNoEndTimeTaskInTodayTaskView, cbHideCompletedTask,
                                                            rbShowStartTimeInTaskList, rbShowDueTimeInTaskList})
        layout->addWidget(control);
    layout->addStretch(1);
}

QString TTodayOptionsFrame::GetTitle() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("OptionsSubTypeName_Today"));
}

void TTodayOptionsFrame::Initialize()
{
    // Without current options the defaults of TValues stay: 7 days, tasks with no due date
    // included, completed tasks shown, and the due date in the list.
    TValues values;
    if (const TGeneralFileOptions* options = TGeneralFileOptions::Current()) {
        values.ShowDaysInToday = options->ShowDaysInToday();
        values.ShowNoEndTimeTask = options->ShowNoEndTimeTaskInTodayTaskView();
        values.HideCompletedTask = options->HideCompletedTaskInTodayTaskView();
        values.ShowStartTime = options->ShowStartTimeInTodayTaskList();
    }
    edtShowDaysInToday->setValue(values.ShowDaysInToday);
    cbShowNoEndTimeTaskInTodayTaskView->setChecked(values.ShowNoEndTimeTask);
    cbHideCompletedTask->setChecked(values.HideCompletedTask);
    (values.ShowStartTime ? rbShowStartTimeInTaskList : rbShowDueTimeInTaskList)->setChecked(true);
    // The snapshot comes from the controls and not from the options. A stored 0 days, say, shows
    // as 1 through the range of the spin box; compared with the raw 0, an untouched page would
    // report a change.
    FLoaded = ControlValues();
}

TTodayOptionsFrame::TValues TTodayOptionsFrame::ControlValues() const
{
    // The values are assigned by position, so their order must follow the fields of TValues.
    return {edtShowDaysInToday->value(), cbShowNoEndTimeTaskInTodayTaskView->isChecked(),
            cbHideCompletedTask->isChecked(), rbShowStartTimeInTaskList->isChecked()};
}

TOptionsKinds TTodayOptionsFrame::SaveData()
{
    const TValues values = ControlValues();
    TGeneralFileOptions* options = TGeneralFileOptions::Current();
    // Leaves before the snapshot is touched, so the edits still count as changes in a later save.
    if (!options)
        return {};
    // Written without asking whether anything changed; leaving early for equal values would also
    // skip the Save() below.
    options->SetShowDaysInToday(values.ShowDaysInToday);
    options->SetShowNoEndTimeTaskInTodayTaskView(values.ShowNoEndTimeTask);
    options->SetHideCompletedTaskInTodayTaskView(values.HideCompletedTask);
    options->SetShowStartTimeInTodayTaskList(values.ShowStartTime);
    // Also stores the start page the General page put into the same options before.
    TFileOptions::Sole().Save();
    // Compared before the snapshot is replaced; the other way round the result would be no change
    // each time.
    const bool changed = !(values == FLoaded);
    FLoaded = values;
    return changed ? TOptionsKinds{okToday} : TOptionsKinds{};
}
