/*
 * Shows a data set model's rows as a tree and, when check boxes are on, draws a state picture in
 * front of the tree column's text. The delegate and the mouse code share one rectangle
 * calculation, so the picture is hit exactly where it is painted. A press on it posts a message
 * that comes back through event() as the OnStateClick signal, while a press elsewhere on a node
 * may grow into a drag. The user order is applied to the data set, not to the tree, and only while
 * no column is sorted.
 */
#include "qxDBTreeList.h"

#include "ViewsLog.h"
#include "qxDataSetModel.h"
#include "qxValueUtils.h"
#include "qxDxSkins.h"
#include "qxForms.h"
#include "qxImageList.h"
#include "qxMessages.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

namespace {

// One pixel of left margin, the 16-pixel picture and one pixel of gap; it must stay in step with
// StateImageRect.
constexpr int StateImageWidth = 18;

}  // namespace

// Paints the state image before the tree column's content (the first column shown) and lets the tree's
// cell-drawing hook change the look; the cells edit as the tree's columns say.
class TqxDBTreeList::TStateImageDelegate : public TqxGridItemDelegate {
public:
    explicit TStateImageDelegate(TqxDBTreeList* ATree) : TqxGridItemDelegate(&ATree->Columns(), ATree), FTree(ATree) {}

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        // A copy, because the hook and the state image both change it before the cell is drawn.
        QStyleOptionViewItem option(AOption);
        initStyleOption(&option, AIndex);
        bool done = false;
        if (FTree->OnCustomDrawCell)
            FTree->OnCustomDrawCell(*APainter, option, AIndex, done);
        // A handler that sets done has drawn the whole cell, so the state image is skipped too.
        if (done)
            return;
        if (AIndex.column() == FTree->TreeColumn()) {
            const int image = FTree->StateImageIndex(AIndex);
            if (image >= 0) {
                const QRect box = FTree->StateImageRect(option.rect);
                FTree->CheckImages().Draw(*APainter, box.left(), box.top(), image);
                // Moves only the left edge, so the text area gets 18 pixels narrower and still
                // ends at the cell's right side.
                option.rect.setLeft(option.rect.left() + StateImageWidth);
            }
        }
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // Drawn directly through the style, so that the changed option is what gets painted.
        style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, widget);
    }
    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(AOption, AIndex);
        if (AIndex.column() == FTree->TreeColumn() && FTree->ShowCheckBox())
            size.rwidth() += StateImageWidth;
        return size;
    }

private:
    TqxDBTreeList* FTree;
};

TqxDBTreeList::TqxDBTreeList(const QString& AName, QWidget* AParent) : TqxGridTreeList(AName, AParent)
{
    setItemDelegate(new TStateImageDelegate(this));
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    connect(&Columns(), &TqxGridColumns::SortingChanged, this,
            [this] { Application::Guarded([this] { SortByUserOrder(); }); });
    ApplySkinColors();
}

// Defined here because the image list is only forward declared in the header, and its unique_ptr
// needs the full type to delete it.
TqxDBTreeList::~TqxDBTreeList() = default;

void TqxDBTreeList::SetDataSetModel(TqxDataSetModel* AModel)
{
    FDataSetModel = AModel;
    SetSourceModel(AModel);
    SortByUserOrder();
}

bool TqxDBTreeList::HasChildren()
{
    for (const QModelIndex& node : TreeModel().AllNodes())
        if (TreeModel().hasChildren(node))
            return true;
    return false;
}

void TqxDBTreeList::SetShowCheckBox(bool AValue)
{
    FShowCheckBox = AValue;
    if (!AValue)
        FCheckImages.reset();
    viewport()->update();
}

void TqxDBTreeList::SetOrderFieldName(const QString& AValue)
{
    // Clearing the name leaves the data set in its current order, since SortByUserOrder returns
    // early on an empty field.
    FOrderFieldName = AValue;
    SortByUserOrder();
}

void TqxDBTreeList::SortByUserOrder()
{
    TqxDataSet* dataSet = FDataSetModel ? FDataSetModel->DataSet() : nullptr;
    if (!dataSet || FOrderFieldName.isEmpty() || !Columns().SortedItems().empty())
        return;
    // Skips the sort when the data set already has exactly this one sort field.
    if (dataSet->SortFields() != QList<TqxSortField>{TqxSortField{FOrderFieldName, false}})
        dataSet->SortBy({TqxSortField{FOrderFieldName, false}});
}

int TqxDBTreeList::StateImageIndex(const QModelIndex& ANode)
{
    if (!FShowCheckBox || FCheckBoxFieldName.isEmpty())
        return -1;
    const int row = TreeModel().SourceRowOfNode(ANode.siblingAtColumn(0));
    const QVariant value = row < 0 ? QVariant() : ColumnsModel().FieldValue(row, FCheckBoxFieldName);
    if (!value.isValid())
        return -1;
    // These are positions in CheckImages, so the order there must not change. A valid value that
    // converts to false, such as 0, gives 0.
    return value.toBool() ? 2 : 0;
}

QRect TqxDBTreeList::StateImageRect(const QRect& ACell) const
{
    // Centres the picture vertically: in a cell 20 high it starts 2 pixels below the top.
    return QRect(ACell.left() + 1, ACell.top() + (ACell.height() - 16) / 2, 16, 16);
}

QRect TqxDBTreeList::StateImageRect(const QModelIndex& ANode)
{
    if (StateImageIndex(ANode) < 0)
        return {};
    return StateImageRect(visualRect(ANode.siblingAtColumn(TreeColumn())));
}

TImageList& TqxDBTreeList::CheckImages()
{
    // The pictures keep the look of the style at first use until SetShowCheckBox(false) drops
    // them.
    if (!FCheckImages) {
        FCheckImages = std::make_unique<TImageList>(16, 16);
        // Unchecked, unchecked, checked, greyed, drawn by the active style.
        for (const QStyle::State state :
             {QStyle::State_Off, QStyle::State_Off, QStyle::State_On, QStyle::State_NoChange}) {
            QPixmap image(16, 16);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            QStyleOptionButton option;
            option.rect = QRect(0, 0, 16, 16);
            option.state = state | QStyle::State_Enabled;
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
            // Painting must be finished before the pixmap is handed on.
            painter.end();
            FCheckImages->Add(image);
        }
    }
    return *FCheckImages;
}

int TqxDBTreeList::RecordIDOfNode(const QModelIndex& ANode)
{
    const int row = TreeModel().SourceRowOfNode(ANode.siblingAtColumn(0));
    const QVariant key = row < 0 ? QVariant() : KeyOfSourceRow(row);
    // A node without a source row, or with a null key, gives InvalidID rather than 0.
    return key.isValid() && !key.isNull() ? key.toInt() : TqxUtils::InvalidID;
}

QModelIndex TqxDBTreeList::NodeOfRecordID(int AID)
{
    const int row = SourceRowOfKey(AID);
    return row < 0 ? QModelIndex() : TreeModel().NodeOfSourceRow(row);
}

void TqxDBTreeList::ApplySkinColors()
{
    QPalette colors = palette();
    colors.setColor(QPalette::Base, ColorToQColor(TQxDxSkins::GetSkinInfo().ContentEvenColor()));
    colors.setColor(QPalette::AlternateBase, ColorToQColor(TQxDxSkins::GetSkinInfo().ContentOddColor()));
    setPalette(colors);
    setAlternatingRowColors(true);
}

bool TqxDBTreeList::event(QEvent* AEvent)
{
    if (const TqxMessageEvent* message = TqxMessageEvent::From(AEvent)) {
        if (message->Msg() == WM_STATECLICK) {
            const int id = int(message->WParam());
            Application::Guarded([this, id] { emit OnStateClick(id); });
            return true;
        }
        if (message->Msg() == QXM_SKIN_CHANGED) {
            ApplySkinColors();
            return true;
        }
    }
    return TqxGridTreeList::event(AEvent);
}

void TqxDBTreeList::mousePressEvent(QMouseEvent* AEvent)
{
    // The base class goes first, so its own handling of the press is done before the click is
    // examined.
    TqxGridTreeList::mousePressEvent(AEvent);
    if (AEvent->button() != Qt::LeftButton || AEvent->buttons() != Qt::LeftButton ||
        AEvent->modifiers() != Qt::NoModifier)
        return;
    const QModelIndex node = indexAt(AEvent->position().toPoint());
    FPressPos = AEvent->position().toPoint();
    FPressed = node.isValid();
    if (node.isValid() && StateImageRect(node).contains(FPressPos)) {
        // A press on the state image must not start a drag as well.
        FPressed = false;
        // Posts the record id instead of the index, which could be out of date by the time the
        // message arrives.
        PostPrivateMessage(this, WM_STATECLICK, RecordIDOfNode(node), 0);
    }
}

void TqxDBTreeList::mouseMoveEvent(QMouseEvent* AEvent)
{
    // Until the pointer has moved the platform's drag distance from the press, moves go to the
    // base class.
    if (!FPressed || !(AEvent->buttons() & Qt::LeftButton) ||
        (AEvent->position().toPoint() - FPressPos).manhattanLength() < QApplication::startDragDistance()) {
        TqxGridTreeList::mouseMoveEvent(AEvent);
        return;
    }
    // Cleared before exec, which blocks until the drop, so one press starts at most one drag.
    FPressed = false;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    // The data is empty; the mime type alone marks the drag as a tree node.
    data->setData(NodeMimeType(), QByteArray());
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}
