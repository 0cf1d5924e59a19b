#include "qxImagesForm.h"

#include "qxImageList.h"
#include "qxSoleSlot.h"

#include <QApplication>

TqxImagesForm::TqxImagesForm(QWidget* AOwner)
    : TqxBaseForm(AOwner), ilMain(new TImageList(16, 16, this)), ilFace(new TImageList(32, 32, this))
{
    setObjectName(QStringLiteral("qxImagesForm"));
    ilMain->setObjectName(QStringLiteral("ilMain"));
    ilFace->setObjectName(QStringLiteral("ilFace"));
}

TqxImagesForm& TqxImagesForm::Sole()
{
    return *TqxSoleSlot<TqxImagesForm>::Get(true, [] {
        // A widget must go before the application object; the post routines run first in its destructor.
        qAddPostRoutine([] { TqxSoleSlot<TqxImagesForm>::Free(); });
        return new TqxImagesForm;
    });
}
