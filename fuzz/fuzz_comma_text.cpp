// The comma-text parser of the CSV import: the first byte picks the column count (-1 for the header), the rest is
// UTF-8 text. With columns, the values always fill whole records.
#include "CommaTextParser.h"
#include "FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    if (ASize == 0)
        return 0;
    const int colCount = int(AData[0] % 10) - 1;
    const QString text = QString::fromUtf8(FuzzSupport::Bytes(AData + 1, ASize - 1));
    const QStringList values = TCommaTextParser::Parse(text, colCount);
    if (colCount > 0 && values.size() % colCount != 0)
        std::abort();
    return 0;
}
