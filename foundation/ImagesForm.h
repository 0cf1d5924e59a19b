#pragma once
// TImagesForm: the hidden form that holds the program's image lists. Trees, lists, menus and the navigation pane
// take their icons from here, at the positions TImagesStore (ImagesStore.h) names; positions without a named
// picture hold a transparent image, so every list has its fixed count. The pictures are our own SVG drawings in
// the program's resources. Made on first use (a QApplication must exist), never shown, freed with the
// application object.

#include "qxBaseForm.h"

class TImageList;

class TImagesForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TImagesForm(QWidget* AOwner = nullptr);

    static TImagesForm& Sole();

    TImageList* ilSmallMain;          // 16 x 16, 82 images
    TImageList* ilNavBarImages;       // 24 x 24, one per navigation group in the order of its kind (12)
    TImageList* ilNavBarSmallImages;  // 16 x 16, the same pictures
    TImageList* ilScheduler;          // 17 x 17, TSchedulerImagesStore's flags
};
