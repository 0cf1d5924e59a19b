#pragma once
// TqxCxTreeView: the tree control of the navigators' folder trees: the height that shows every open node, and
// drops that the owner decides (its handlers get the drag's source object and the node under the cursor).

#include <QTreeWidget>
#include <functional>

class TqxCxTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TqxCxTreeView(QWidget* AParent = nullptr);

    // The tree always counts a horizontal scroll bar in its height; the setter changes nothing.
    bool NoScroll() const { return false; }
    void SetNoScroll(bool) {}
    // 25 for an empty tree; else the open nodes' rows, a horizontal scroll bar and the frame.
    int GetBestHeight() const;

    // Whether the drag may drop on the node (null: no node there), and the drop (Ctrl held: link instead of move).
    std::function<bool(QObject* ASource, QTreeWidgetItem* ANode)> OnCanDrop;
    std::function<void(QObject* ASource, QTreeWidgetItem* ANode, bool ACtrl)> OnDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;
};
