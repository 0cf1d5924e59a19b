/*
 * Draws an image list as a clickable grid and fills combo boxes with image items. In the picker,
 * painting and hit testing both take their cells from CellRect, so what is drawn and what is
 * clicked agree. A new list, a new border width or the list's Changed signal leads to a new size
 * and a repaint. The combo box helper keeps no item records of its own: value, tag and image index
 * are stored in the combo's item roles.
 */
#include "qxImagePicker.h"

#include "qxImageList.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <cmath>

namespace {

constexpr int CellPadding = 6;  // 3 pixels on every side of an image

}  // namespace

TqxImagePicker::TqxImagePicker(QWidget* AParent) : QFrame(AParent)
{
    // Without tracking, moves arrive only while a button is held, and no cell would light up under
    // a free pointer.
    setMouseTracking(true);
    // Tells Qt not to clear the background first, so paintEvent has to fill the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    SetBorderWidth(2);
}

void TqxImagePicker::SetBorderWidth(int AValue)
{
    FBorderWidth = AValue;
    // The border is kept as contents margins, which takes it out of the contentsRect that CellRect
    // divides.
    setContentsMargins(AValue, AValue, AValue, AValue);
    AutoSize();
    update();
}

void TqxImagePicker::SetImages(TImageList* AImages)
{
    // Without this the former list would go on resizing the picker, and setting the same list
    // twice would connect it twice.
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = AImages;
    if (AImages)
        connect(AImages, &TImageList::Changed, this, [this] {
            AutoSize();
            update();
        });
    AutoSize();
    update();
}

// Rounds up so that a part row counts: 23 images give (23 + 9) / 10 = 3 rows, 20 give 2.
int TqxImagePicker::RowCount() const { return FImages ? (FImages->Count() + ColCount - 1) / ColCount : 0; }

// The width is that of ten columns even for fewer images. With 23 images of 20 x 20 and a border
// of 2, it is 4 + 10 * 26 = 264 and the height 4 + 3 * 26 = 82. Without a list the last size
// stays.
void TqxImagePicker::AutoSize()
{
    if (!FImages)
        return;
    const QMargins m = contentsMargins();
    setFixedSize(2 * m.left() + ColCount * (FImages->Width() + CellPadding),
                 2 * m.top() + RowCount() * (FImages->Height() + CellPadding));
}

// The index is not checked against the list; one outside it simply frames no cell. No signal is
// sent from here.
void TqxImagePicker::SetSelImageIndex(int AValue)
{
    if (AValue == FSelImageIndex)
        return;
    FSelImageIndex = AValue;
    update();
}

void TqxImagePicker::SetHighlightImageIndex(int AValue)
{
    if (AValue == FHighlightImageIndex)
        return;
    FHighlightImageIndex = AValue;
    update();
}

// Index 12 is column 2 of row 1; with cells of 26 and a border of 2 its corner is at (54, 28). An
// index outside the list gives an empty rectangle.
QRect TqxImagePicker::CellRect(int AIndex) const
{
    const int rows = RowCount();
    if (!FImages || AIndex < 0 || AIndex >= FImages->Count() || rows == 0)
        return {};
    const QRect client = contentsRect();
    const int cellWidth = client.width() / ColCount, cellHeight = client.height() / rows;
    return QRect(client.left() + (AIndex % ColCount) * cellWidth, client.top() + (AIndex / ColCount) * cellHeight,
                 cellWidth, cellHeight);
}

int TqxImagePicker::HitTest(const QPoint& APoint) const
{
    for (int i = 0; FImages && i < FImages->Count(); ++i)
        if (CellRect(i).contains(APoint))
            return i;
    return -1;
}

void TqxImagePicker::mousePressEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(AEvent);
    const int index = HitTest(AEvent->position().toPoint());
    if (index < 0)
        return;
    SetSelImageIndex(index);
    // Sent even when the clicked cell was already selected.
    emit Change();
}

void TqxImagePicker::mouseMoveEvent(QMouseEvent* AEvent)
{
    const int index = HitTest(AEvent->position().toPoint());
    if (AEvent->buttons() & Qt::LeftButton) {
        // Dragging moves the selection without emitting Change, and leaving the cells keeps the
        // last one.
        if (index >= 0)
            SetSelImageIndex(index);
    } else if (AEvent->buttons() == Qt::NoButton) {
        // Over the border or an unused cell the index is -1, which clears the highlight.
        SetHighlightImageIndex(index);
    }
}

void TqxImagePicker::leaveEvent(QEvent* AEvent)
{
    SetHighlightImageIndex(-1);
    QFrame::leaveEvent(AEvent);
}

void TqxImagePicker::paintEvent(QPaintEvent* AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!FImages)
        return;
    for (int i = 0; i < FImages->Count(); ++i) {
        const QRect cell = CellRect(i);
        const QRect image = cell.adjusted(3, 3, -3, -3);
        const QRect frame = image.adjusted(-1, -1, 0, 0);  // one pixel outside the image
        // Selection comes before highlight, so a selected cell looks the same under the pointer.
        if (i == FSelImageIndex) {
            painter.setPen(palette().color(QPalette::Highlight));
            // A one-pixel outline reaches one pixel past the rectangle's width. For a 20-pixel
            // image at x 5 the frame starts at 4 with width 21 and draws columns 4 and 25, just
            // outside the image.
            painter.drawRect(frame);
        } else if (i == FHighlightImageIndex) {
            painter.setPen(palette().color(QPalette::Light));
            painter.drawLine(frame.topLeft(), frame.topRight());
            painter.drawLine(frame.topLeft(), frame.bottomLeft());
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawLine(frame.bottomLeft(), frame.bottomRight());
            painter.drawLine(frame.topRight(), frame.bottomRight());
        }
        FImages->Draw(painter, image.left(), image.top(), i);
    }
}

// ---------------------------------------------------------------------------------------------------------------

TqxImageComboBoxProperties::TqxImageComboBoxProperties(QComboBox* ACombo)
    : QObject(ACombo), FCombo(ACombo), FImages(new TImageList(16, 16, this))
{
}

QPixmap TqxImageComboBoxProperties::ColorSwatch(TColor AColor)
{
    const TColor fill = AColor == clDefault || AColor == clNone ? clWindow : AColor;
    QPixmap swatch(16, 16);
    // Row 0 and column 0 stay olive around the frame; AddItem passes the same colour as the mask.
    swatch.fill(ColorToQColor(clOlive));
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    painter.setBrush(ColorToQColor(fill));
    painter.drawRect(1, 1, 14, 14);  // pixels 1 to 15 framed
    return swatch;
}

void TqxImageComboBoxProperties::AddItem(const QString& ADescription, TColor AColor, const QVariant& AValue, int ATag)
{
    const int image = FImages->AddMasked(ColorSwatch(AColor), ColorToQColor(clOlive));
    // addItem stores its data under Qt::UserRole, which is ValueRole.
    FCombo->addItem(QIcon(FImages->Image(image)), ADescription, AValue);
    const int row = FCombo->count() - 1;
    FCombo->setItemData(row, ATag, TagRole);
    FCombo->setItemData(row, image, ImageIndexRole);
}

void TqxImageComboBoxProperties::AddItem(const QString& ADescription, const QVariant& AValue, int AImageIndex)
{
    FCombo->addItem(ADescription, AValue);
    FCombo->setItemData(FCombo->count() - 1, AImageIndex, ImageIndexRole);
}

void TqxImageComboBoxProperties::Clear()
{
    // Colour items hold positions in the swatch list, so items and swatches are emptied together.
    FCombo->clear();
    FImages->Clear();
}

int TqxImageComboBoxProperties::DropDownRows() const { return FCombo->maxVisibleItems(); }

void TqxImageComboBoxProperties::SetDropDownRows(int AValue) { FCombo->setMaxVisibleItems(AValue); }
