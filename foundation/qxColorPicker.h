#pragma once
// TqxColorPicker: a grid of colour swatches that a menu holds (the desktop notes' "Background Color"): a click on
// a swatch makes it the selected colour and tells Clicked, so the holder closes its menu and applies the colour.

#include "qxGraphics.h"

#include <QList>
#include <QWidget>

class QToolButton;

class TqxColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit TqxColorPicker(QWidget* AParent = nullptr);

    TColor SelectedColor() const { return FSelectedColor; }
    // The swatch of the colour shows pressed; a colour without a swatch presses none.
    void SetSelectedColor(TColor AValue);
    // Each swatch's colour name as its tool tip; off, the swatches show no hints.
    void SetShowHints(bool AValue);
    // A thin frame around the grid; off, the swatches fill the menu item alone.
    void SetShowBorder(bool AValue);
    // The colours of the swatches, row by row.
    static const QList<TColor>& Colors();
    // The swatch of the colour (tests click it); null when it has none.
    QToolButton* SwatchOf(TColor AColor) const;

signals:
    void Clicked();

private:
    void UpdateChecks();

    QList<QToolButton*> FSwatches;
    TColor FSelectedColor = clNone;
};
