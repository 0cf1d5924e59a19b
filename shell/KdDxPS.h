#pragma once
// TKdDxPS: page setup, preview and print of a control (the Calendar page's scheduler, a record list) on the one
// printer of the program, made on first use and freed with the application. A scheduler prints in the options'
// calendar font, any other control in the record-list font. A null control does nothing.

class QPrinter;
class QWidget;
struct TFont;

namespace TKdDxPS {

void PageSetup(QWidget* AComponent);
void PrintPreview(QWidget* AComponent);
// Prints without a dialog.
void Print(QWidget* AComponent);

// The font a control prints in.
TFont LinkFont(const QWidget* AComponent);
// The control onto APrinter in its font, one page.
void PrintTo(QWidget* AComponent, QPrinter& APrinter);

}  // namespace TKdDxPS
