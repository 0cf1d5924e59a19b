#pragma once
// TqxImagesForm: the foundation's hidden form of image lists: ilMain (the library's own 16 x 16 icons) and ilFace
// (the faces of the message forms, 32 x 32). Made on first use (a QApplication must exist), never shown, freed
// with the application object. The lists are empty until the library's own windows take pictures from them.

#include "qxBaseForm.h"

class TImageList;

class TqxImagesForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TqxImagesForm(QWidget* AOwner = nullptr);

    static TqxImagesForm& Sole();

    TImageList* ilMain;
    TImageList* ilFace;
};
