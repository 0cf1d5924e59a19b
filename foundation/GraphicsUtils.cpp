#include "GraphicsUtils.h"

#include <QPainter>
#include <cmath>

namespace TGraphicsUtils {

void DrawGradient(QPainter& Canvas, const QColor& FromColor, const QColor& ToColor, int Steps, const QRect& R,
                  TqxGradientDirection Direction)
{
    if (Steps <= 0)
        Steps = 1;
    const bool horizontal = Direction == gdFromLeftToRight;
    const double band = double(horizontal ? R.width() : R.height()) / Steps;
    // The class library rounds halves to even; so do we, so bands fall where they always fell.
    auto round = [](double v) { return int(std::nearbyint(v)); };
    for (int i = 0; i < Steps; ++i) {
        const QColor color(FromColor.red() + round(double(i) * (ToColor.red() - FromColor.red()) / Steps),
                           FromColor.green() + round(double(i) * (ToColor.green() - FromColor.green()) / Steps),
                           FromColor.blue() + round(double(i) * (ToColor.blue() - FromColor.blue()) / Steps));
        const int start = round(i * band);
        const int extent = round(band) + 1;
        const QRect rect = horizontal ? QRect(R.left() + start, R.top(), extent, R.height())
                                      : QRect(R.left(), R.top() + start, R.width(), extent);
        Canvas.fillRect(rect, color);
    }
}

}  // namespace TGraphicsUtils
