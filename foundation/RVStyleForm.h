#pragma once
// TRVStyleForm: the hidden form that holds the style the rich-text editors and the plain-text conversion of stored
// comments share (rvsMain: a document whose default font and style sheet new documents take). Made at program
// start on first use (a QApplication must exist) and alive until the end; never shown.

#include "qxBaseForm.h"

class QTextDocument;

class TRVStyleForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TRVStyleForm(QWidget* AOwner = nullptr);

    static TRVStyleForm& Sole();

    QTextDocument* rvsMain;
};
