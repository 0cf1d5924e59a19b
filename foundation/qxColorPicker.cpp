/*
 * Builds one checkable button for each entry of a fixed colour table and keeps the pressed states
 * in step with the selected colour. FSwatches runs parallel to Colors(), so an index into one
 * holds for the other; hints, lookup and checks rely on that. A click stores the colour before it
 * emits Clicked, so a handler already reads the new value from SelectedColor.
 */
#include "qxColorPicker.h"

#include "qxForms.h"

#include <QGridLayout>
#include <QPixmap>
#include <QToolButton>

namespace {

constexpr int Columns = 8;
constexpr int SwatchExtent = 16;

}  // namespace

const QList<TColor>& TqxColorPicker::Colors()
{
    // The class library's sixteen named colours, then pale tones that suit a note's background.
    static const QList<TColor> colors = {clBlack,  clMaroon, clGreen,  clOlive,      clNavy,    clPurple, clTeal,
                                         clGray,   clSilver, clRed,    clLime,       clYellow,  clBlue,   clFuchsia,
                                         clAqua,   clWhite,  0xC0FFFF, 0xC0FFC0,     0xFFFFC0,  0xFFC0C0, 0xFFC0FF,
                                         0xC0C0FF, 0xC0E0FF, 0xE0E0E0, clMoneyGreen, clSkyBlue, clCream,  clMedGray,
                                         0x80FFFF, 0x80FF80, 0xFFFF80, 0x8080FF};
    return colors;
}

TqxColorPicker::TqxColorPicker(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("qxColorPicker"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setContentsMargins(2, 2, 2, 2);
    for (int i = 0; i < Colors().size(); ++i) {
        const TColor color = Colors()[i];
        auto* swatch = new QToolButton(this);
        swatch->setCheckable(true);
        swatch->setAutoRaise(true);
        QPixmap picture(SwatchExtent, SwatchExtent);
        picture.fill(ColorToQColor(color));
        swatch->setIcon(picture);
        swatch->setIconSize(picture.size());
        swatch->setToolTip(ColorToString(color));
        connect(swatch, &QToolButton::clicked, this, [this, color] {
            Application::Guarded([this, color] {
                SetSelectedColor(color);
                emit Clicked();
            });
        });
        // Fills row by row: index 10 lands in row 1, column 2, and the 32 colours make four rows.
        grid->addWidget(swatch, i / Columns, i % Columns);
        FSwatches << swatch;
    }
    SetShowBorder(false);
}

void TqxColorPicker::SetSelectedColor(TColor AValue)
{
    // An unchanged colour is not skipped: clicking the selected swatch has just toggled it off,
    // and UpdateChecks presses it again.
    FSelectedColor = AValue;
    UpdateChecks();
}

void TqxColorPicker::SetShowHints(bool AValue)
{
    for (int i = 0; i < FSwatches.size(); ++i)
        FSwatches[i]->setToolTip(AValue ? ColorToString(Colors()[i]) : QString());
}

void TqxColorPicker::SetShowBorder(bool AValue)
{
    setStyleSheet(AValue ? QStringLiteral("TqxColorPicker { border: 1px solid palette(mid); }") : QString());
}

QToolButton* TqxColorPicker::SwatchOf(TColor AColor) const
{
    const qsizetype index = Colors().indexOf(AColor);
    return index < 0 ? nullptr : FSwatches[index];
}

void TqxColorPicker::UpdateChecks()
{
    // setChecked does not emit clicked, so this cannot lead back into the click handler.
    for (int i = 0; i < FSwatches.size(); ++i)
        FSwatches[i]->setChecked(Colors()[i] == FSelectedColor);
}
