/*
 * Draws a swatch and adds it with clOlive as mask colour.
 */
#include "qxColorImageList.h"

#include "qxImagePicker.h"

int TqxColorImageList::IndexOfColor(TColor AColor)
{
    return AddMasked(TqxImageComboBoxProperties::ColorSwatch(AColor), ColorToQColor(clOlive));
}
