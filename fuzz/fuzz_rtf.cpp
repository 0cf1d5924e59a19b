// The RTF reader: any bytes read into a document (a clear error for what is not RTF, else what the bytes hold),
// and the document written as RTF and HTML and its RTF read again, as an import followed by an export does.
#include "FuzzSupport.h"
#include "qxException.h"
#include "qxRtfReader.h"
#include "qxRtfWriter.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    FuzzSupport::MakeApplication();
    const QByteArray bytes = FuzzSupport::Bytes(AData, ASize);
    QTextDocument document;
    try {
        TRtfReader::Read(bytes, document);
    } catch (const EConvertError&) {
        return 0;
    }
    const QByteArray rtf = TRtfWriter::Write(document);
    (void)document.toHtml();
    QTextDocument again;
    TRtfReader::Read(rtf, again);
    return 0;
}
