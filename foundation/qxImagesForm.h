#pragma once
// TqxImagesForm: the foundation's hidden form of image lists, beside the program's own (ImagesForm.h). It holds
// ilFace, the emoticons that rich-text documents name as "qxface:<index>" (qxRichView.h): our own faces drawn in
// code, so a stored index always shows the same face. Made on first use (a QApplication must exist), never shown,
// freed with the application object.

#include "qxBaseForm.h"

class TImageList;

class TqxImagesForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TqxImagesForm(QWidget* AOwner = nullptr);

    static TqxImagesForm& Sole();

    TImageList* ilFace;  // 20 x 20, FaceCount emoticons

    static constexpr int FaceCount = 20;
};
