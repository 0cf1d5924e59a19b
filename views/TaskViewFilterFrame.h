#pragma once
// TTaskViewFilter and TTaskViewFilterFrame: the fixed filters of the task list under the navigator's folder tree
// (all, current week or month, overdue or not, high priority, with or without completed tasks). The filter's
// published properties are the stored filter information ("FilterKind", "HideCompletedTasks"); kinds 5 (not
// completed) and 6 (completed) have no button of their own and load as "all".

#include "InfoViewFilterFrame.h"

#include <cstdint>

class QCheckBox;
class QRadioButton;

enum class TTaskFilterKind : std::uint8_t {
    tfkAll,
    tfkCurrentWeek,
    tfkCurrentMonth,
    tfkNotOverdue,
    tfkOverdue,
    tfkNotCompleted,
    tfkCompleted,
    tfkHighPriority
};

class TTaskViewFilter : public TInfoViewFilter {
    Q_OBJECT
    Q_PROPERTY(int FilterKind READ FilterKindOrdinal WRITE SetFilterKindOrdinal)
    Q_PROPERTY(bool HideCompletedTasks MEMBER FHideCompletedTasks)
public:
    using TInfoViewFilter::TInfoViewFilter;
    // Dates are judged from the current day; an unknown kind filters nothing but the completed tasks it hides.
    QString GetAsSQL() const override;

    TTaskFilterKind FilterKind() const { return FFilterKind; }
    void SetFilterKind(TTaskFilterKind AValue) { FFilterKind = AValue; }
    bool HideCompletedTasks() const { return FHideCompletedTasks; }
    void SetHideCompletedTasks(bool AValue) { FHideCompletedTasks = AValue; }

private:
    int FilterKindOrdinal() const { return int(FFilterKind); }
    // A stored value outside the kinds reads as "all".
    void SetFilterKindOrdinal(int AValue);

    TTaskFilterKind FFilterKind = TTaskFilterKind::tfkAll;
    bool FHideCompletedTasks = false;
};

class TTaskViewFilterFrame : public TInfoViewFilterFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTaskViewFilterFrame(QWidget* AOwner);
    int GetBestFixHeight() override;
    TTaskViewFilter& Filter() const { return static_cast<TTaskViewFilter&>(*InfoViewFilter()); }

    QRadioButton* rbAll;
    QRadioButton* rbNotOverdue;
    QRadioButton* rbOverdue;
    QRadioButton* rbHighPriority;
    QRadioButton* rbCurrentWeek;
    QRadioButton* rbCurrentMonth;
    QCheckBox* cbHideCompletedTasks;

protected:
    void RegisterOnChangedEvents(TOnChangedEventManager& AManager) override;
    std::unique_ptr<TInfoViewFilter> CreateFilter() override;
    void UpdateCtrls() override;

private:
    QList<QRadioButton*> RadioButtons() const;
    void RadioButtonChecked(TTaskFilterKind AKind);
};
