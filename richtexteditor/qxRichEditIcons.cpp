/*
 * Paints tool bar icons with vector code instead of loading image files. Drawings() maps a picture
 * name to a function that draws on a 16 by 16 grid, and TDrawnIconEngine scales the painter so
 * that this grid fills the requested rectangle before running the function. Icon() wraps a
 * function from the table, while ColorIcon() builds one that remembers a colour. The small drawing
 * helpers set pen, brush or font and leave them set, so the order of calls inside a picture
 * matters; the engine restores the painter once the picture is done.
 */
#include "qxRichEditIcons.h"

#include <QFont>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

const QColor Ink(0x33, 0x3d, 0x4a);
const QColor Blue(0x2a, 0x6f, 0xc9);
const QColor Red(0xd0, 0x30, 0x30);
const QColor Paper(0xff, 0xff, 0xff);
const QColor Green(0x2e, 0x8b, 0x3a);

using TDraw = std::function<void(QPainter&)>;

// Sets the pen but not the brush, and the pen stays on the painter. A picture that draws shapes
// after calling this has to choose its own pen again.
void Lines(QPainter& AP, const QList<QLineF>& ALines, const QColor& AColor = Ink, qreal AWidth = 1.4)
{
    // Round caps reach half the pen width past both ends, so strokes that share an end point join
    // without a notch. At width 1.4 a bar from 2 to 14 covers 1.3 to 14.7.
    AP.setPen(QPen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF& l : ALines)
        AP.drawLine(l);
}

void Letter(QPainter& AP, const QString& AText, const QRectF& ARect, int AWeight, bool AItalic = false,
            const QColor& AColor = Ink, qreal ASize = 11)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size is in grid units, because the painter is already scaled: 13 becomes 26 pixels in a
    // 32-pixel icon. A fraction in ASize is cut off.
    font.setPixelSize(int(ASize));
    // AWeight follows Qt 6's numeric scale, where 400 is normal and 700 is bold.
    font.setWeight(QFont::Weight(AWeight));
    font.setItalic(AItalic);
    AP.setFont(font);
    AP.setPen(AColor);
    // The text is centred in ARect, so callers place a letter by shifting or shrinking the
    // rectangle.
    AP.drawText(ARect, Qt::AlignCenter, AText);
}

// Leaves the white brush on the painter. A later shape that should be hollow or of another colour
// must set its brush after this call.
void Page(QPainter& AP, const QRectF& ARect)
{
    AP.setPen(QPen(Ink, 1));
    AP.setBrush(Paper);
    // The 1-unit outline is centred on the edge, which is why callers pass coordinates ending in
    // .5: an edge at 1.5 paints from 1 to 2, a whole pixel at size 16.
    AP.drawRect(ARect);
}

// The four alignments and the indents: bars of text.
void TextBars(QPainter& AP, Qt::Alignment AAlign)
{
    // Uneven lengths make the alignment visible; justified text ignores them and uses 12
    // throughout.
    const qreal widths[] = {12, 8, 12, 7, 12};
    QList<QLineF> lines;
    for (int i = 0; i < 5; ++i) {
        qreal w = AAlign == Qt::AlignJustify ? 12 : widths[i];
        qreal x = 2;
        if (AAlign == Qt::AlignRight)
            x = 14 - w;
        else if (AAlign == Qt::AlignHCenter)
            x = 8 - w / 2;
        // The bars live between x 2 and 14. The second one, 8 wide, runs 2 to 10 when left
        // aligned, 6 to 14 when right aligned and 4 to 12 when centred. Rows are 2.6 apart, from y
        // 3 to 13.4.
        lines << QLineF(x, 3 + i * 2.6, x + w, 3 + i * 2.6);
    }
    Lines(AP, lines);
}

// The two branches mirror each other around x = 8, so a point at x in one lies at 16 - x in the
// other (12 and 4, 13.5 and 2.5). Change them together.
void Arrow(QPainter& AP, bool ARight)
{
    QPainterPath path;
    if (ARight) {
        path.moveTo(3, 11);
        path.cubicTo(3, 5, 10, 4, 12, 8);
        AP.setPen(QPen(Blue, 1.8, Qt::SolidLine, Qt::RoundCap));
        // drawPath also fills with the current brush and none is chosen here, so the curve stays
        // open only while the painter has no brush. Undo and redo draw nothing before it.
        AP.drawPath(path);
        Lines(AP, {{12, 8, 13.5, 4.5}, {12, 8, 8.5, 7.5}}, Blue, 1.8);
    } else {
        path.moveTo(13, 11);
        path.cubicTo(13, 5, 6, 4, 4, 8);
        AP.setPen(QPen(Blue, 1.8, Qt::SolidLine, Qt::RoundCap));
        AP.drawPath(path);
        Lines(AP, {{4, 8, 2.5, 4.5}, {4, 8, 7.5, 7.5}}, Blue, 1.8);
    }
}

// Draws a filled box and then the inner dividers. The loops start at 1, so one row and one column
// give a plain box, which merge-cells uses.
void Grid(QPainter& AP, int ARows, int ACols, const QRectF& ARect)
{
    AP.setPen(QPen(Ink, 1));
    AP.setBrush(Paper);
    AP.drawRect(ARect);
    for (int r = 1; r < ARows; ++r) {
        // The height is a qreal, so thirds are not rounded: 3 rows in a height of 11 starting at
        // 2.5 put the dividers near 6.17 and 9.83.
        const qreal y = ARect.top() + ARect.height() * r / ARows;
        AP.drawLine(QPointF(ARect.left(), y), QPointF(ARect.right(), y));
    }
    for (int c = 1; c < ACols; ++c) {
        const qreal x = ARect.left() + ARect.width() * c / ACols;
        AP.drawLine(QPointF(x, ARect.top()), QPointF(x, ARect.bottom()));
    }
}

void Magnifier(QPainter& AP, const QPointF& ACentre, qreal ARadius)
{
    AP.setPen(QPen(Ink, 1.6));
    AP.setBrush(QColor(0xdd, 0xee, 0xff));
    AP.drawEllipse(ACentre, ARadius, ARadius);
    // The handle leaves the lens on its lower right diagonal: 0.7 of the radius in x and y is
    // about the rim, since cos 45° is 0.707. For centre 6.5 and radius 4 it runs from 9.3 to 14.1,
    // so centre plus 1.9 radii has to stay below 16.
    Lines(AP, {{ACentre + QPointF(ARadius * 0.7, ARadius * 0.7), ACentre + QPointF(ARadius * 1.9, ARadius * 1.9)}}, Ink,
          2.2);
}

void Printer(QPainter& AP)
{
    // Painted back to front: the upper sheet ends at y 6.5 where the body begins, and the lower
    // sheet is laid over the body. The body needs its own brush because Page leaves a white one.
    Page(AP, QRectF(4.5, 1.5, 7, 5));
    AP.setBrush(QColor(0x9a, 0xa5, 0xb1));
    AP.setPen(QPen(Ink, 1));
    AP.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    Page(AP, QRectF(4.5, 10.5, 7, 4));
}

void Chain(QPainter& AP)
{
    AP.setPen(QPen(Blue, 1.8));
    // Without clearing the brush, the white left by Page in the file-link picture would fill the
    // links and hide what lies under them.
    AP.setBrush(Qt::NoBrush);
    AP.drawRoundedRect(QRectF(1.5, 6, 7.5, 4.5), 2.2, 2.2);
    AP.drawRoundedRect(QRectF(7, 5.5, 7.5, 4.5), 2.2, 2.2);
}

// The arms reach 2.5 units from the centre, so around (12.5, 4) the bar runs from x 10 to 15.
void PlusMinus(QPainter& AP, const QPointF& ACentre, bool APlus, const QColor& AColor)
{
    QList<QLineF> lines{{ACentre - QPointF(2.5, 0), ACentre + QPointF(2.5, 0)}};
    if (APlus)
        lines << QLineF(ACentre - QPointF(0, 2.5), ACentre + QPointF(0, 2.5));
    Lines(AP, lines, AColor, 1.8);
}

// The table is built on the first call and lives until the program ends, so the returned reference
// and iterators into it stay valid. Keys must be unique: with a repeated one the later entry would
// replace the earlier.
const QHash<QString, TDraw>& Drawings()
{
    static const QHash<QString, TDraw> drawings = {
        {QStringLiteral("undo"), [](QPainter& p) { Arrow(p, false); }},
        {QStringLiteral("redo"), [](QPainter& p) { Arrow(p, true); }},
        {QStringLiteral("cut"),
         [](QPainter& p) {
             Lines(p, {{4, 1.5, 10.5, 10}, {12, 1.5, 5.5, 10}}, Ink, 1.4);
             // Lines has left the ink pen behind, so the rings need their own.
             p.setPen(QPen(Red, 1.6));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
             p.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
         }},
        {QStringLiteral("copy"),
         [](QPainter& p) {
             Page(p, QRectF(1.5, 1.5, 8, 10));
             // The second page is opaque and drawn later, so it covers the first where they
             // overlap, from x 6.5 to 9.5, and looks like the front sheet.
             Page(p, QRectF(6.5, 4.5, 8, 10));
             Lines(p, {{8.5, 7.5, 12.5, 7.5}, {8.5, 10, 12.5, 10}}, Blue, 1);
         }},
        {QStringLiteral("paste"),
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(QColor(0xc8, 0x9b, 0x5a));
             p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1.5, 1.5);
             p.setBrush(QColor(0x9a, 0xa5, 0xb1));
             p.drawRect(QRectF(4, 1, 5, 3));
             Page(p, QRectF(6.5, 6.5, 8, 8.5));
         }},
        {QStringLiteral("delete"),
         [](QPainter& p) {
             Lines(p, {{3.5, 3.5, 12.5, 12.5}, {12.5, 3.5, 3.5, 12.5}}, Red, 2.2);
         }},
        {QStringLiteral("bold"),
         [](QPainter& p) { Letter(p, QStringLiteral("B"), QRectF(0, 0, 16, 16), 900, false, Ink, 13); }},
        {QStringLiteral("italic"),
         [](QPainter& p) { Letter(p, QStringLiteral("I"), QRectF(0, 0, 16, 16), 600, true, Ink, 13); }},
        {QStringLiteral("underline"),
         [](QPainter& p) {
             // The box is raised by 1.5 and ends at 13.5, which keeps the letter clear of the line
             // at 14.5.
             Letter(p, QStringLiteral("U"), QRectF(0, -1.5, 16, 15), 600, false, Ink, 12);
             Lines(p, {{3.5, 14.5, 12.5, 14.5}}, Ink, 1.4);
         }},
        {QStringLiteral("strikeout"),
         [](QPainter& p) {
             Letter(p, QStringLiteral("S"), QRectF(0, 0, 16, 16), 600, false, Ink, 13);
             Lines(p, {{2.5, 8.5, 13.5, 8.5}}, Red, 1.4);
         }},
        {QStringLiteral("superscript"),
         [](QPainter& p) {
             // The base letter is centred at y 9.5 and the digit at y 4; subscript reverses this
             // with 6 and 12.
             Letter(p, QStringLiteral("x"), QRectF(0, 3, 11, 13), 600, false, Ink, 12);
             Letter(p, QStringLiteral("2"), QRectF(9, 0, 7, 8), 700, false, Blue, 8);
         }},
        {QStringLiteral("subscript"),
         [](QPainter& p) {
             Letter(p, QStringLiteral("x"), QRectF(0, 0, 11, 12), 600, false, Ink, 12);
             Letter(p, QStringLiteral("2"), QRectF(9, 8, 7, 8), 700, false, Blue, 8);
         }},
        {QStringLiteral("grow-font"),
         [](QPainter& p) {
             Letter(p, QStringLiteral("A"), QRectF(0, 2, 11, 14), 700, false, Ink, 13);
             PlusMinus(p, QPointF(12.5, 4), true, Blue);
         }},
        {QStringLiteral("shrink-font"),
         [](QPainter& p) {
             Letter(p, QStringLiteral("A"), QRectF(0, 4, 10, 12), 700, false, Ink, 10);
             PlusMinus(p, QPointF(12.5, 4), false, Blue);
         }},
        {QStringLiteral("align-left"), [](QPainter& p) { TextBars(p, Qt::AlignLeft); }},
        {QStringLiteral("align-center"), [](QPainter& p) { TextBars(p, Qt::AlignHCenter); }},
        {QStringLiteral("align-right"), [](QPainter& p) { TextBars(p, Qt::AlignRight); }},
        {QStringLiteral("align-justify"), [](QPainter& p) { TextBars(p, Qt::AlignJustify); }},
        {QStringLiteral("bullets"),
         [](QPainter& p) {
             // No outline for the dots. Their centres at 3.5, 8 and 12.5 match the heights of the
             // lines drawn next, and Lines brings its own pen.
             p.setPen(Qt::NoPen);
             p.setBrush(Blue);
             for (int i = 0; i < 3; ++i)
                 p.drawEllipse(QPointF(3, 3.5 + i * 4.5), 1.6, 1.6);
             Lines(p, {{6.5, 3.5, 14, 3.5}, {6.5, 8, 14, 8}, {6.5, 12.5, 14, 12.5}});
         }},
        {QStringLiteral("numbering"),
         [](QPainter& p) {
             // The boxes are 6 high and 4.6 apart, so the digits are centred at 3, 7.6 and 12.2,
             // slightly above the lines beside them.
             for (int i = 0; i < 3; ++i)
                 Letter(p, QString::number(i + 1), QRectF(0, i * 4.6, 6, 6), 700, false, Blue, 6);
             Lines(p, {{6.5, 3.5, 14, 3.5}, {6.5, 8, 14, 8}, {6.5, 12.5, 14, 12.5}});
         }},
        {QStringLiteral("indent-more"),
         [](QPainter& p) {
             // Both indent pictures use these same lines; the direction of the triangle alone
             // tells them apart. The two short lines start at 7 to leave room for it.
             Lines(p, {{2, 2.5, 14, 2.5}, {7, 6, 14, 6}, {7, 9.5, 14, 9.5}, {2, 13, 14, 13}});
             p.setPen(Qt::NoPen);
             p.setBrush(Blue);
             p.drawPolygon(QPolygonF({{1.5, 5}, {5, 7.8}, {1.5, 10.6}}));
         }},
        {QStringLiteral("indent-less"),
         [](QPainter& p) {
             Lines(p, {{2, 2.5, 14, 2.5}, {7, 6, 14, 6}, {7, 9.5, 14, 9.5}, {2, 13, 14, 13}});
             p.setPen(Qt::NoPen);
             p.setBrush(Blue);
             p.drawPolygon(QPolygonF({{5, 5}, {1.5, 7.8}, {5, 10.6}}));
         }},
        {QStringLiteral("picture"),
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(QColor(0xcf, 0xe6, 0xff));
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             p.setPen(Qt::NoPen);
             p.setBrush(Green);
             // The hills span x 2 to 14 and end at y 13, exactly the inner edge of the 1-unit
             // frame, so they do not paint over it.
             p.drawPolygon(QPolygonF({{2, 13}, {6.5, 7}, {9.5, 10.5}, {11, 9}, {14, 13}}));
             p.setBrush(QColor(0xf2, 0xb6, 0x1d));
             p.drawEllipse(QPointF(11, 5.5), 1.6, 1.6);
         }},
        {QStringLiteral("attachment"),
         [](QPainter& p) {
             QPainterPath clip;
             clip.moveTo(10.5, 5);
             clip.lineTo(10.5, 12);
             // Negative sweeps run clockwise in Qt. This arc starts at (10.5, 12), passes the
             // bottom and ends at (5.5, 12); the upper one turns from the left side over the top
             // to x 9, where the inner wire goes down.
             clip.arcTo(QRectF(5.5, 9.5, 5, 5), 0, -180);
             clip.lineTo(5.5, 3.5);
             clip.arcTo(QRectF(5.5, 1.5, 3.5, 3.5), 180, -180);
             clip.lineTo(9, 11);
             p.setPen(QPen(Ink, 1.3, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             p.drawPath(clip);
         }},
        {QStringLiteral("file-link"),
         [](QPainter& p) {
             Page(p, QRectF(1.5, 1.5, 8, 11));
             Chain(p);
         }},
        {QStringLiteral("hyperlink"), [](QPainter& p) { Chain(p); }},
        {QStringLiteral("spell"),
         [](QPainter& p) {
             Letter(p, QStringLiteral("abc"), QRectF(0, 0, 16, 9), 700, false, Ink, 7);
             Lines(p, {{3, 11, 6.5, 14}, {6.5, 14, 13.5, 7.5}}, Green, 2);
         }},
        {QStringLiteral("print"), [](QPainter& p) { Printer(p); }},
        {QStringLiteral("print-preview"),
         [](QPainter& p) {
             Page(p, QRectF(1.5, 1.5, 10, 13));
             Magnifier(p, QPointF(9, 9), 3);
         }},
        {QStringLiteral("page-setup"),
         [](QPainter& p) {
             Page(p, QRectF(2.5, 1.5, 11, 13));
             p.setPen(QPen(Blue, 1, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             // The dashed frame sits 2 units inside the page on each side.
             p.drawRect(QRectF(4.5, 3.5, 7, 9));
         }},
        {QStringLiteral("find"), [](QPainter& p) { Magnifier(p, QPointF(6.5, 6.5), 4); }},
        {QStringLiteral("replace"),
         [](QPainter& p) {
             Magnifier(p, QPointF(5.5, 5.5), 3.5);
             Letter(p, QStringLiteral("ab"), QRectF(7, 8, 9, 8), 700, false, Blue, 7);
         }},
        {QStringLiteral("table"), [](QPainter& p) { Grid(p, 3, 3, QRectF(1.5, 2.5, 13, 11)); }},
        {QStringLiteral("merge-cells"),
         [](QPainter& p) {
             Grid(p, 1, 1, QRectF(1.5, 3.5, 13, 9));
             Lines(p, {{4, 8, 7, 8}, {9, 8, 12, 8}}, Blue, 1.4);
             // The heads point inwards, towards the gap between x 7 and 9 that the shafts leave.
             Lines(p, {{7, 8, 5.5, 6.5}, {7, 8, 5.5, 9.5}, {9, 8, 10.5, 6.5}, {9, 8, 10.5, 9.5}}, Blue, 1.2);
         }},
        {QStringLiteral("split-cells"),
         [](QPainter& p) {
             Grid(p, 1, 2, QRectF(1.5, 3.5, 13, 9));
             Lines(p, {{3, 8, 6, 8}, {10, 8, 13, 8}}, Blue, 1.4);
         }},
        {QStringLiteral("insert-col-left"),
         [](QPainter& p) {
             // The four insert pictures keep a strip free beside the grid and leave 1 unit between
             // it and the plus: here the plus ends at x 5.5 and the grid begins at 6.5.
             Grid(p, 3, 2, QRectF(6.5, 2.5, 8, 11));
             PlusMinus(p, QPointF(3, 8), true, Green);
         }},
        {QStringLiteral("insert-col-right"),
         [](QPainter& p) {
             Grid(p, 3, 2, QRectF(1.5, 2.5, 8, 11));
             PlusMinus(p, QPointF(13, 8), true, Green);
         }},
        {QStringLiteral("insert-row-above"),
         [](QPainter& p) {
             Grid(p, 2, 3, QRectF(2.5, 6.5, 11, 8));
             PlusMinus(p, QPointF(8, 3), true, Green);
         }},
        {QStringLiteral("insert-row-below"),
         [](QPainter& p) {
             Grid(p, 2, 3, QRectF(2.5, 1.5, 11, 8));
             PlusMinus(p, QPointF(8, 13), true, Green);
         }},
        {QStringLiteral("delete-cols"),
         [](QPainter& p) {
             Grid(p, 3, 2, QRectF(1.5, 2.5, 8, 11));
             Lines(p, {{11, 5.5, 15, 9.5}, {15, 5.5, 11, 9.5}}, Red, 1.6);
         }},
        {QStringLiteral("delete-rows"),
         [](QPainter& p) {
             Grid(p, 2, 3, QRectF(2.5, 1.5, 11, 8));
             Lines(p, {{6, 11, 10, 15}, {10, 11, 6, 15}}, Red, 1.6);
         }},
        {QStringLiteral("text-file"),
         [](QPainter& p) {
             Page(p, QRectF(2.5, 1.5, 11, 13));
             Lines(p, {{4.5, 5, 11.5, 5}, {4.5, 7.5, 11.5, 7.5}, {4.5, 10, 9.5, 10}}, Blue, 1);
         }},
        {QStringLiteral("date-time"),
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1.2));
             p.setBrush(Paper);
             p.drawEllipse(QPointF(8, 8), 6.3, 6.3);
             Lines(p, {{8, 8, 8, 4}, {8, 8, 11, 9.5}}, Blue, 1.4);
         }},
        {QStringLiteral("separator"),
         [](QPainter& p) {
             Lines(p, {{1.5, 8, 14.5, 8}}, Ink, 2);
         }},
        {QStringLiteral("paragraph"),
         [](QPainter& p) { Letter(p, QStringLiteral("\u00B6"), QRectF(0, 0, 16, 16), 700, false, Ink, 13); }},
        {QStringLiteral("background"),
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(QColor(0xff, 0xe9, 0x9e));
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             Lines(p, {{4, 5, 12, 5}, {4, 8, 12, 8}, {4, 11, 9, 11}});
         }},
        {QStringLiteral("properties"),
         [](QPainter& p) {
             Page(p, QRectF(2.5, 1.5, 11, 13));
             Lines(p,
                   {{4.5, 5, 6, 5},
                    {7.5, 5, 11.5, 5},
                    {4.5, 8, 6, 8},
                    {7.5, 8, 11.5, 8},
                    {4.5, 11, 6, 11},
                    {7.5, 11, 11.5, 11}},
                   Blue, 1);
         }},
        {QStringLiteral("select-all"),
         [](QPainter& p) {
             p.setPen(QPen(Blue, 1, Qt::DashLine));
             p.setBrush(QColor(0xdd, 0xee, 0xff));
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             Lines(p, {{4, 5, 12, 5}, {4, 8, 12, 8}, {4, 11, 9, 11}});
         }},
    };
    return drawings;
}

// Draws the picture anew for every size, so it stays sharp.
class TDrawnIconEngine : public QIconEngine {
public:
    explicit TDrawnIconEngine(TDraw ADraw) : FDraw(std::move(ADraw)) {}
    // The on/off state is ignored, and of the modes only Disabled changes the look; active and
    // selected icons are drawn like normal ones.
    void paint(QPainter* APainter, const QRect& ARect, QIcon::Mode AMode, QIcon::State) override
    {
        // The pictures change pen, brush and font and never reset them, so the caller's painter is
        // protected by this save and the restore below.
        APainter->save();
        APainter->setRenderHint(QPainter::Antialiasing);
        APainter->translate(ARect.topLeft());
        // Translation has to come before scaling so that the offset stays in the caller's units.
        // For a 32 by 32 rectangle at (10, 20), grid point (8, 8) lands on (26, 36); the other
        // order would double the offset. A rectangle that is not square stretches the picture.
        APainter->scale(ARect.width() / 16.0, ARect.height() / 16.0);
        if (AMode == QIcon::Disabled)
            APainter->setOpacity(0.35);
        FDraw(*APainter);
        APainter->restore();
    }
    QPixmap pixmap(const QSize& ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        QPixmap pixmap(ASize);
        // A new QPixmap has undefined content, so it must be cleared before anything is drawn on
        // it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), ASize), AMode, AState);
        return pixmap;
    }
    // QIcon owns its engine and asks for a clone when a shared icon is about to change; the copied
    // function carries its captured colour along.
    QIconEngine* clone() const override { return new TDrawnIconEngine(FDraw); }

private:
    // Must hold a callable, since paint() calls it without a test and an empty std::function
    // throws.
    TDraw FDraw;
};

}  // namespace

namespace TRichEditIcons {

QIcon Icon(const QString& AName)
{
    const auto it = Drawings().constFind(AName);
    // The name must match exactly, including case. The engine gets its own copy of the function,
    // and the QIcon takes ownership of the engine.
    return it == Drawings().constEnd() ? QIcon() : QIcon(new TDrawnIconEngine(*it));
}

QIcon ColorIcon(const QString& AName, const QColor& AColor)
{
    // Any name other than "font-color" gives the brush shape, so unlike Icon() this never returns
    // an empty icon.
    const bool font = AName == QLatin1String("font-color");
    // Captured by value because painting happens later, after the arguments are gone. A new colour
    // therefore needs a new icon.
    return QIcon(new TDrawnIconEngine([font, AColor](QPainter& p) {
        if (font) {
            Letter(p, QStringLiteral("A"), QRectF(0, -1, 16, 13), 700, false, Ink, 12);
        } else {
            p.setPen(QPen(Ink, 1));
            p.setBrush(QColor(0xf5, 0xf5, 0xf5));
            p.drawPolygon(QPolygonF({{4, 2}, {11, 2}, {11, 7}, {7.5, 11}, {4, 7}}));
        }
        p.setPen(QPen(Ink, 0.6));
        // An invalid colour leaves the bar unfilled, with just its thin outline. The bar starts at
        // y 12, below the letter's box and the brush tip at 11.
        p.setBrush(AColor.isValid() ? AColor : QColor(Qt::transparent));
        p.drawRect(QRectF(1.5, 12, 13, 3));
    }));
}

}  // namespace TRichEditIcons
