#pragma once
// TqxImagePicker: every image of an image list as a grid of cells, ten to a row, with a selected and a hot cell;
// the rich-text editor picks a smiley with it.
// TqxImageComboBoxProperties: the items of an image combo box, each a text, a value and an image: colour swatches
// (labels are chosen by colour), whose images they own, or positions in the program's image lists (priorities).
// The data-aware colour combo box stands on them in db/.

#include "qxGraphics.h"
#include "qxImageList.h"

#include <QComboBox>
#include <QFrame>
#include <QPointer>

class TqxImagePicker : public QFrame {
    Q_OBJECT
public:
    static constexpr int ColCount = 10;

    explicit TqxImagePicker(QWidget* AParent = nullptr);

    TImageList* Images() const { return FImages; }
    // Not owned; a list that is freed is let go. The picker takes the size the images need.
    void SetImages(TImageList* AImages);
    int SelImageIndex() const { return FSelImageIndex; }
    void SetSelImageIndex(int AValue);
    int HighlightImageIndex() const { return FHighlightImageIndex; }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int AValue);
    int RowCount() const;
    // The cell of an image in client coordinates; the index under a point, -1 for none.
    QRect CellRect(int AIndex) const;
    int HitTest(const QPoint& APoint) const;

signals:
    // The user chose a cell with the left mouse button.
    void Change();

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;

private:
    void SetHighlightImageIndex(int AValue);
    void AutoSize();

    QPointer<TImageList> FImages;
    int FSelImageIndex = -1;
    int FHighlightImageIndex = -1;
    int FBorderWidth = 2;
};

// The items of an image combo box; owns the image list of their swatches.
class TqxImageComboBoxProperties : public QObject {
    Q_OBJECT
public:
    explicit TqxImageComboBoxProperties(QComboBox* ACombo);

    static constexpr int ValueRole = Qt::UserRole;
    static constexpr int TagRole = Qt::UserRole + 1;
    static constexpr int ImageIndexRole = Qt::UserRole + 2;

    TImageList* Images() const { return FImages; }
    // Appends an item showing a swatch of the colour (the default colour and none show the window colour).
    void AddItem(const QString& ADescription, TColor AColor, const QVariant& AValue, int ATag);
    // Appends an item with the position of its image in the program's image lists (-1: none), kept under
    // ImageIndexRole; the icon shows once the combo is given those lists.
    void AddItem(const QString& ADescription, const QVariant& AValue, int AImageIndex);
    int Count() const { return FCombo->count(); }
    // Removes every item and swatch.
    void Clear();
    // The rows the open drop-down shows before it scrolls.
    int DropDownRows() const;
    void SetDropDownRows(int AValue);
    // The 16 x 16 swatch: a black frame filled with the colour on the olive transparency key.
    static QPixmap ColorSwatch(TColor AColor);

private:
    QComboBox* FCombo;
    TImageList* FImages;
};
