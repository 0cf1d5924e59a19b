/*
 * Checks the text helpers: splitting and joining lists, case changes, searches, display texts, hex
 * text, number parsing, integers kept in string lists, and ordinals from the language catalogue.
 * Most tests run a table of inputs and expected results, so a new edge case is usually one more
 * row. Tests that change the ANSI code page or the decimal separator use a fixture that puts both
 * back, because these are shared by the whole process. The ordinal tests write language files and
 * load them before asking for a text.
 */
#include "LanguageFixture.h"
#include "qxAnsi.h"
#include "qxDateTime.h"
#include "qxException.h"
#include "qxIniFile.h"
#include "qxStrings.h"
#include "qxUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SplitCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* Name;
    const char* Text;
    const char* Separator;
    // 0 sets no limit. With 3, a:b:c:d gives a, b and c:d: the last part keeps the rest uncut.
    int MaxParts;
    QStringList Expected;
};

class SplitCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCases, CutsAtOneSeparator)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(TStrUtils::Split(c.Text, c.Separator, c.MaxParts), c.Expected);
}

// Empty text gives no parts at all, while a lone separator gives two empty ones. An empty
// separator leaves the text whole.
INSTANTIATE_TEST_SUITE_P(Texts, SplitCases,
                         ::testing::Values(SplitCase{"EmptyText", "", ",", 0, {}},
                                           SplitCase{"EmptyPartBetween", "a,,b", ",", 0, {"a", "", "b"}},
                                           SplitCase{"EmptyLastPart", "a,", ",", 0, {"a", ""}},
                                           SplitCase{"SeparatorOnly", ",", ",", 0, {"", ""}},
                                           SplitCase{"AtMostThreeParts", "a:b:c:d", ":", 3, {"a", "b", "c:d"}},
                                           SplitCase{"OneMeansNoLimit", "a:b:c", ":", 1, {"a", "b:c"}},
                                           SplitCase{"AtMostTwoParts", "a:b:c", ":", 2, {"a", "b:c"}},
                                           SplitCase{"LongSeparator", "a::b::", "::", 0, {"a", "b", ""}},
                                           SplitCase{"EmptySeparator", "abc", "", 0, {"abc"}}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.Name); });

TEST(StrUtils, SplitAtSeveralSeparators)
{
    struct Case {
        const char* Text;
        QStringList Separators;
        // When false, empty parts are dropped: a,b;;c then gives three parts, not four.
        bool KeepBlank;
        int MaxParts;
        QStringList Expected;
    };
    // In a-->b with "-" listed first, both separators match at the same place and "-" wins. The
    // second "-" then follows at once, which leaves an empty part and >b.
    const std::vector<Case> cases = {
        {"a,b;;c", {",", ";"}, false, 0, {"a", "b", "c"}},
        {"a,b;;c;", {",", ";"}, true, 0, {"a", "b", "", "c", ""}},
        {"a-->b", {"-", "-->"}, true, 0, {"a", "", ">b"}},  // a tie goes to the separator listed first
        {"a-->b", {"-->", "-"}, true, 0, {"a", "b"}},
        {",a,b,c", {","}, false, 2, {"a", "b,c"}},  // the limit counts only parts appended
        {"", {","}, true, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TStrUtils::Split(c.Text, c.Separators, c.KeepBlank, c.MaxParts), c.Expected) << c.Text;
}

TEST(StrUtils, DelimitedListsAsSettingsStoreThem)
{
    const QStringList items = {"ab", "cd", "ef"};
    // The last argument limits the length of the result in characters, and -1 lifts the limit.
    // Items are kept whole: ab,cd needs 5, so a limit of 4 leaves ab and a limit of 1 leaves
    // nothing.
    EXPECT_EQ(TStrUtils::DelimitedText(items, ",", -1), "ab,cd,ef");
    EXPECT_EQ(TStrUtils::DelimitedText(items, ",", 5), "ab,cd");
    EXPECT_EQ(TStrUtils::DelimitedText(items, ",", 4), "ab");
    EXPECT_EQ(TStrUtils::DelimitedText(items, ",", 1), "");
    TStringList list;
    list.SetText("x\ny");
    EXPECT_EQ(TStrUtils::DelimitedText(list, "; "), "x; y");

    // The last argument stands in for a part that is not a number. That covers the empty part here
    // and, in the next check, both x and a value too large for an int, so positions in the array
    // still match those in the text.
    EXPECT_EQ(TStrUtils::DelimitedStrToIntArray("1,,3", ",", -1), TIntegerDynArray({1, -1, 3}));
    EXPECT_EQ(TStrUtils::DelimitedStrToIntArray("7,x,-2,99999999999", ",", 0), TIntegerDynArray({7, 0, -2, 0}));
    EXPECT_TRUE(TStrUtils::DelimitedStrToIntArray("", ",", 0).isEmpty());
    EXPECT_EQ(TStrUtils::IntArrayToStr({3, -1, 20}, ","), "3,-1,20");
    EXPECT_EQ(TStrUtils::IntArrayToStr({}, ","), "");

    // The unreadable x takes the default true, while the 0 after it stays false.
    EXPECT_EQ(TStrUtils::DelimitedStrToBoolArray("1,x,0", ",", true), TBooleanDynArray({true, true, false}));
    EXPECT_EQ(TStrUtils::DelimitedStrToBoolArray("1, 0", ",", false), TBooleanDynArray({true, false}));
    EXPECT_EQ(TStrUtils::BoolArrayToStr({true, false, true}, ","), "1,0,1");
}

TEST(StrUtils, CaseTransforms)
{
    struct Case {
        TStrCaseKind Kind;
        const char* Text;
        const char* Expected;
    };
    // The first-character-only kind also lowers the rest, whereas the plain first-character kind
    // leaves it alone. The kind for each word drops leading blanks but keeps the double blank
    // inside. A kind outside the enum gives an empty text.
    const std::vector<Case> cases = {
        {sckLowerCase, "ÄBC def", "äbc def"},
        {sckUpperCase, "äbc def", "ÄBC DEF"},
        {sckUpperCaseFirstCharOnly, "hELLO wORLD", "Hello world"},
        {sckUpperCaseFirstChar, "hELLO wORLD", "HELLO wORLD"},
        {sckUpperCaseFirstCharOfEachWord, "  one  two three", "One  Two Three"},
        {sckUpperCaseFirstChar, "", ""},
        {TStrCaseKind(99), "text", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TStrUtils::TransformStrByCase(QString::fromUtf8(c.Text), c.Kind), QString::fromUtf8(c.Expected))
            << c.Text;
}

TEST(StrUtils, Searching)
{
    // Starts at a value that no check expects, so a match index left unwritten would show.
    int match = 7;
    // Positions count from 1 and the match index from 0. In abcd, cd is at 3 and both b and bc are
    // at 2, so b wins with index 1.
    EXPECT_EQ(TStrUtils::AnsiPos({"cd", "b", "bc"}, "abcd", &match), 2);
    EXPECT_EQ(match, 1);
    EXPECT_EQ(TStrUtils::AnsiPos({"bc", "b"}, "abcd", &match), 2);
    EXPECT_EQ(match, 0);  // equal positions: the one listed first
    // An empty search text does not count as found; the result is position 0 and index -1.
    EXPECT_EQ(TStrUtils::AnsiPos({"x", ""}, "abcd", &match), 0);
    EXPECT_EQ(match, -1);

    EXPECT_EQ(TStrUtils::AnsiReversePos("ab", "abcab"), 4);
    EXPECT_EQ(TStrUtils::AnsiReversePos("", "abc"), 0);
    // The last a is at 4 and the last c at 3, so the position furthest to the right is returned.
    EXPECT_EQ(TStrUtils::AnsiReversePos(QStringList{"a", "c", "z"}, "abcab"), 4);

    // Matches do not overlap: aaaaa holds aa at 1 and at 3, and the single a left over is not
    // enough.
    EXPECT_EQ(TStrUtils::CountSubStr("aa", "aaaaa"), 2);
    EXPECT_EQ(TStrUtils::CountSubStr("", "aaa"), 0);

    // Unlike AnsiPos, positions here count from 0 and -1 means not found. The optional arguments
    // are the start and the number of characters to search.
    EXPECT_EQ(TStrUtils::IndexOfAny("hello world", {"o", "w"}), 4);
    EXPECT_EQ(TStrUtils::IndexOfAny("hello world", {"o", "w"}, 5), 6);
    EXPECT_EQ(TStrUtils::IndexOfAny("hello world", {"wor"}, 5, 3), -1);  // would end past the window
    // Four characters from 5 reach index 8, just enough for wor at 6 to 8; with three the window
    // ended at 7.
    EXPECT_EQ(TStrUtils::IndexOfAny("hello world", {"wor"}, 5, 4), 6);
    EXPECT_EQ(TStrUtils::IndexOfAny("hello", {"h"}, 9), -1);
    EXPECT_EQ(TStrUtils::IndexOfAny("hello", {"h"}, -1), -1);
}

TEST(StrUtils, DisplayTexts)
{
    // The limit counts the kept characters only, so the result is one longer with the ellipsis. A
    // negative limit keeps none of the text.
    EXPECT_EQ(TStrUtils::GetDisplayText("abcdef", 3), QString::fromUtf8("abc…"));
    EXPECT_EQ(TStrUtils::GetDisplayText("abcdef", 6), "abcdef");
    EXPECT_EQ(TStrUtils::GetDisplayText("abcdef", -1), QString::fromUtf8("…"));
    // Blanks are trimmed only when a line feed ends the line; a text without one comes back
    // unchanged, as the next check shows.
    EXPECT_EQ(TStrUtils::GetFirstLine(" \tFirst line \r\nsecond"), "First line");
    EXPECT_EQ(TStrUtils::GetFirstLine("  no line feed  "), "  no line feed  ");

    struct Case {
        const char* Caption;
        const char* Expected;
    };
    // A bracket holding a marked letter goes as a whole, as in Datei(&F), but ordinary brackets
    // stay. A doubled ampersand stands for one real ampersand.
    for (const Case c :
         {Case{"&File", "File"}, Case{"Datei(&F)", "Datei"}, Case{"A&&B", "A&B"}, Case{"Save &As...", "Save As..."},
          Case{"Trail&", "Trail"}, Case{"(&)", "()"}, Case{"No marks (x)", "No marks (x)"}})
        EXPECT_EQ(TStrUtils::StripHotkey(c.Caption), c.Expected) << c.Caption;

    // Characters beyond ASCII count as non-printing here too, so café is reported, while the
    // tilde, the last printable ASCII character, is not.
    EXPECT_TRUE(TStrUtils::ContainsNonPrintChar("tab\there"));
    EXPECT_TRUE(TStrUtils::ContainsNonPrintChar(QString::fromUtf8("café")));
    EXPECT_FALSE(TStrUtils::ContainsNonPrintChar("plain ~text"));
    EXPECT_TRUE(TStrUtils::AllIsLatin1(QString::fromUtf8("café ÿ")));
    EXPECT_FALSE(TStrUtils::AllIsLatin1(QString::fromUtf8("€")));
    // The length comes from the array, so the zero character in the middle does not end the text.
    const QChar chars[] = {'a', 'b', QChar(0), 'c'};
    EXPECT_EQ(TStrUtils::StringOfCharArray(chars).size(), 4);
}

// Restores the process-wide ANSI code page and locale settings a test changes.
class CodePageAndLocale : public ::testing::Test {
protected:
    void TearDown() override
    {
        TAnsiCodePage::SetName(FCodePage);
        FormatSettings() = FSettings;
    }
    // Both members are read when the fixture is built, before a test body can change the settings.
    QString FCodePage = TAnsiCodePage::Name();
    TFormatSettings FSettings = FormatSettings();
};

TEST_F(CodePageAndLocale, HexTextIsLowNibbleFirst)
{
    // The two digits of a byte are swapped: 0x01 becomes 10 and 0xAB becomes BA.
    const unsigned char bytes[] = {0x01, 0xAB};
    EXPECT_EQ(TStrUtils::BytesToHexStr(bytes, 2), "10BA");

    unsigned char back[4] = {0, 0, 0, 0};
    // The size goes in as the room in the buffer. With too little room the call fails and sets it
    // to the bytes needed; on success below it keeps the 4 passed in, although only two bytes were
    // decoded.
    int size = 1;
    EXPECT_FALSE(TStrUtils::HexStrToBytes("10BA", back, size));
    EXPECT_EQ(size, 2);  // the size it needs
    size = 4;
    ASSERT_TRUE(TStrUtils::HexStrToBytes("10BA", back, size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(back[0], 0x01);
    EXPECT_EQ(back[1], 0xAB);
    EXPECT_FALSE(TStrUtils::HexStrToBytes("10B", back, size));
    EXPECT_FALSE(TStrUtils::HexStrToBytes("1G", back, size));
    EXPECT_EQ(back[0], 0x01);  // a rejected text writes nothing

    // The result depends on the code page: the euro sign is the single byte 0x80 in Windows-1252,
    // written as 08.
    TAnsiCodePage::SetName("WINDOWS-1252");
    EXPECT_EQ(TStrUtils::ANSIStrToHexStr(QString::fromUtf8("J€")), "A408");  // 0x4A 0x80
    // The two zero bytes at the end do not become part of the text.
    EXPECT_EQ(TStrUtils::HexStrToANSIStr("A4080000"), QString::fromUtf8("J€"));
    EXPECT_EQ(TStrUtils::HexStrToANSIStr("A40"), "");
    EXPECT_EQ(TStrUtils::HexStrToANSIStr("A4Z0"), "");

    // No character takes more than one byte in Windows-1252, so even the Chinese one gives false;
    // GBK needs two bytes for it.
    EXPECT_FALSE(TStrUtils::ContainsMultiByteChar(QString::fromUtf8("café 中")));
    TAnsiCodePage::SetName("GBK");
    EXPECT_TRUE(TStrUtils::ContainsMultiByteChar(QString::fromUtf8("abc 中")));
    EXPECT_FALSE(TStrUtils::ContainsMultiByteChar("abc"));
}

TEST_F(CodePageAndLocale, FloatParsingRepairsOneDecimalSign)
{
    struct Case {
        char DecimalSeparator;
        const char* Text;
        bool Ok;
        double Value;
    };
    // A single comma or point is accepted whichever of them is the decimal separator. The repair
    // does not extend to -1,5 or to texts with a thousands sign, and 2x reads as the number in
    // front of the letter.
    const std::vector<Case> cases = {
        {'.', "1.5", true, 1.5},        {'.', "1,5", true, 1.5},  {',', "1,5", true, 1.5}, {',', "1.5", true, 1.5},
        {'.', " -2.5e3 ", true, -2500}, {'.', ".5", true, 0.5},   {'.', "-1,5", false, 0}, {'.', "1.234,5", false, 0},
        {'.', "1,234.5", false, 0},     {'.', "", false, 0},      {'.', "abc", false, 0},  {'.', "1e+", false, 0},
        {'.', "2x", true, 2},           {'.', "1e400", false, 0}, {'.', "12", true, 12},
    };
    for (const Case& c : cases) {
        FormatSettings().DecimalSeparator = QLatin1Char(c.DecimalSeparator);
        double value = -7;
        EXPECT_EQ(TStrUtils::TryStrToFloat(c.Text, value), c.Ok) << c.Text << " with " << c.DecimalSeparator;
        if (c.Ok) {
            EXPECT_DOUBLE_EQ(value, c.Value) << c.Text;
            // The throwing form and the form with a default must agree with TryStrToFloat on what
            // is readable.
            EXPECT_DOUBLE_EQ(TStrUtils::StrToFloat(c.Text), c.Value);
        } else {
            EXPECT_THROW(TStrUtils::StrToFloat(c.Text), EConvertError) << c.Text;
            EXPECT_EQ(TStrUtils::StrToFloatDef(c.Text, 3.0), 3.0);
        }
    }
    FormatSettings().DecimalSeparator = '.';
    // The range is that of the target type: a float ends near 3.4e38, so 1e39 does not fit.
    float single = 0;
    EXPECT_FALSE(TStrUtils::TryStrToFloat("1e39", single));
    // 1e400 is past the range of a double, about 1.8e308, but fits a long double of 80 bits. The
    // check relies on a platform where long double is wider than double.
    long double extended = 0;
    EXPECT_TRUE(TStrUtils::TryStrToFloat("1e400", extended));
    EXPECT_FLOAT_EQ(TStrUtils::StrToFloat<float>("0,25"), 0.25f);
}

TEST_F(CodePageAndLocale, IniFloatsFallBackToTheDefault)
{
    QTemporaryDir dir;
    const QString path = TestSupport::NewTempDir(dir) + "/floats.ini";
    TestSupport::WriteFile(path, "[View]\nZoom=2,5\nRatio=1.25\nBad=x\nEmpty=\n");
    const TqxIniFile ini(path);
    FormatSettings().DecimalSeparator = '.';
    // Section and key match without regard to case, and 2,5 gets the same repair as in
    // TryStrToFloat. Unreadable, empty and missing values all give the default 1.
    EXPECT_DOUBLE_EQ(TIniUtils::ReadFloat(ini, "view", "zoom", 1), 2.5);
    EXPECT_DOUBLE_EQ(TIniUtils::ReadFloat(ini, "View", "Ratio", 1), 1.25);
    EXPECT_DOUBLE_EQ(TIniUtils::ReadFloat(ini, "View", "Bad", 1), 1);
    EXPECT_DOUBLE_EQ(TIniUtils::ReadFloat(ini, "View", "Empty", 1), 1);
    EXPECT_DOUBLE_EQ(TIniUtils::ReadFloat(ini, "View", "Missing", 1), 1);
}

TEST(StringsUtils, IntegersRideInTheObjectSlot)
{
    TStringList list;
    TStringsUtils::AddObject(list, "Monday", 1);
    TStringsUtils::AddObject(list, "none", TqxUtils::InvalidID);
    TStringsUtils::AddObject(list, "minus", -1);
    EXPECT_EQ(TStringsUtils::GetObject(list, 0), 1);
    EXPECT_EQ(TStringsUtils::GetObject(list, 1), TqxUtils::InvalidID);
    EXPECT_EQ(TStringsUtils::GetObject(list, -3), -1);
    // Finds item 2 and not item 1, so InvalidID and -1 stay distinct in the slot.
    EXPECT_EQ(TStringsUtils::IndexOfObject(list, -1), 2);
    EXPECT_EQ(TStringsUtils::IndexOfObject(list, 5), -1);
    TStringsUtils::SetObject(list, 0, 7);
    EXPECT_EQ(TStringsUtils::IndexOfObject(list, 7), 0);
    // The list has three items, so 3 is the first index past the end.
    EXPECT_THROW(TStringsUtils::GetObject(list, 3), EArgumentOutOfRangeException);
}

class CatalogueTexts : public LanguageFixture {};

TEST_F(CatalogueTexts, EnglishOrdinalsTakeTheirSuffixFromTheLastDigits)
{
    // 11, 12 and 13 take th, also as the last two digits, so 111 and 112 do while 101 and 1002 do
    // not. The sign plays no part: -13 ends like 13.
    const std::vector<std::pair<int, const char*>> cases = {
        {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},       {9, "9th"},   {10, "10th"}, {11, "11th"},
        {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},     {23, "23rd"}, {31, "31st"}, {100, "100th"},
        {101, "101st"}, {111, "111th"}, {112, "112th"}, {1002, "1002nd"}, {0, "0th"},   {-1, "-1st"}, {-13, "-13th"},
    };
    for (const auto& [number, expected] : cases)
        EXPECT_EQ(TStrUtils::GetOrdinalNumber(number), expected) << number;
    // The stop is added without looking for one that is already there.
    EXPECT_EQ(TStrUtils::EndsWithFullStop("Done."), "Done..");
}

TEST_F(CatalogueTexts, TranslatedOrdinalsKeepTheLanguageFormat)
{
    // The number 1 has a text of its own, while 21 is built from the general format with %d. The
    // text for 2 is left out on purpose to show the fallback.
    WriteLanguage("German.lng", "[General]\r\nLangID=07\r\n[qxStrings]\r\nOrdinalNumber1=1.\r\n"
                                "OrdinalNumberFmt=%d.\r\nEndsWithFullStopFmt=%s!\r\n");
    Lang().Localize("German.lng");
    EXPECT_EQ(TStrUtils::GetOrdinalNumber(1), "1.");
    EXPECT_EQ(TStrUtils::GetOrdinalNumber(2), "2nd");  // not translated: the English text
    EXPECT_EQ(TStrUtils::GetOrdinalNumber(21), "21.");
    EXPECT_EQ(TStrUtils::EndsWithFullStop("Fertig"), "Fertig!");

    WriteLanguage("Broken.lng", "[General]\r\nLangID=07\r\n[qxStrings]\r\nOrdinalNumberFmt=%s-te\r\n");
    Lang().Localize("Broken.lng");
    EXPECT_EQ(TStrUtils::GetOrdinalNumber(22), "22nd");  // a format that does not fit falls back to English
}

}  // namespace
