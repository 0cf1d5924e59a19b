#pragma once
// TqxColorImageList: an image list of 16 x 16 colour squares (the label lists and menus), each a black frame
// filled with the colour (the window colour for the default colour and none).

#include "qxGraphics.h"
#include "qxImageList.h"

class TqxColorImageList : public TImageList {
    Q_OBJECT
public:
    explicit TqxColorImageList(QObject* AOwner = nullptr) : TImageList(16, 16, AOwner) {}
    // Every call adds an image: the index of the new one.
    int IndexOfColor(TColor AColor);
};
