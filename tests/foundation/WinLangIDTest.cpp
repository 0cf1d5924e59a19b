/*
 * Checks that a Qt locale maps to the right Windows language number, and that such a number splits
 * into its primary and sub-language parts.
 */
#include "qxWinLangID.h"

#include <gtest/gtest.h>

namespace {

struct TLocaleCase {
    const char* Locale;
    int LangID;
    bool FarOrMiddleEast;
};

TEST(WinLangIDTest, LocalesMapToWindowsLanguageIds)
{
    // Script can matter as well as territory: Serbian differs by script alone, and zh_Hant_US gets
    // the number of zh_TW because of its traditional script. "C" counts as American English.
    const std::vector<TLocaleCase> cases = {
        {"en_US", 0x0409, false},      {"en_GB", 0x0809, false},
        {"C", 0x0409, false},          {"de_DE", 0x0407, false},
        {"de_AT", 0x0C07, false},      {"de_BE", 0x0407, false},  // no row for the territory: the language's default
        {"es_ES", 0x0C0A, false},      {"es_MX", 0x080A, false},
        {"pt_BR", 0x0416, false},      {"pt_PT", 0x0816, false},
        {"zh_CN", 0x0804, true},       {"zh_TW", 0x0404, true},
        {"zh_HK", 0x0C04, true},       {"zh_Hant_US", 0x0404, true},
        {"ja_JP", 0x0411, true},       {"ko_KR", 0x0412, true},
        {"sr_Cyrl_RS", 0x0C1A, false}, {"sr_Latn_RS", 0x081A, false},
        {"ar_EG", 0x0C01, true},       {"he_IL", 0x040D, true},
        {"yo_NG", 0x0000, false},  // a language without a number
    };
    for (const TLocaleCase& c : cases) {
        const QLocale locale(QString::fromLatin1(c.Locale));
        EXPECT_EQ(TqxWinLangID::FromLocale(locale), c.LangID) << c.Locale;
        EXPECT_EQ(TqxWinLangID::IsFarEastOrMiddleEast(locale), c.FarOrMiddleEast) << c.Locale;
    }
    // The low ten bits hold the primary language and the bits above them the sub-language: 0x0C07
    // is 3 * 1024 + 7.
    EXPECT_EQ(TqxWinLangID::PrimaryLangID(0x0C07), 0x07);
    EXPECT_EQ(TqxWinLangID::SubLangID(0x0C07), 3);
}

}  // namespace
