/*
 * Builds the shared style document, with the application's font as its default, and hands out the
 * single form that owns it.
 */
#include "RVStyleForm.h"

#include "qxSoleSlot.h"

#include <QApplication>
#include <QTextDocument>

TRVStyleForm::TRVStyleForm(QWidget* AOwner) : TqxBaseForm(AOwner), rvsMain(new QTextDocument(this))
{
    setObjectName(QStringLiteral("RVStyleForm"));
    rvsMain->setObjectName(QStringLiteral("rvsMain"));
    rvsMain->setDefaultFont(QApplication::font());
}

TRVStyleForm& TRVStyleForm::Sole()
{
    // The post routine is registered along with the creation; Qt runs it while the application
    // object is being destroyed, so the form's release does not wait for static destruction.
    return *TqxSoleSlot<TRVStyleForm>::Get(true, [] {
        qAddPostRoutine([] { TqxSoleSlot<TRVStyleForm>::Free(); });
        return new TRVStyleForm;
    });
}
