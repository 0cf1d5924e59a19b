#pragma once
// TGraphicsUtils: the gradient the panels and headers paint.

#include <QColor>
#include <QRect>

class QPainter;

namespace TGraphicsUtils {

enum TqxGradientDirection { gdFromTopToBottom, gdFromLeftToRight };

// Steps bands from FromColor towards ToColor (the last band one step short of it); neighbouring bands overlap by
// one pixel. Steps 0 counts as 1.
void DrawGradient(QPainter& ACanvas, const QColor& AFromColor, const QColor& AToColor, int ASteps, const QRect& AR,
                  TqxGradientDirection ADirection);

}  // namespace TGraphicsUtils
