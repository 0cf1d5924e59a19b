#pragma once
// TTodayOptionsFrame ("Today"): how many days the Today page shows and which tasks, kept in the open file's
// per-file options and saved to the data file on every save. Answers okToday when a value changed.

#include "OptionsBaseFrame.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;

class TTodayOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    explicit TTodayOptionsFrame(QWidget* AOwner);

    QString GetTitle() const override;
    void Initialize() override;
    TOptionsKinds SaveData() override;

    QLabel* glToday;
    QLabel* lblShowDaysInToday1;
    QSpinBox* edtShowDaysInToday;
    QLabel* lblShowDaysInToday2;
    QCheckBox* cbShowNoEndTimeTaskInTodayTaskView;
    QCheckBox* cbHideCompletedTask;
    QRadioButton* rbShowStartTimeInTaskList;
    QRadioButton* rbShowDueTimeInTaskList;

private:
    struct TValues {
        int ShowDaysInToday = 7;
        bool ShowNoEndTimeTask = true;
        bool HideCompletedTask = false;
        bool ShowStartTime = false;
        bool operator==(const TValues&) const = default;
    };
    TValues ControlValues() const;

    TValues FLoaded;
};
