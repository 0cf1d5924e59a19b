/*
 * Keeps equally sized pixmaps in a list whose positions are the indexes; both ways of adding end
 * in Add, which emits Changed.
 */
#include "qxImageList.h"

#include <QBitmap>
#include <QPainter>

TImageList::TImageList(int AWidth, int AHeight, QObject* AOwner) : QObject(AOwner), FWidth(AWidth), FHeight(AHeight) {}

int TImageList::Add(const QPixmap& AImage)
{
    // Scaling ignores the aspect ratio: 32x16 is squeezed into 16x16.
    FImages << (AImage.size() == QSize(FWidth, FHeight) ? AImage : AImage.scaled(FWidth, FHeight));
    emit Changed();
    return Count() - 1;
}

int TImageList::AddMasked(const QPixmap& AImage, const QColor& AMaskColor)
{
    QPixmap image = AImage;
    // The mask is made at the picture's original size, before Add scales it.
    image.setMask(AImage.createMaskFromColor(AMaskColor, Qt::MaskInColor));
    return Add(image);
}

QPixmap TImageList::Image(int AIndex) const { return AIndex >= 0 && AIndex < Count() ? FImages[AIndex] : QPixmap(); }

void TImageList::Draw(QPainter& APainter, int AX, int AY, int AIndex) const
{
    if (AIndex >= 0 && AIndex < Count())
        APainter.drawPixmap(AX, AY, FImages[AIndex]);
}

void TImageList::Clear()
{
    FImages.clear();
    emit Changed();
}
