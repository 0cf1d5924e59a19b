// The attachment column's text of a record: parsed, every line and key read, written again; what it writes reads
// back to the same text.
#include "FuzzSupport.h"
#include "qxAttachmentListEx.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    TqxAttachmentListEx list;
    list.SetAsString(QString::fromUtf8(FuzzSupport::Bytes(AData, ASize)));
    for (int i = 0; i < list.Count(); ++i) {
        (void)list.Attachments(i);
        (void)list.Key(i);
    }
    (void)list.AsDBString();
    const QString text = list.AsString();
    TqxAttachmentListEx again;
    again.SetAsString(text);
    if (again.AsString() != text)
        std::abort();
    return 0;
}
