#pragma once
// How task rows look in the task lists: the label's colour behind the row, completed tasks struck out in grey,
// overdue ones in red, the completion percent with "%". TTaskViewEventHandler draws the rows of a task table
// view (registered for TTask); the tree list's handler uses the same rules.

#include "InfoViewController.h"
#include "qxGridViews.h"
#include "qxDateTime.h"

#include <QPointer>
#include <QStyleOptionViewItem>
#include <QVariant>
#include <memory>

class QAbstractItemDelegate;
class TEventTaskLabelColorProvider;

// A timed task is overdue after its due time, an all-day task from one day after it.
bool IsTaskOverdue(TDateTime AEndTime, bool AAllDay, TDateTime ANow);
// The completion percent's text in the tree list: one "%", none for an empty text. The table view appends "%".
QString TaskTreePercentText(const QString& AText);

// What a task row's look depends on: its C_State, C_LabelID, C_EndTime and C_AllDayFlag.
struct TTaskCellValues {
    int State = 0;
    QVariant LabelID;
    QVariant EndTime;
    bool AllDay = false;
};
// Strike-out for a completed task; unless the cell is selected, the label's colour behind it and grey (completed)
// or red (overdue) text.
void ApplyTaskCellLook(QStyleOptionViewItem& AOption, const TTaskCellValues& AValues,
                       TEventTaskLabelColorProvider& ALabelColors);

class TTaskViewEventHandler : public TInfoViewEventHandler {
public:
    explicit TTaskViewEventHandler(TqxGridTableView* AGridView);
    // Gives the view its previous cell drawing back.
    ~TTaskViewEventHandler() override;
    static void Register();

private:
    class TTaskCellDelegate;

    std::unique_ptr<TEventTaskLabelColorProvider> FLabelColorProvider;
    QPointer<TqxGridTableView> FView;
    QPointer<QAbstractItemDelegate> FOldDelegate;
    TTaskCellDelegate* FDelegate;
};
