/*
 * Shows the current colour as the button's icon and lets a click replace it through the colour
 * dialog. Dialog and callers both go through SetColorValue, which stores and redraws before it
 * signals.
 */
#include "qxColorEdit.h"

#include "qxForms.h"

#include <QColorDialog>
#include <QPixmap>

TqxColorEdit::TqxColorEdit(QWidget* AParent) : QToolButton(AParent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(32, 14));
    ShowColor();
    connect(this, &QToolButton::clicked, this, [this] { Application::Guarded([this] { ChooseColor(); }); });
}

void TqxColorEdit::SetColorValue(TColor AValue)
{
    if (AValue == FColorValue)
        return;
    FColorValue = AValue;
    ShowColor();
    emit ColorChanged(FColorValue);
}

void TqxColorEdit::ChooseColor()
{
    const QColor chosen = QColorDialog::getColor(ColorToQColor(FColorValue), this);
    // A cancelled dialog returns an invalid colour, which leaves the value alone.
    if (chosen.isValid())
        SetColorValue(QColorToColor(chosen));
}

void TqxColorEdit::ShowColor()
{
    QPixmap swatch(iconSize());
    swatch.fill(ColorToQColor(FColorValue));
    setIcon(QIcon(swatch));
}
