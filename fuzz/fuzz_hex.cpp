// The hexadecimal decoders of stored texts (options-file values, digests, blobs): any text, decoded by each; a
// text they accept encodes back to the same digits.
#include "FuzzSupport.h"
#include "qxAES.h"
#include "qxStrUtils.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const QString text = QString::fromUtf8(FuzzSupport::Bytes(AData, ASize));
    const QByteArray bytes = HexToBytes(text);
    if (!bytes.isEmpty() && BytesToHex(bytes) != text.toUpper())
        std::abort();
    (void)HexToStr(text);
    (void)TStrUtils::HexStrToANSIStr(text);
    std::vector<char> buffer(16);
    int size = int(buffer.size());
    if (!TStrUtils::HexStrToBytes(text, buffer.data(), size) && size > int(buffer.size())) {
        buffer.resize(size_t(size));
        if (!TStrUtils::HexStrToBytes(text, buffer.data(), size))
            std::abort();
    }
    return 0;
}
