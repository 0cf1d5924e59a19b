/*
 * Translates between Qt locales and Windows language numbers by scanning one table from the top,
 * in either direction. Both scans return at once on an exact row and otherwise remember the first
 * suitable default row of the language, so the order of the rows is part of the logic. The primary
 * number fills the low ten bits of an identifier and the sub-language the bits above them. The
 * table is constant and nothing is cached, so the functions can be called in any order.
 */
#include "qxWinLangID.h"

namespace TqxWinLangID {

namespace {

// One pairing of a locale with a Windows number. Several rows may carry the same pair: Arabic for
// Saudi Arabia and Arabic for any other territory are both 0x01 with sub-language 1. The row that
// stands first then decides what ToLocale answers.
struct TLangRow {
    QLocale::Language Language;
    QLocale::Territory Territory;  // AnyTerritory: the language's row for any other territory
    // A row with a script must stand before the same language's AnyScript default, because
    // FromLocale keeps the first default that fits and AnyScript fits every locale. With the two
    // Serbian rows swapped, Cyrillic Serbian would get sub-language 2 instead of 3.
    QLocale::Script Script;        // AnyScript unless the script decides the number
    // Not unique to a language: Croatian, Serbian and Bosnian share 0x1A, and both Norwegian
    // languages share 0x14. Only the sub-language tells them apart.
    int Primary;
    int Sub;
};

// Marks a default row. Both scans compare with it to recognise a fallback, so it is more than a
// shorthand for the table.
constexpr auto Any = QLocale::AnyTerritory;
constexpr auto AnyS = QLocale::AnyScript;

// One row per Windows number we know; a language's rows with a territory come before its default row.
const TLangRow LangRows[] = {
    {QLocale::Arabic, QLocale::SaudiArabia, AnyS, 0x01, 1},
    {QLocale::Arabic, QLocale::Iraq, AnyS, 0x01, 2},
    {QLocale::Arabic, QLocale::Egypt, AnyS, 0x01, 3},
    {QLocale::Arabic, QLocale::Libya, AnyS, 0x01, 4},
    {QLocale::Arabic, QLocale::Algeria, AnyS, 0x01, 5},
    {QLocale::Arabic, QLocale::Morocco, AnyS, 0x01, 6},
    {QLocale::Arabic, QLocale::Tunisia, AnyS, 0x01, 7},
    {QLocale::Arabic, QLocale::Oman, AnyS, 0x01, 8},
    {QLocale::Arabic, QLocale::Yemen, AnyS, 0x01, 9},
    {QLocale::Arabic, QLocale::Syria, AnyS, 0x01, 10},
    {QLocale::Arabic, QLocale::Jordan, AnyS, 0x01, 11},
    {QLocale::Arabic, QLocale::Lebanon, AnyS, 0x01, 12},
    {QLocale::Arabic, QLocale::Kuwait, AnyS, 0x01, 13},
    {QLocale::Arabic, QLocale::UnitedArabEmirates, AnyS, 0x01, 14},
    {QLocale::Arabic, QLocale::Bahrain, AnyS, 0x01, 15},
    {QLocale::Arabic, QLocale::Qatar, AnyS, 0x01, 16},
    {QLocale::Arabic, Any, AnyS, 0x01, 1},
    {QLocale::Bulgarian, Any, AnyS, 0x02, 1},
    {QLocale::Catalan, Any, AnyS, 0x03, 1},
    {QLocale::Chinese, QLocale::Taiwan, AnyS, 0x04, 1},
    {QLocale::Chinese, QLocale::China, AnyS, 0x04, 2},
    {QLocale::Chinese, QLocale::HongKong, AnyS, 0x04, 3},
    {QLocale::Chinese, QLocale::Singapore, AnyS, 0x04, 4},
    {QLocale::Chinese, QLocale::Macao, AnyS, 0x04, 5},
    {QLocale::Chinese, Any, QLocale::TraditionalChineseScript, 0x04, 1},
    {QLocale::Chinese, Any, AnyS, 0x04, 2},
    {QLocale::Czech, Any, AnyS, 0x05, 1},
    {QLocale::Danish, Any, AnyS, 0x06, 1},
    {QLocale::German, QLocale::Germany, AnyS, 0x07, 1},
    {QLocale::German, QLocale::Switzerland, AnyS, 0x07, 2},
    {QLocale::German, QLocale::Austria, AnyS, 0x07, 3},
    {QLocale::German, QLocale::Luxembourg, AnyS, 0x07, 4},
    {QLocale::German, QLocale::Liechtenstein, AnyS, 0x07, 5},
    {QLocale::German, Any, AnyS, 0x07, 1},
    {QLocale::Greek, Any, AnyS, 0x08, 1},
    {QLocale::English, QLocale::UnitedStates, AnyS, 0x09, 1},
    {QLocale::English, QLocale::UnitedKingdom, AnyS, 0x09, 2},
    {QLocale::English, QLocale::Australia, AnyS, 0x09, 3},
    {QLocale::English, QLocale::Canada, AnyS, 0x09, 4},
    {QLocale::English, QLocale::NewZealand, AnyS, 0x09, 5},
    {QLocale::English, QLocale::Ireland, AnyS, 0x09, 6},
    {QLocale::English, QLocale::SouthAfrica, AnyS, 0x09, 7},
    {QLocale::English, QLocale::Jamaica, AnyS, 0x09, 8},
    {QLocale::English, QLocale::Belize, AnyS, 0x09, 10},
    {QLocale::English, QLocale::TrinidadAndTobago, AnyS, 0x09, 11},
    {QLocale::English, QLocale::Zimbabwe, AnyS, 0x09, 12},
    {QLocale::English, QLocale::Philippines, AnyS, 0x09, 13},
    {QLocale::English, QLocale::India, AnyS, 0x09, 16},
    {QLocale::English, QLocale::Malaysia, AnyS, 0x09, 17},
    {QLocale::English, QLocale::Singapore, AnyS, 0x09, 18},
    {QLocale::English, Any, AnyS, 0x09, 1},
    {QLocale::Spanish, QLocale::Mexico, AnyS, 0x0A, 2},
    {QLocale::Spanish, QLocale::Spain, AnyS, 0x0A, 3},
    {QLocale::Spanish, QLocale::Guatemala, AnyS, 0x0A, 4},
    {QLocale::Spanish, QLocale::CostaRica, AnyS, 0x0A, 5},
    {QLocale::Spanish, QLocale::Panama, AnyS, 0x0A, 6},
    {QLocale::Spanish, QLocale::DominicanRepublic, AnyS, 0x0A, 7},
    {QLocale::Spanish, QLocale::Venezuela, AnyS, 0x0A, 8},
    {QLocale::Spanish, QLocale::Colombia, AnyS, 0x0A, 9},
    {QLocale::Spanish, QLocale::Peru, AnyS, 0x0A, 10},
    {QLocale::Spanish, QLocale::Argentina, AnyS, 0x0A, 11},
    {QLocale::Spanish, QLocale::Ecuador, AnyS, 0x0A, 12},
    {QLocale::Spanish, QLocale::Chile, AnyS, 0x0A, 13},
    {QLocale::Spanish, QLocale::Uruguay, AnyS, 0x0A, 14},
    {QLocale::Spanish, QLocale::Paraguay, AnyS, 0x0A, 15},
    {QLocale::Spanish, QLocale::Bolivia, AnyS, 0x0A, 16},
    {QLocale::Spanish, QLocale::ElSalvador, AnyS, 0x0A, 17},
    {QLocale::Spanish, QLocale::Honduras, AnyS, 0x0A, 18},
    {QLocale::Spanish, QLocale::Nicaragua, AnyS, 0x0A, 19},
    {QLocale::Spanish, QLocale::PuertoRico, AnyS, 0x0A, 20},
    {QLocale::Spanish, QLocale::UnitedStates, AnyS, 0x0A, 21},
    {QLocale::Spanish, Any, AnyS, 0x0A, 3},
    {QLocale::Finnish, Any, AnyS, 0x0B, 1},
    {QLocale::French, QLocale::France, AnyS, 0x0C, 1},
    {QLocale::French, QLocale::Belgium, AnyS, 0x0C, 2},
    {QLocale::French, QLocale::Canada, AnyS, 0x0C, 3},
    {QLocale::French, QLocale::Switzerland, AnyS, 0x0C, 4},
    {QLocale::French, QLocale::Luxembourg, AnyS, 0x0C, 5},
    {QLocale::French, QLocale::Monaco, AnyS, 0x0C, 6},
    {QLocale::French, Any, AnyS, 0x0C, 1},
    {QLocale::Hebrew, Any, AnyS, 0x0D, 1},
    {QLocale::Hungarian, Any, AnyS, 0x0E, 1},
    {QLocale::Icelandic, Any, AnyS, 0x0F, 1},
    {QLocale::Italian, QLocale::Switzerland, AnyS, 0x10, 2},
    {QLocale::Italian, Any, AnyS, 0x10, 1},
    {QLocale::Japanese, Any, AnyS, 0x11, 1},
    {QLocale::Korean, Any, AnyS, 0x12, 1},
    {QLocale::Dutch, QLocale::Belgium, AnyS, 0x13, 2},
    {QLocale::Dutch, Any, AnyS, 0x13, 1},
    {QLocale::NorwegianBokmal, Any, AnyS, 0x14, 1},
    {QLocale::NorwegianNynorsk, Any, AnyS, 0x14, 2},
    {QLocale::Polish, Any, AnyS, 0x15, 1},
    {QLocale::Portuguese, QLocale::Portugal, AnyS, 0x16, 2},
    {QLocale::Portuguese, Any, AnyS, 0x16, 1},
    {QLocale::Romanian, Any, AnyS, 0x18, 1},
    {QLocale::Russian, Any, AnyS, 0x19, 1},
    {QLocale::Croatian, Any, AnyS, 0x1A, 1},
    {QLocale::Serbian, Any, QLocale::CyrillicScript, 0x1A, 3},
    {QLocale::Serbian, Any, AnyS, 0x1A, 2},
    {QLocale::Bosnian, Any, AnyS, 0x1A, 5},
    {QLocale::Slovak, Any, AnyS, 0x1B, 1},
    {QLocale::Albanian, Any, AnyS, 0x1C, 1},
    {QLocale::Swedish, QLocale::Finland, AnyS, 0x1D, 2},
    {QLocale::Swedish, Any, AnyS, 0x1D, 1},
    {QLocale::Thai, Any, AnyS, 0x1E, 1},
    {QLocale::Turkish, Any, AnyS, 0x1F, 1},
    {QLocale::Urdu, QLocale::India, AnyS, 0x20, 2},
    {QLocale::Urdu, Any, AnyS, 0x20, 1},
    {QLocale::Indonesian, Any, AnyS, 0x21, 1},
    {QLocale::Ukrainian, Any, AnyS, 0x22, 1},
    {QLocale::Belarusian, Any, AnyS, 0x23, 1},
    {QLocale::Slovenian, Any, AnyS, 0x24, 1},
    {QLocale::Estonian, Any, AnyS, 0x25, 1},
    {QLocale::Latvian, Any, AnyS, 0x26, 1},
    {QLocale::Lithuanian, Any, AnyS, 0x27, 1},
    {QLocale::Persian, Any, AnyS, 0x29, 1},
    {QLocale::Vietnamese, Any, AnyS, 0x2A, 1},
    {QLocale::Armenian, Any, AnyS, 0x2B, 1},
    {QLocale::Azerbaijani, Any, QLocale::CyrillicScript, 0x2C, 2},
    {QLocale::Azerbaijani, Any, AnyS, 0x2C, 1},
    {QLocale::Basque, Any, AnyS, 0x2D, 1},
    {QLocale::Macedonian, Any, AnyS, 0x2F, 1},
    {QLocale::Afrikaans, Any, AnyS, 0x36, 1},
    {QLocale::Georgian, Any, AnyS, 0x37, 1},
    {QLocale::Hindi, Any, AnyS, 0x39, 1},
    {QLocale::Irish, Any, AnyS, 0x3C, 2},
    {QLocale::Malay, QLocale::Brunei, AnyS, 0x3E, 2},
    {QLocale::Malay, Any, AnyS, 0x3E, 1},
    {QLocale::Kazakh, Any, AnyS, 0x3F, 1},
    {QLocale::Swahili, Any, AnyS, 0x41, 1},
    {QLocale::Uzbek, Any, QLocale::CyrillicScript, 0x43, 2},
    {QLocale::Uzbek, Any, AnyS, 0x43, 1},
    {QLocale::Bangla, QLocale::Bangladesh, AnyS, 0x45, 2},
    {QLocale::Bangla, Any, AnyS, 0x45, 1},
    {QLocale::Tamil, Any, AnyS, 0x49, 1},
    {QLocale::Mongolian, Any, AnyS, 0x50, 1},
    {QLocale::Welsh, Any, AnyS, 0x52, 1},
    {QLocale::Galician, Any, AnyS, 0x56, 1},
    {QLocale::Filipino, Any, AnyS, 0x64, 1},
};

}  // namespace

// Spanish in Spain finds its own row with sub-language 3, which gives (3 << 10) | 0x0A = 3082.
// English in a territory without a row, such as Hong Kong, ends at the English default and gives
// (1 << 10) | 0x09 = 1033.
int FromLocale(const QLocale& ALocale)
{
    // The "C" locale has no real language or territory, so both are replaced together; it then
    // meets the United States row and gives 1033.
    const QLocale::Language language = ALocale.language() == QLocale::C ? QLocale::English : ALocale.language();
    const QLocale::Territory territory = ALocale.language() == QLocale::C ? QLocale::UnitedStates : ALocale.territory();
    const TLangRow* fallback = nullptr;
    for (const TLangRow& row : LangRows) {
        if (row.Language != language)
            continue;
        // A row for the territory wins wherever it stands, even after a default has been
        // remembered, and the locale's script is not consulted for it. Chinese in Taiwan gets
        // sub-language 1 this way.
        if (row.Territory == territory)
            return MakeLangID(row.Primary, row.Sub);
        // The script counts only among default rows. Cyrillic Serbian takes the first Serbian row,
        // (3 << 10) | 0x1A = 3098; Latin Serbian passes over it and takes the next, (2 << 10) |
        // 0x1A = 2074.
        if (!fallback && row.Territory == Any && (row.Script == AnyS || row.Script == ALocale.script()))
            fallback = &row;
    }
    // A language without any row ends as plain 0, the neutral language with sub-language 0.
    return fallback ? MakeLangID(fallback->Primary, fallback->Sub) : MakeLangID(LANG_NEUTRAL, 0);
}

// The reverse lookup goes by numbers alone, so a round trip may change the territory: English in
// Hong Kong becomes 1033, which comes back as English in the United States.
QLocale ToLocale(int APrimary, int ASub)
{
    const TLangRow* fallback = nullptr;
    for (const TLangRow& row : LangRows) {
        if (row.Primary != APrimary)
            continue;
        // The first row with both numbers wins. This is why rows with a territory precede the
        // default: 0x01 with sub-language 1 names Saudi Arabia only because that row stands above
        // the Arabic default, which has the same pair.
        if (row.Sub == ASub)
            return QLocale(row.Language, row.Script, row.Territory);
        // Rows bound to a script are passed over, so an unknown sub-language does not pick a
        // script by accident. For Chinese this skips the Traditional row and reaches the general
        // one; for 0x1A the first plain default is Croatian.
        if (!fallback && row.Territory == Any && row.Script == AnyS)
            fallback = &row;
    }
    // Only the language is handed over here, and Qt fills in its usual script and territory.
    // Spanish with sub-language 1, which has no row, is answered in this way.
    return fallback ? QLocale(fallback->Language) : QLocale::c();
}

// Independent of the table: a right-to-left language without a Windows number here still answers
// true.
bool IsFarEastOrMiddleEast(const QLocale& ALocale)
{
    switch (ALocale.language()) {
    case QLocale::Chinese:
    case QLocale::Japanese:
    case QLocale::Korean: return true;
    // The direction comes from Qt's data for the locale, so Arabic, Hebrew, Persian and Urdu need
    // no cases of their own, while Thai and Vietnamese, written left to right, answer false.
    default: return ALocale.textDirection() == Qt::RightToLeft;
    }
}

}  // namespace TqxWinLangID
