/*
 * Measures the height of the open rows and passes drag and drop on to the owner's handlers. A drag
 * is accepted on entry, then OnCanDrop is asked at each move, and once more at the drop before
 * OnDrop runs.
 */
#include "qxCxTreeView.h"

#include "qxForms.h"

#include <QApplication>
#include <QDropEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidgetItemIterator>

TqxCxTreeView::TqxCxTreeView(QWidget* AParent) : QTreeWidget(AParent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int TqxCxTreeView::GetBestHeight() const
{
    if (topLevelItemCount() == 0)
        return 25;
    int rows = 0;
    // NotHidden still visits the children of collapsed nodes, so each node's ancestors are checked
    // too. A collapsed root with three children counts 1 row, an expanded one 4.
    for (QTreeWidgetItemIterator it(const_cast<TqxCxTreeView*>(this), QTreeWidgetItemIterator::NotHidden); *it; ++it) {
        bool shown = true;
        for (QTreeWidgetItem* parent = (*it)->parent(); parent && shown; parent = parent->parent())
            shown = parent->isExpanded();
        rows += shown ? 1 : 0;
    }
    // The rectangle is empty while the item has no place in the view; the row's size hint or the
    // font height then stands in.
    int rowHeight = qAbs(visualItemRect(topLevelItem(0)).height());
    if (rowHeight == 0)
        rowHeight = qMax(sizeHintForRow(0), fontMetrics().height() + 2);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // With 4 rows of 18, a scroll bar of 16 and a frame width of 1, a tree with a frame shape gets
    // 72 + 16 + 2 + 2 = 92, one without gets 90.
    int height = rows * rowHeight + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (frameShape() != QFrame::NoFrame)
        height += 2 * frame;
    return height + 2 * frame;
}

void TqxCxTreeView::dragEnterEvent(QDragEnterEvent* AEvent)
{
    // Whether a node takes it is decided while the drag moves over it.
    AEvent->acceptProposedAction();
}

void TqxCxTreeView::dragMoveEvent(QDragMoveEvent* AEvent)
{
    QTreeWidgetItem* node = itemAt(AEvent->position().toPoint());
    // Stays false when no handler is set, so such a tree refuses every drop.
    bool accept = false;
    Application::Guarded([&] { accept = OnCanDrop && OnCanDrop(AEvent->source(), node); });
    if (accept) {
        // Copy, so the view never removes the dragged node itself: the owner moves what it moves.
        AEvent->setDropAction(Qt::CopyAction);
        AEvent->accept();
    } else {
        AEvent->ignore();
    }
}

void TqxCxTreeView::dropEvent(QDropEvent* AEvent)
{
    QTreeWidgetItem* node = itemAt(AEvent->position().toPoint());
    QObject* source = AEvent->source();
    const bool ctrl = AEvent->modifiers().testFlag(Qt::ControlModifier);
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
    Application::Guarded([&] {
        if (OnDrop && OnCanDrop && OnCanDrop(source, node))
            OnDrop(source, node, ctrl);
    });
}
