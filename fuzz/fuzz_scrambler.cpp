// The seeded scrambler's decoders over stored texts and buffers: the first four bytes are the seed, the rest the
// scrambled text. What Encode makes, Decode gives back.
#include "FuzzSupport.h"
#include "qxAnsi.h"
#include "qxEncryption.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    if (ASize < 4)
        return 0;
    int seed = 0;
    std::memcpy(&seed, AData, sizeof seed);
    const QByteArray rest = FuzzSupport::Bytes(AData + 4, ASize - 4);
    const QString text = QString::fromLatin1(rest);
    (void)TqxEncryption::Decode(text, seed);
    (void)TqxEncryption::DecodePrintStr(text, seed);
    QByteArray buffer = rest;
    TqxEncryption::Decode(buffer.data(), int(buffer.size()), seed);
    TqxEncryption::Encode(buffer.data(), int(buffer.size()), seed);
    if (buffer != rest)
        std::abort();
    // A text the code page holds, without NULs (trailing ones are dropped), comes back as it was.
    if (TAnsiCodePage::CanEncode(text) && !text.contains(QChar(0)) &&
        TqxEncryption::Decode(TqxEncryption::Encode(text, seed), seed) != text)
        std::abort();
    return 0;
}
