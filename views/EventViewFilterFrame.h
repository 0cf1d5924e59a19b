#pragma once
// TEventViewFilterFrame: the filter panel of the event list's navigator, seven choices in one column (all, today,
// the next 7 or 30 days, not overdue, overdue, high importance). Its state is a TEventViewFilter whose one
// published property, FilterKind, is stored as the view's filter information. The condition is applied to the
// list's rows, whose start a recurring event's row has moved to its shown occurrence, so a series is judged by the
// occurrence the list shows, not by the start of the series.

#include "InfoViewFilterFrame.h"

#include <QString>

class QRadioButton;

// The stored values of TEventViewFilter::FilterKind.
enum TEventFilterKind {
    efkAll = 0,
    efkToday = 1,
    efkLater7Days = 2,
    efkLater30Days = 3,
    efkNotOverdue = 4,
    efkOverdue = 5,
    efkHighPriority = 6,
};

class TEventViewFilter : public TInfoViewFilter {
    Q_OBJECT
    // Kept as the integer that stored filters hold; a value outside the kinds filters nothing.
    Q_PROPERTY(int FilterKind READ FilterKind WRITE SetFilterKind)
public:
    using TInfoViewFilter::TInfoViewFilter;
    int FilterKind() const { return FFilterKind; }
    void SetFilterKind(int AValue) { FFilterKind = AValue; }
    QString GetAsSQL() const override;
    // The condition of AKind on the day AToday (midnight).
    static QString ConditionOf(int AKind, TDateTime AToday);

private:
    int FFilterKind = efkAll;
};

class TEventViewFilterFrame : public TInfoViewFilterFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TEventViewFilterFrame(QWidget* AOwner);
    int GetBestFixHeight() override;
    // The button of a kind, top to bottom in kind order.
    QRadioButton* Button(TEventFilterKind AKind) const { return FButtons[AKind]; }

    QRadioButton* rbAll;
    QRadioButton* rbToday;
    QRadioButton* rbLater7Days;
    QRadioButton* rbLater30Days;
    QRadioButton* rbNotOverdue;
    QRadioButton* rbOverdue;
    QRadioButton* rbHighPriority;

protected:
    void RegisterOnChangedEvents(TOnChangedEventManager& AManager) override;
    std::unique_ptr<TInfoViewFilter> CreateFilter() override;
    void UpdateCtrls() override;

private:
    TEventViewFilter& Filter() const;
    void ButtonClicked();

    QRadioButton* FButtons[efkHighPriority + 1];
};
