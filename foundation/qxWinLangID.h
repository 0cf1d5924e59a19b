#pragma once
// Windows language identifiers of locales: language files name the languages they serve by these numbers
// ("LangID", "SubLangIDs"), so the user's locale is mapped onto them through one table of ours.

#include <QLocale>

namespace TqxWinLangID {

constexpr int LANG_NEUTRAL = 0x00;
constexpr int LANG_ENGLISH = 0x09;

constexpr int PrimaryLangID(int ALangID) { return ALangID & 0x3FF; }
constexpr int SubLangID(int ALangID) { return ALangID >> 10; }
constexpr int MakeLangID(int APrimary, int ASub) { return (ASub << 10) | APrimary; }

// The identifier of a locale: an exact row for its language and territory (or script), else the language's
// default row, else LANG_NEUTRAL with sub-language 0 (a language we have no number for). The "C" locale is US English.
int FromLocale(const QLocale& ALocale);

// The locale a language file's numbers name: the row of the primary language and the sub-language, else the
// language's default row; the "C" locale for a number we do not know.
QLocale ToLocale(int APrimary, int ASub);

// Chinese, Japanese and Korean (Far East) or a right-to-left (Middle East) locale.
bool IsFarEastOrMiddleEast(const QLocale& ALocale);

}  // namespace TqxWinLangID
