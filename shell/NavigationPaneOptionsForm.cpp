/*
 * Lets the user reorder and hide navigation groups in a modal dialog. The list items are the
 * working copy: each carries its kind and position number as item data and its visibility as a
 * check mark. Moving a group swaps two position numbers and sorts the list again, and
 * UpdateButtons then matches the buttons to the new state. OK copies the items into
 * FNavigationPaneOptions and saves them, so a cancelled dialog leaves the stored layout alone.
 */
#include "NavigationPaneOptionsForm.h"

#include "KdUtils.h"
#include "UIUtils.h"
#include "qxForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <vector>

namespace {

// The kind travels with the item, so OK can still tell which group a row stands for after the rows
// have been reordered.
constexpr int KindRole = Qt::UserRole;
constexpr int PositionRole = Qt::UserRole + 1;

int PositionOf(const QListWidgetItem* AItem) { return AItem->data(PositionRole).toInt(); }

}  // namespace

TNavigationPaneOptionsForm::TNavigationPaneOptionsForm(QWidget* AOwner, TGetNavBarPanelCaptionFunc AGetPanelCaptionFunc)
    : TqxBaseForm(AOwner),
      lvButtons(new QListWidget(this)),
      btnMoveUp(new QPushButton(QStringLiteral("Move &Up"), this)),
      btnMoveDown(new QPushButton(QStringLiteral("Move &Down"), this)),
      btnOK(new QPushButton(QStringLiteral("&OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("&Cancel"), this)),
      FGetPanelCaptionFunc(std::move(AGetPanelCaptionFunc))
{
    setObjectName(QStringLiteral("NavigationPaneOptionsForm"));
    setWindowTitle(QStringLiteral("Navigation Pane Options"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lvButtons->setObjectName(QStringLiteral("lvButtons"));
    btnMoveUp->setObjectName(QStringLiteral("btnMoveUp"));
    btnMoveDown->setObjectName(QStringLiteral("btnMoveDown"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    lvButtons->setSelectionMode(QAbstractItemView::SingleSelection);
    lvButtons->setEditTriggers(QAbstractItemView::NoEditTriggers);

    for (int kind = 0; kind < TNavBarPanels::PanelCount; ++kind) {
        const auto panel = TNavBarPanelKind(kind);
        // A group left out here has no item, so OK never touches its position number or
        // visibility.
        if (!TKdUtils::GetNavBarPanelActive(panel))
            continue;
        // Passing the list as parent also appends the item to it, in kind order until SortItems
        // runs. An empty caption function gives a blank caption rather than a call that throws.
        auto* item = new QListWidgetItem(FGetPanelCaptionFunc ? FGetPanelCaptionFunc(panel) : QString(), lvButtons);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(FNavigationPaneOptions.GetNavBarPanelVisible(panel) ? Qt::Checked : Qt::Unchecked);
        item->setData(KindRole, kind);
        item->setData(PositionRole, FNavigationPaneOptions.GetNavBarPanelIndex(panel));
    }
    // Sorting comes before the selection, so that row 0 is the group at the top of the pane.
    SortItems();
    if (lvButtons->count() > 0)
        lvButtons->setCurrentRow(0);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lvButtons, 0, 0, 3, 1);
    layout->addWidget(btnMoveUp, 0, 1);
    layout->addWidget(btnMoveDown, 1, 1);
    // The list spans grid rows 0 to 2; the empty third row beside it takes the spare height and
    // keeps the two move buttons together at the top.
    layout->setRowStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnMoveUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { OK(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(lvButtons, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(lvButtons, &QListWidget::itemChanged, this, [this] { UpdateButtons(); });
    // The signals were connected after the list was filled, so the first button state has to be
    // set by hand.
    UpdateButtons();
}

// Takes the items out and puts the same objects back in order, so their data, check marks and the
// pointer to the current item survive.
void TNavigationPaneOptionsForm::SortItems()
{
    QListWidgetItem* current = lvButtons->currentItem();
    // Each removal can change the current row; without the blocker UpdateButtons would run on a
    // half-emptied list.
    const QSignalBlocker quiet(lvButtons);
    std::vector<QListWidgetItem*> items;
    while (lvButtons->count() > 0)
        items.push_back(lvButtons->takeItem(0));
    // Descending, as the highest number is at the top of the pane. Items with equal numbers keep
    // the order they had.
    std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem* AA, const QListWidgetItem* AB) {
        return PositionOf(AA) > PositionOf(AB);
    });
    for (QListWidgetItem* item : items)
        lvButtons->addItem(item);
    if (current)
        lvButtons->setCurrentItem(current);
}

// AStep is -1 for up and 1 for down; a step past either end, or without a current row, does
// nothing.
void TNavigationPaneOptionsForm::MoveSelected(int AStep)
{
    const int row = lvButtons->currentRow();
    const int other = row + AStep;
    if (row < 0 || other < 0 || other >= lvButtons->count())
        return;
    QListWidgetItem* moved = lvButtons->item(row);
    QListWidgetItem* neighbour = lvButtons->item(other);
    // The two items trade numbers instead of counting up or down, so gaps left by groups not
    // offered stay as they are: neighbours with 9 and 6 become 6 and 9, and a hidden group's 7 or
    // 8 is not disturbed.
    const QVariant position = moved->data(PositionRole);
    {
        // setData emits itemChanged, which would run UpdateButtons between the two halves of the
        // swap.
        const QSignalBlocker quiet(lvButtons);
        moved->setData(PositionRole, neighbour->data(PositionRole));
        neighbour->setData(PositionRole, position);
    }
    SortItems();
    // SortItems restores the current item with signals blocked, so the new row is not reported and
    // the buttons need this call.
    UpdateButtons();
}

void TNavigationPaneOptionsForm::UpdateButtons()
{
    const int row = lvButtons->currentRow();
    // Without a current row, which is -1, both move buttons are off; in a list of one item they
    // are off as well.
    btnMoveUp->setEnabled(row > 0);
    btnMoveDown->setEnabled(row >= 0 && row < lvButtons->count() - 1);
    // The search stops at the first checked item. With none checked OK is disabled, so the dialog
    // cannot save a pane with no visible group.
    bool anyChecked = false;
    for (int i = 0; i < lvButtons->count() && !anyChecked; ++i)
        anyChecked = lvButtons->item(i)->checkState() == Qt::Checked;
    btnOK->setEnabled(anyChecked);
}

void TNavigationPaneOptionsForm::OK()
{
    for (int i = 0; i < lvButtons->count(); ++i) {
        const QListWidgetItem* item = lvButtons->item(i);
        const auto panel = TNavBarPanelKind(item->data(KindRole).toInt());
        FNavigationPaneOptions.SetNavBarPanelIndex(panel, PositionOf(item));
        FNavigationPaneOptions.SetNavBarPanelVisible(panel, item->checkState() == Qt::Checked);
    }
    // The result is set after the save, so an exception from Save leaves the form without mrOk.
    FNavigationPaneOptions.Save();
    SetModalResult(mrOk);
}

bool TNavigationPaneOptionsForm::Execute(QWidget* AOwner, const TGetNavBarPanelCaptionFunc& AGetPanelCaptionFunc)
{
    TNavigationPaneOptionsForm form(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AGetPanelCaptionFunc);
    return form.ShowModal() == mrOk;
}
