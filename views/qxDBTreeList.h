#pragma once
// TqxDBTreeList: the record tree of the task lists over a data set's model: a check-box state image per node
// bound to a field, a click on it raised as OnStateClick once the mouse handling is over (posted to itself as
// message 3001 with the record id), children kept in the user order while no column is sorted, and the skin's
// alternating content colours.

#include "qxGridViews.h"

#include <QStyleOptionViewItem>
#include <functional>
#include <memory>

class TImageList;
class TqxDataSetModel;

class TqxDBTreeList : public TqxGridTreeList {
    Q_OBJECT
public:
    // Its w-parameter is the clicked node's record id.
    static constexpr int WM_STATECLICK = 3001;

    // The tree's cell drawing: a handler may change the look (font, colours) or draw the cell itself (ADone).
    using TCustomDrawCellEvent =
        std::function<void(QPainter& APainter, QStyleOptionViewItem& AOption, const QModelIndex& ANode, bool& ADone)>;
    // The mime type of a node dragged inside the tree; the drop is its handler's.
    static QString NodeMimeType() { return QStringLiteral("application/x-tarvin-tree-node"); }

    explicit TqxDBTreeList(const QString& AName, QWidget* AParent = nullptr);
    ~TqxDBTreeList() override;

    // Shows the data set's rows; the tree keeps the model's order, so the user order sorts the data set.
    void SetDataSetModel(TqxDataSetModel* AModel);
    TqxDataSetModel* DataSetModel() const { return FDataSetModel; }
    // Any node has children.
    bool HasChildren();
    bool ShowCheckBox() const { return FShowCheckBox; }
    void SetShowCheckBox(bool AValue);
    const QString& CheckBoxFieldName() const { return FCheckBoxFieldName; }
    void SetCheckBoxFieldName(const QString& AValue)
    {
        FCheckBoxFieldName = AValue;
        viewport()->update();
    }
    // The field of the user order; empty for none. The list page sets it.
    const QString& OrderFieldName() const { return FOrderFieldName; }
    void SetOrderFieldName(const QString& AValue);
    // Sorts the rows by the user order when no column is sorted (after loading, and when the sorting changed).
    void SortByUserOrder();
    // 0 unchecked, 2 checked; -1 without check boxes.
    int StateImageIndex(const QModelIndex& ANode);
    // Where a node's state image lies in the viewport; empty without one.
    QRect StateImageRect(const QModelIndex& ANode);
    QRect StateImageRect(const QRect& ACell) const;
    // The four check pictures: unchecked, unchecked, checked, greyed (made on first use).
    TImageList& CheckImages();
    // The record id of a node (its key field).
    int RecordIDOfNode(const QModelIndex& ANode);
    QModelIndex NodeOfRecordID(int AID);
    // The skin's content-even and content-odd colours as the alternating row colours.
    void ApplySkinColors();

    TCustomDrawCellEvent OnCustomDrawCell;

signals:
    void OnStateClick(int AID);

protected:
    bool event(QEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    // A left-button drag of a node starts a drag of the tree's own kind.
    void mouseMoveEvent(QMouseEvent* AEvent) override;

private:
    class TStateImageDelegate;

    TqxDataSetModel* FDataSetModel = nullptr;
    bool FShowCheckBox = false;
    QString FCheckBoxFieldName;
    QString FOrderFieldName;
    std::unique_ptr<TImageList> FCheckImages;
    QPoint FPressPos;
    bool FPressed = false;
};
