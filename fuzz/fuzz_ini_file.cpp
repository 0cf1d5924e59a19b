// Ini files as the options files and "Language.ini" are read: decoded by their byte-order mark, parsed, and every
// section and value read back, also as numbers and flags.
#include "FuzzSupport.h"
#include "qxIniFile.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QByteArray bytes = FuzzSupport::Bytes(AData, ASize);
    for (const TIniEncoding encoding : {TIniEncoding::tieUtf8, TIniEncoding::tieAnsi}) {
        TqxIniFile ini{QString()};
        ini.SetStrings(DecodeTextFile(bytes, encoding).split(lineBreak));
        for (const QString& section : ini.ReadSections()) {
            (void)ini.ReadSectionValues(section);
            for (const QString& key : ini.ReadSection(section)) {
                (void)ini.ReadInteger(section, key, -1);
                (void)ini.ReadBool(section, key, false);
            }
        }
        (void)ini.GetStrings();
    }
    return 0;
}
