/*
 * Paints a set of emoticons in code and keeps them in an image list on one shared form. The first
 * use of Sole leads to the constructor, which draws every face once at the list's image size. Each
 * face follows from its index alone, so no image files are read here.
 */
#include "qxImagesForm.h"

#include "qxImageList.h"
#include "qxSoleSlot.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// An emoticon of ours: a face whose eyes, brows, mouth and colour vary with the index.
QPixmap Face(int AIndex, int ASize)
{
    // Takes each feature from a different remainder of the index. Index 7 gives 7 / 5 % 4 = 1, the
    // second colour; 7 % 4 = 3, tall eyes; 7 % 3 = 1, no brows; and 7 % 5 = 2, the surprised
    // mouth.
    QPixmap pixmap(ASize, ASize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 20 x 20 grid, so a size of 40 doubles them, line widths
    // included.
    p.scale(ASize / 20.0, ASize / 20.0);
    const QColor faces[] = {QColor(0xff, 0xd2, 0x3f), QColor(0xff, 0xc0, 0x30), QColor(0xff, 0x9a, 0x8a),
                            QColor(0xa8, 0xd8, 0x70)};
    const QColor ink(0x5a, 0x3a, 0x10);
    p.setPen(QPen(ink, 1));
    p.setBrush(faces[AIndex / 5 % 4]);
    p.drawEllipse(QRectF(1, 1, 18, 18));
    p.setBrush(ink);
    const int eyes = AIndex % 4;
    if (eyes == 1) {  // winking
        p.drawEllipse(QPointF(7, 8), 1.3, 1.6);
        p.drawLine(QPointF(11.5, 8), QPointF(14.5, 8));
    } else if (eyes == 2) {  // closed, smiling eyes
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree, so this is the upper half of the ellipse.
        p.drawArc(QRectF(5, 6.5, 4, 3), 0, 180 * 16);
        p.drawArc(QRectF(11, 6.5, 4, 3), 0, 180 * 16);
    } else {
        p.drawEllipse(QPointF(7, 8), 1.3, eyes == 3 ? 2.2 : 1.6);
        p.drawEllipse(QPointF(13, 8), 1.3, eyes == 3 ? 2.2 : 1.6);
    }
    if (AIndex % 3 == 2) {  // brows
        p.drawLine(QPointF(5, 4.8), QPointF(8.5, 5.6));
        p.drawLine(QPointF(15, 4.8), QPointF(11.5, 5.6));
    }
    // The ink brush from the eyes would otherwise fill the curved mouths.
    p.setBrush(Qt::NoBrush);
    QPainterPath mouth;
    // clang-format off
    switch (AIndex % 5) {
    case 0: mouth.moveTo(6, 12); mouth.quadTo(10, 16.5, 14, 12); break;            // smile
    case 1: mouth.moveTo(6, 15); mouth.quadTo(10, 11, 14, 15); break;              // sad
    case 2: mouth.addEllipse(QRectF(8.3, 12, 3.4, 3.6)); break;                    // surprised
    case 3: mouth.moveTo(6.5, 13.5); mouth.lineTo(13.5, 13.5); break;              // straight
    default: mouth.moveTo(5.5, 11.5); mouth.quadTo(10, 18, 14.5, 11.5); mouth.closeSubpath(); break;  // laughing
    }
    // clang-format on
    if (AIndex % 5 == 4)
        p.setBrush(QColor(0xa0, 0x20, 0x20));
    p.drawPath(mouth);
    return pixmap;
}

}  // namespace

TqxImagesForm::TqxImagesForm(QWidget* AOwner) : TqxBaseForm(AOwner), ilFace(new TImageList(20, 20, this))
{
    setObjectName(QStringLiteral("qxImagesForm"));
    ilFace->setObjectName(QStringLiteral("ilFace"));
    for (int i = 0; i < FaceCount; ++i)
        ilFace->Add(Face(i, ilFace->Width()));
}

// Pixmaps and widgets need the application object, so the first call must come after it is
// created. The clean-up is registered while the form is being made, so a program that makes none
// registers nothing.
TqxImagesForm& TqxImagesForm::Sole()
{
    return *TqxSoleSlot<TqxImagesForm>::Get(true, [] {
        // A widget must go before the application object; the post routines run first in its destructor.
        qAddPostRoutine([] { TqxSoleSlot<TqxImagesForm>::Free(); });
        return new TqxImagesForm;
    });
}
