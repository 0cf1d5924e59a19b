/*
 * Lets the user tick and reorder grid columns on a working copy, and writes the result back on
 * request. The frame copies caption and visibility of each column that is not fixed into
 * FAllColumns, and the list widget shows those entries the current view type can display. Ticks
 * and moves go into FAllColumns at once, so the list can be rebuilt for another view type without
 * losing them. The dialog loads the setting from the grid, then on OK checks, saves and applies
 * it, in that order.
 */
#include "CustomizeGridColumnsForm.h"

#include "UIUtils.h"
#include "MsgBoxUtils.h"
#include "qxCxGridUtils.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxRSStore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives the grid's first table view, or null when there is no grid or no such view; ShownIn then
// treats every column as showable.
TqxGridTableView* TableViewOf(TGridViewCustomizer& ACustomizer)
{
    if (!ACustomizer.Grid())
        return nullptr;
    for (TqxCustomGridView* view : ACustomizer.Grid()->Views())
        if (auto* table = dynamic_cast<TqxGridTableView*>(view))
            return table;
    return nullptr;
}

}  // namespace

TCustomizeGridColumnsFrame::TCustomizeGridColumnsFrame(QWidget* AOwner, TGridViewSetting& AGridViewSetting,
                                                       TGridViewCustomizer& AGridViewCustomizer,
                                                       TGridViewType AGridViewType)
    : TqxBaseFrame(AOwner),
      clbColumns(new QListWidget(this)),
      actMoveUp(new QAction(tr("Move &Up"), this)),
      actMoveDown(new QAction(tr("Move &Down"), this)),
      FGridViewSetting(AGridViewSetting),
      FGridViewCustomizer(AGridViewCustomizer),
      FGridViewType(AGridViewType)
{
    setObjectName(QStringLiteral("CustomizeGridColumnsFrame"));
    clbColumns->setObjectName(QStringLiteral("clbColumns"));
    actMoveUp->setObjectName(QStringLiteral("actMoveUp"));
    actMoveDown->setObjectName(QStringLiteral("actMoveDown"));
    auto* tools = new QVBoxLayout;
    for (QAction* action : {actMoveUp, actMoveDown}) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tools->addWidget(button);
    }
    tools->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(clbColumns, 1);
    layout->addLayout(tools);

    // The entries keep pointers to the setting's columns, so the setting and its column objects
    // must outlive the frame. Caption and visibility are copies and can be changed freely until
    // SaveData.
    for (int i = 0; i < FGridViewSetting.ColumnCount(); ++i) {
        TGridColumnInfo& column = FGridViewSetting.Columns(i);
        if (!column.Fixed())
            FAllColumns.push_back(
                {FGridViewCustomizer.GetColumnCaptionByColumnName(column.ColumnName()), &column, column.Visible()});
    }
    FillColumns();

    connect(clbColumns, &QListWidget::itemChanged, this, [this](QListWidgetItem* AItem) {
        // Keeps the entry in step with its tick, since SaveData and FillColumns read the entry and
        // not the list item.
        if (TEntry* entry = EntryOf(AItem))
            entry->Checked = AItem->checkState() == Qt::Checked;
    });
    connect(clbColumns, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    connect(actMoveUp, &QAction::triggered, this, [this] { Application::Guarded([this] { Move(-1); }); });
    connect(actMoveDown, &QAction::triggered, this, [this] { Application::Guarded([this] { Move(1); }); });
}

bool TCustomizeGridColumnsFrame::ShownIn(const TEntry& AEntry, TGridViewType AGridViewType) const
{
    // Only our grid's customizer knows what its card view and tree list can show.
    if (!dynamic_cast<TcxGridViewCustomizer*>(&FGridViewCustomizer) ||
        (AGridViewType != gvtCard && AGridViewType != gvtTree))
        return true;
    TqxGridTableView* table = TableViewOf(FGridViewCustomizer);
    const TqxGridColumn* column = table ? table->Columns().FindByName(AEntry.Column->ColumnName()) : nullptr;
    // A column that cannot be found in the table view is offered, not hidden.
    if (!column)
        return true;
    const TqxCxGridTableViewWrapper& wrapper = TqxCxGridManager::GetTableViewWrapper(*table);
    if (AGridViewType == gvtCard)
        return wrapper.AvailableInCardView(*column) && !wrapper.IsCaptionRowInCardView(*column);
    return wrapper.AvailableInTreeList(*column);
}

void TCustomizeGridColumnsFrame::FillColumns()
{
    // Setting flags and check states would emit itemChanged for items still being built, without
    // their column pointer. With signals blocked, currentRowChanged is silent too, hence the
    // direct UpdateActions call at the end.
    const QSignalBlocker quiet(clbColumns);
    clbColumns->clear();
    for (TEntry& entry : FAllColumns) {
        if (!ShownIn(entry, FGridViewType))
            continue;
        auto* item = new QListWidgetItem(entry.Caption, clbColumns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.Checked ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(entry.Column)));
    }
    if (clbColumns->count() > 0)
        clbColumns->setCurrentRow(0);
    UpdateActions();
}

void TCustomizeGridColumnsFrame::SetGridViewType(TGridViewType AValue)
{
    if (AValue == FGridViewType)
        return;
    FGridViewType = AValue;
    FillColumns();
}

// Matches by column pointer, because a list row is no index into FAllColumns: entries the view
// type cannot show have no row. The pointer also stays right after Move has swapped entries.
TCustomizeGridColumnsFrame::TEntry* TCustomizeGridColumnsFrame::EntryOf(QListWidgetItem* AItem)
{
    if (!AItem)
        return nullptr;
    auto* column = static_cast<TGridColumnInfo*>(AItem->data(Qt::UserRole).value<void*>());
    for (TEntry& entry : FAllColumns)
        if (entry.Column == column)
            return &entry;
    return nullptr;
}

void TCustomizeGridColumnsFrame::UpdateActions()
{
    const int row = clbColumns->currentRow();
    const auto sameBand = [this, row](int AOther) {
        // The range test comes first, so item() is not asked for a row that does not exist. With
        // nothing selected, row is -1 and both actions are disabled.
        return row >= 0 && AOther >= 0 && AOther < clbColumns->count() &&
               TqxCxGridUtils::ColumnInSameBand(clbColumns->item(row)->text(), clbColumns->item(AOther)->text());
    };
    actMoveUp->setEnabled(row > 0 && sameBand(row - 1));
    actMoveDown->setEnabled(row >= 0 && row < clbColumns->count() - 1 && sameBand(row + 1));
}

void TCustomizeGridColumnsFrame::Move(int AOffset)
{
    // Brings the enabled state up to date first, so the band and edge rules are tested against the
    // present row.
    UpdateActions();
    if (!(AOffset < 0 ? actMoveUp : actMoveDown)->isEnabled())
        return;
    const int row = clbColumns->currentRow();
    const int other = row + AOffset;
    TEntry* a = EntryOf(clbColumns->item(row));
    TEntry* b = EntryOf(clbColumns->item(other));
    if (!a || !b)
        return;
    // Swaps the two entries where they stand, so entries without a row keep their places. With A,
    // X, B in FAllColumns and X not shown, moving B up gives B, X, A, while the list goes from A,
    // B to B, A.
    std::swap(*a, *b);
    // Taking the item out shifts the current row for a moment; blocked signals keep that from
    // reaching UpdateActions, which runs once the row is final.
    const QSignalBlocker quiet(clbColumns);
    QListWidgetItem* item = clbColumns->takeItem(row);
    clbColumns->insertItem(other, item);
    clbColumns->setCurrentRow(other);
    UpdateActions();
}

void TCustomizeGridColumnsFrame::CheckData()
{
    // Goes through the list rows, so a ticked column that this view type does not show does not
    // count.
    for (int i = 0; i < clbColumns->count(); ++i)
        if (clbColumns->item(i)->checkState() == Qt::Checked)
            return;
    TMsgBoxUtils::ShowInfo(TqxRSStore::Sole().Get(QStringLiteral("NoVisibleGridColumn")));
    clbColumns->setFocus();
    Abort();
}

void TCustomizeGridColumnsFrame::SaveData(TGridViewSetting& AGridViewSetting)
{
    // Covers all entries, including those without a row. Columns are looked up by name because
    // another setting has its own column objects; a name it lacks is skipped.
    for (size_t i = 0; i < FAllColumns.size(); ++i) {
        const TEntry& entry = FAllColumns[i];
        const QString name = entry.Column->ColumnName();
        if (TGridColumnInfo* column = AGridViewSetting.FindColumn(name)) {
            AGridViewSetting.SetColumnIndex(*column, int(i));
            column->SetVisible(entry.Checked);
        }
    }
}

// ---- TCustomizeGridColumnsForm ----

TCustomizeGridColumnsForm::TCustomizeGridColumnsForm(QWidget* AOwner, TGridViewSetting& AGridViewSetting,
                                                     TGridViewCustomizer& AGridViewCustomizer)
    : TqxBaseForm(AOwner),
      FCustomizeGridColumnsFrame(nullptr),
      btnOK(new QPushButton(tr("OK"), this)),
      btnCancel(new QPushButton(tr("Cancel"), this)),
      FGridViewSetting(AGridViewSetting),
      FGridViewCustomizer(AGridViewCustomizer)
{
    setObjectName(QStringLiteral("CustomizeGridColumnsForm"));
    setWindowTitle(tr("Show Fields"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    // Must come before the frame is created, because the frame copies order and visibility from
    // the setting in its constructor.
    FGridViewCustomizer.LoadFromGrid(FGridViewSetting);
    FCustomizeGridColumnsFrame =
        new TCustomizeGridColumnsFrame(this, FGridViewSetting, FGridViewCustomizer, FGridViewSetting.GridViewType());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(FCustomizeGridColumnsFrame, 1);
    layout->addLayout(buttons);
    resize(340, 400);
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { Ok(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// CheckData aborts when nothing is ticked, so the setting and the grid stay untouched and the
// dialog remains open. The grid is updated from the setting, so saving has to come first.
void TCustomizeGridColumnsForm::Ok()
{
    FCustomizeGridColumnsFrame->CheckData();
    FCustomizeGridColumnsFrame->SaveData();
    FGridViewCustomizer.ApplyToGrid(FGridViewSetting);
    SetModalResult(mrOk);
}

// True only after OK. After Cancel the setting still holds what the constructor loaded from the
// grid, without the user's changes.
bool TCustomizeGridColumnsForm::Execute(TGridViewSetting& AGridViewSetting, TGridViewCustomizer& AGridViewCustomizer,
                                        QWidget* AOwner)
{
    TCustomizeGridColumnsForm form(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AGridViewSetting,
                                   AGridViewCustomizer);
    return form.ShowModal() == mrOk;
}
