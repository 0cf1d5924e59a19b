#pragma once
// Work a window's first showing does not need, run right after the window has painted.

#include <functional>

class QWidget;

namespace Application {

// Runs AWork once from the event loop, after the next paint of AWidget's window, or soon when that window is
// hidden, as nothing paints then. AWidget is marked for painting, so that paint comes. Nothing runs once AWidget
// is gone; what AWork lets through goes to HandleException.
void AfterNextPaint(QWidget* AWidget, std::function<void()> AWork);

}  // namespace Application
