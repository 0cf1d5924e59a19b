/*
 * Checks the image picker's grid, from cell geometry through hit testing to mouse selection, and
 * the colour swatches made for an image combo box. The grid cases use 25 images of 16 by 16, so
 * the last row is only partly filled and has places without an image. The expected coordinates are
 * written as border plus column or row times cell size, so each can be traced to its index.
 */
#include "FoundationTest.h"
#include "qxImageList.h"
#include "qxImagePicker.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

TEST(ImagePicker, CellsRowByRowAndOnlyImagesCount)
{
    TImageList images(16, 16);
    QPixmap face(16, 16);
    face.fill(Qt::yellow);
    for (int i = 0; i < 25; ++i)
        images.Add(face);
    TqxImagePicker picker;
    picker.SetImages(&images);
    EXPECT_EQ(picker.RowCount(), 3);
    // Ten cells fit in a row, each 22 pixels wide, with a 2-pixel border on every side: 25 images
    // need 3 rows, making 224 by 70. Index 24 is row 2, column 4, so its cell starts at (90, 46).
    EXPECT_EQ(picker.size(), QSize(2 * 2 + 10 * 22, 2 * 2 + 3 * 22));
    EXPECT_EQ(picker.CellRect(24), QRect(2 + 4 * 22, 2 + 2 * 22, 22, 22)) << "the third row has five cells";
    EXPECT_EQ(picker.CellRect(25), QRect());

    struct Case {
        const char* Name;
        QPoint Point;
        int Index;
    };
    const Case cases[] = {
        {"first cell", {3, 3}, 0},
        {"second row, last cell", {2 + 9 * 22 + 5, 2 + 22 + 5}, 19},
        {"last image", {2 + 4 * 22 + 1, 2 + 2 * 22 + 1}, 24},
        {"after the last image", {2 + 5 * 22 + 1, 2 + 2 * 22 + 1}, -1},
        {"on the border", {0, 0}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picker.HitTest(c.Point), c.Index) << c.Name;

    picker.show();
    QSignalSpy changes(&picker, &TqxImagePicker::Change);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(2 + 5 * 22 + 1, 2 + 2 * 22 + 1));
    EXPECT_EQ(picker.SelImageIndex(), -1);
    EXPECT_EQ(changes.count(), 0) << "a click beside the images chooses nothing";
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(2 + 22 + 5, 5));
    EXPECT_EQ(picker.SelImageIndex(), 1);
    EXPECT_EQ(changes.count(), 1);
    // The point (5, 29) lies in row 1, column 0, which is index 10.
    QTest::mouseMove(&picker, QPoint(5, 2 + 22 + 5));
    EXPECT_EQ(picker.HighlightImageIndex(), 10);
    EXPECT_EQ(picker.SelImageIndex(), 1) << "hovering only highlights";

    {
        // The list dies at the end of this block while the picker lives on, so the picker has to
        // drop its pointer by itself.
        auto gone = std::make_unique<TImageList>();
        picker.SetImages(gone.get());
    }
    EXPECT_EQ(picker.Images(), nullptr) << "a freed list is let go";
}

TEST(ColorImageComboBoxProperties, SwatchesAreFramedColoursOnATransparentKey)
{
    struct Case {
        const char* Name;
        TColor Color;
        QColor Inside;
    };
    const Case cases[] = {
        {"red", clRed, QColor(255, 0, 0)},
        {"none shows the window colour", clNone, ColorToQColor(clWindow)},
        {"default shows the window colour", clDefault, ColorToQColor(clWindow)},
    };
    // Declared before the properties that refer to it, so it is destroyed after them.
    QComboBox combo;
    TqxImageComboBoxProperties properties(&combo);
    // Tags start at 7 and values at 70, so neither can be confused with a row number; row 1 gets
    // tag 8 and value 80.
    int tag = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        properties.AddItem(QString::fromLatin1(c.Name), c.Color, tag * 10, tag);
        const int row = combo.count() - 1;
        EXPECT_EQ(combo.itemData(row, TqxImageComboBoxProperties::ImageIndexRole).toInt(), row);
        EXPECT_EQ(combo.itemData(row, TqxImageComboBoxProperties::TagRole).toInt(), tag);
        const QImage swatch = properties.Images()->Image(row).toImage().convertToFormat(QImage::Format_ARGB32);
        // The frame runs from (1, 1) to (15, 15) with the colour inside it; (0, 0) lies outside
        // and has to be transparent.
        EXPECT_EQ(swatch.pixelColor(8, 8), c.Inside);
        EXPECT_EQ(swatch.pixelColor(1, 1), QColor(Qt::black));
        EXPECT_EQ(swatch.pixelColor(15, 15), QColor(Qt::black));
        EXPECT_EQ(swatch.pixelColor(0, 0).alpha(), 0) << "olive is the transparency key";
        ++tag;
    }
    EXPECT_EQ(combo.itemData(1, TqxImageComboBoxProperties::ValueRole).toInt(), 80);
}

}  // namespace
