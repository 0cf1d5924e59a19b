// The stored rich-text form of a record's document column: any blob, with and without our signature, loaded
// into a document, its plain text taken and written back.
#include "FuzzSupport.h"
#include "qxRichView.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    FuzzSupport::MakeApplication();
    const QByteArray bytes = FuzzSupport::Bytes(AData, ASize);
    for (const QByteArray& blob : {bytes, QByteArray(TRichViewDocument::Signature) + bytes}) {
        QTextDocument document;
        if (TRichViewDocument::Load(document, blob)) {
            (void)TRichViewDocument::PlainText(document);
            (void)TRichViewDocument::Save(document);
        }
    }
    return 0;
}
