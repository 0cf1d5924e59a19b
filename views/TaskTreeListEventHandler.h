#pragma once
// TTaskTreeListEventHandler: the painter and editor of a task tree list. Tasks show in their label's colour,
// completed ones struck out in grey, overdue ones in red; a double click opens the task (or, on the empty
// background, makes a new one); a click on the check box completes the task or takes its completion back; a
// drag moves a task before or after another, or under it (Shift, or a tree sorted by a column; Alt: after).
// The tree list belongs to the page; the handler gives the tree back what it replaced when it dies.
// Both outlive the handler.

#include "TaskViewEventHandler.h"
#include "qxDBTreeList.h"
#include "qxDateTime.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class TEventTaskLabelColorProvider;
class TInfoViewController;

class TTaskTreeListEventHandler : public QObject {
    Q_OBJECT
public:
    // Where a dragged task goes relative to the target task.
    enum TDropPlacement { dpBefore, dpAfter, dpChild };

    // AInfoViewController: the page's list controller (not owned), which opens and creates tasks.
    TTaskTreeListEventHandler(TqxDBTreeList* ATreeList, TInfoViewController* AInfoViewController);
    ~TTaskTreeListEventHandler() override;

    // Completes the task of that id, or takes its completion back, through the task's own state rules; a row
    // whose validation fails leaves its edit. The tree keeps its scroll position.
    void StateClick(int AID);
    // Where a drop with these keys lands.
    TDropPlacement PlacementFor(Qt::KeyboardModifiers AModifiers, bool ANodeUnderMouse) const;
    // Whether the dragged node may go there; with APerform it is moved (after the user confirms a change of level).
    bool DropTest(const QModelIndex& ASource, const QModelIndex& ATarget, TDropPlacement APlacement, bool APerform);
    // The look of a cell: label colour, grey and struck out when completed, red when overdue.
    void CustomDrawCell(QStyleOptionViewItem& AOption, const QModelIndex& ANode);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    QVariant FieldOf(const QModelIndex& ANode, const QString& AFieldName) const;
    bool InDeletedView() const;
    bool SortedByColumn() const;
    QModelIndex NodeUnder(const QPoint& APos, bool& AFound) const;

    std::unique_ptr<TEventTaskLabelColorProvider> FLabelColorProvider;
    QPointer<TqxDBTreeList> FTreeList;
    TInfoViewController* FInfoViewController;
    TqxDBTreeList::TCustomDrawCellEvent FOldOnCustomDrawCell;
    QMetaObject::Connection FStateClickConnection;
    QPersistentModelIndex FDragSourceFocusedNode;
};
