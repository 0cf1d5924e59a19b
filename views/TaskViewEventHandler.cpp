/*
 * Decides how a task's cells look and installs that look in a table view. A delegate lets the
 * grid's own delegate prepare each cell, reads the task's values from the row behind it and passes
 * them to the shared look function. The handler swaps this delegate in when it is made and swaps
 * the former one back when it dies.
 */
#include "TaskViewEventHandler.h"

#include "EventTaskLabelColorProvider.h"
#include "Task.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"
#include "qxGridViews.h"

#include <QStyledItemDelegate>

bool IsTaskOverdue(TDateTime AEndTime, bool AAllDay, TDateTime ANow)
{
    if (TDateUtils::InvalidDateTime(AEndTime))
        return false;
    // An all-day task due on the 10th at 00:00 is overdue from the 11th at 00:00. A timed task due
    // at 15:00 is not yet overdue at 15:00 itself, only after it.
    return AAllDay ? DateTimeToLinearMSecs(ANow) >= DateTimeToLinearMSecs(AEndTime) + MSecsPerDay
                   : TDateUtils::CompareDateTime(ANow, AEndTime) > 0;
}

QString TaskTreePercentText(const QString& AText)
{
    return AText.isEmpty() || AText.endsWith(QLatin1Char('%')) ? AText : AText + QLatin1Char('%');
}

void ApplyTaskCellLook(QStyleOptionViewItem& AOption, const TTaskCellValues& AValues,
                       TEventTaskLabelColorProvider& ALabelColors)
{
    const bool completed = AValues.State == tsCompleted;
    // Set before the selection test, so a completed task stays struck out while selected.
    if (completed)
        AOption.font.setStrikeOut(true);
    // A selected cell keeps the selection colours.
    if (AOption.state & QStyle::State_Selected)
        return;
    ApplyLabelBackground(AOption, AValues.LabelID, ALabelColors);
    // Completion is tested first, so a completed task never turns red. The due time is checked for
    // null before it is converted.
    if (completed)
        AOption.palette.setColor(QPalette::Text, Qt::gray);
    else if (AValues.EndTime.isValid() && !AValues.EndTime.isNull() &&
             IsTaskOverdue(VarToDateTime(AValues.EndTime), AValues.AllDay, Now()))
        AOption.palette.setColor(QPalette::Text, Qt::red);
}

// The grid's own editors (dates, pick lists, edit masks) stay; only the look of the cells is the tasks'.
class TTaskViewEventHandler::TTaskCellDelegate : public TqxGridItemDelegate {
public:
    TTaskCellDelegate(TqxGridTableView* AView, TEventTaskLabelColorProvider& ALabelColors)
        : TqxGridItemDelegate(&AView->Columns(), AView), FView(AView), FLabelColors(ALabelColors)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override
    {
        // The base class fills in text, font and palette first; called later, it would overwrite
        // the task look.
        TqxGridItemDelegate::initStyleOption(AOption, AIndex);
        TqxGridColumnsModel& model = FView->ColumnsModel();
        // The view's row is a row of the sorted or filtered model, while FieldValue takes the
        // source row, so it is mapped first.
        const int row = model.mapToSource(model.index(AIndex.row(), 0)).row();
        if (AIndex.column() < FView->Columns().Count() &&
            FView->Columns()
                    .Item(AIndex.column())
                    .FieldName.compare(QStringLiteral("C_CompletionPercent"), Qt::CaseInsensitive) == 0)
            AOption->text += QLatin1Char('%');
        const TTaskCellValues values{model.FieldValue(row, QStringLiteral("C_State")).toInt(),
                                     model.FieldValue(row, QStringLiteral("C_LabelID")),
                                     model.FieldValue(row, QStringLiteral("C_EndTime")),
                                     model.FieldValue(row, QStringLiteral("C_AllDayFlag")).toBool()};
        ApplyTaskCellLook(*AOption, values, FLabelColors);
    }

private:
    TqxGridTableView* FView;
    TEventTaskLabelColorProvider& FLabelColors;
};

TTaskViewEventHandler::TTaskViewEventHandler(TqxGridTableView* AGridView)
    : TInfoViewEventHandler(AGridView),
      FLabelColorProvider(TEventTaskLabelColorProvider::CreateTaskLabelColorProvider()),
      FView(AGridView),
      FOldDelegate(AGridView->itemDelegate()),
      FDelegate(new TTaskCellDelegate(AGridView, *FLabelColorProvider))
{
    // Setting a delegate does not delete the former one, which is why it can be given back later.
    AGridView->setItemDelegate(FDelegate);
}

TTaskViewEventHandler::~TTaskViewEventHandler()
{
    // A view that died first took its delegates with it.
    if (FView && FView->itemDelegate() == FDelegate) {
        // The view is switched back before the delete, so it does not hold a dead delegate. The
        // delegate also goes before the colour provider it refers to, which is destroyed after
        // this body.
        FView->setItemDelegate(FOldDelegate);
        delete FDelegate;
    }
}

void TTaskViewEventHandler::Register()
{
    RegisterInfoViewEventHandler([](TqxGridTableView* AView) { return std::make_unique<TTaskViewEventHandler>(AView); },
                                 AsInfoClass(TTask::ClassType()));
}
