/*
 * Paints a gradient as solid bands laid side by side along one axis of the rectangle, each filled
 * straight onto the caller's painter. Colours are built from red, green and blue alone, so every
 * band is opaque.
 */
#include "GraphicsUtils.h"

#include <QPainter>
#include <cmath>

namespace TGraphicsUtils {

void DrawGradient(QPainter& ACanvas, const QColor& AFromColor, const QColor& AToColor, int ASteps, const QRect& AR,
                  TqxGradientDirection ADirection)
{
    if (ASteps <= 0)
        ASteps = 1;
    const bool horizontal = ADirection == gdFromLeftToRight;
    const double band = double(horizontal ? AR.width() : AR.height()) / ASteps;
    // The class library rounds halves to even; so do we, so bands fall where they always fell.
    auto round = [](double AV) { return int(std::nearbyint(AV)); };
    for (int i = 0; i < ASteps; ++i) {
        // From 0 to 200 in 4 steps a channel takes 0, 50, 100 and 150.
        const QColor color(AFromColor.red() + round(double(i) * (AToColor.red() - AFromColor.red()) / ASteps),
                           AFromColor.green() + round(double(i) * (AToColor.green() - AFromColor.green()) / ASteps),
                           AFromColor.blue() + round(double(i) * (AToColor.blue() - AFromColor.blue()) / ASteps));
        // Taken from the unrounded band size, so rounding errors don't add up. Width 10 in 4 steps
        // starts bands at 0, 2, 5 and 8; without the extra pixel of extent, columns 4 and 7 would
        // stay unpainted.
        const int start = round(i * band);
        const int extent = round(band) + 1;
        const QRect rect = horizontal ? QRect(AR.left() + start, AR.top(), extent, AR.height())
                                      : QRect(AR.left(), AR.top() + start, AR.width(), extent);
        ACanvas.fillRect(rect, color);
    }
}

}  // namespace TGraphicsUtils
