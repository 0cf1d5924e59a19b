// A stored-secrets blob of a data file: read with the file's password as key; a blob that reads is written again
// and reads back to the same entries.
#include "FuzzSupport.h"
#include "KdSerializedPasswords.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const QString key = QStringLiteral("File password");
    TKdSerializedPasswords set(nullptr, QStringLiteral("C_P1"), key);
    set.ReadFromBlob(FuzzSupport::Bytes(AData, ASize));
    if (set.State() != TSerializedPasswordsState::spsLoaded)
        return 0;
    QByteArray blob;
    try {
        blob = set.ToBlob();
    } catch (const EKdSerializedPasswordsError&) {
        return 0;  // a secret the code page cannot store again
    }
    TKdSerializedPasswords again(nullptr, QStringLiteral("C_P1"), key);
    again.ReadFromBlob(blob);
    if (again.State() != TSerializedPasswordsState::spsLoaded || again.IDs() != set.IDs())
        std::abort();
    for (const int id : set.IDs())
        if (again.GetPassword(id) != set.GetPassword(id))
            std::abort();
    return 0;
}
