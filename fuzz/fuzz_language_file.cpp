// A language file: decoded as the language manager decodes it (a mark decides, else the ANSI code page), parsed,
// and its typed entries read.
#include "FuzzSupport.h"
#include "qxLanguageIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    FuzzSupport::MakeApplication();
    TqxLanguageIniFile file{QString()};
    file.LoadFromText(DecodeTextFile(FuzzSupport::Bytes(AData, ASize), TIniEncoding::tieAnsi));
    (void)file.LanguageName();
    (void)file.LangID();
    (void)file.SubLangIDs();
    (void)file.ISO3LangID();
    (void)file.ISO3SubLangIDs();
    (void)file.TranslatorName();
    (void)file.UseSystemFont();
    (void)file.FontSize();
    (void)file.LargerFontSize();
    (void)file.LargestFontSize();
    (void)file.FontName();
    (void)file.FontCharset();
    for (const QString& section : file.ReadSections())
        (void)file.ReadSectionValues(section);
    return 0;
}
