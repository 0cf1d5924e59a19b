/*
 * Pins down the small value helpers: texts to Booleans and back, version and GUID texts,
 * comparison of variants, array helpers and freeing an object through its variable. Most tests
 * walk a table of inputs and expected results, so a new rule is usually one more row. Only the
 * Boolean test depends on the current language, which is why it alone uses the language fixture;
 * the others call the helpers directly.
 */
#include "LanguageFixture.h"
#include "qxException.h"
#include "qxUtils.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

class ValueTexts : public LanguageFixture {};

TEST_F(ValueTexts, StrToBoolReadsYesTrueAndNonZeroIntegers)
{
    struct Case {
        const char* Text;
        bool Expected;
    };
    // Case does not matter for words, and integers count by value, so "00" and "+0" are false
    // while a number too wide for 32 bits is true. "1.5" is not an integer and gives false instead
    // of an error. "ja" is false only while no German language is loaded.
    const std::vector<Case> english = {
        {"0", false},          {"-2", true},   {"yes", true},  {"TRUE", true}, {"y", true},
        {"t", true},           {"no", false},  {"", false},    {"00", false},  {"+0", false},
        {"99999999999", true}, {"1.5", false}, {"abc", false}, {"ja", false},
    };
    for (const Case& c : english)
        EXPECT_EQ(TqxUtils::StrToBool(c.Text), c.Expected) << c.Text;
    EXPECT_EQ(TqxUtils::BoolToLocalYesNoStr(true), "Yes");

    WriteLanguage("German.lng", "[General]\r\nLangID=07\r\n[qxStrings]\r\nYes=Ja\r\nNo=Nein\r\nTrue=Wahr\r\n");
    // From here on the words come from this file, both for reading and for writing.
    Lang().Localize("German.lng");
    EXPECT_TRUE(TqxUtils::StrToBool("JA"));
    EXPECT_TRUE(TqxUtils::StrToBool("wahr"));
    EXPECT_TRUE(TqxUtils::StrToBool("Yes"));  // the English words always count
    EXPECT_EQ(TqxUtils::BoolToLocalYesNoStr(false), "Nein");
}

// A minor version of 0 is written as a single digit, any other with two: 5, 0 gives "5.0" and 5, 1
// gives "5.01". The release appears only when it is not 0, so 2, 0, 3 gives "2.0.03". The build is
// always written, even as 0.
TEST(ValueUtils, FormatVersion)
{
    struct Case {
        int Major, Minor, Release, Build;
        const char* Expected;
    };
    for (const Case c :
         {Case{5, 1, 0, 123, "5.01 (Build 123)"}, Case{5, 1, 2, 123, "5.01.02 (Build 123)"},
          Case{5, 0, 0, 9, "5.0 (Build 9)"}, Case{1, 12, 0, 0, "1.12 (Build 0)"}, Case{2, 0, 3, 7, "2.0.03 (Build 7)"}})
        EXPECT_EQ(TqxUtils::FormatVersion(c.Major, c.Minor, c.Release, c.Build), c.Expected);
}

TEST(ValueUtils, GuidTexts)
{
    const QString text = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
    const QUuid guid = TqxUtils::StringToGUID(text);
    EXPECT_EQ(TqxUtils::GUIDToString(guid), text);
    // Two forms are accepted, in either case: braces with dashes, or 32 digits with neither.
    EXPECT_EQ(TqxUtils::StringToGUID("0a1b2c3d4e5f60718293a4b5c6d7e8f9"), guid);
    EXPECT_EQ(TqxUtils::StringToGUID("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"), guid);

    // Each text breaks one rule: nothing at all, dashes without braces, a letter beyond F in each
    // form, a plus sign for a dash, and a missing closing brace.
    for (const char* bad : {"", "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FG}",
                            "{0A1B2C3D+4E5F-6071-8293-A4B5C6D7E8F9}", "0a1b2c3d4e5f60718293a4b5c6d7e8fz",
                            "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"}) {
        EXPECT_THROW(TqxUtils::StringToGUID(bad), EConvertError) << bad;
        QUuid untouched = guid;
        EXPECT_FALSE(TqxUtils::TryStringToGUID(bad, untouched)) << bad;
    }

    const QString bare = TqxUtils::GetNewGUIDAsStringExcludeBraces();
    // 32 digits and four dashes. StringToGUID refuses this form, because dashes require the
    // braces.
    EXPECT_EQ(bare.size(), 36);
    EXPECT_EQ(bare, bare.toUpper());
    EXPECT_NE(TqxUtils::GetNewGUIDAsString(), TqxUtils::GetNewGUIDAsString());
}

// A pair of values with the expected answer, used by both the strict and the safe comparison
// below.
struct SameCase {
    const char* What;
    QVariant A, B;
    bool Same;
};

TEST(ValueUtils, VariantSameness)
{
    const QDateTime noon(QDate(2024, 5, 6), QTime(12, 0));
    // The types may differ on the two sides: numbers are compared by value, and a text beside a
    // number is read as a number. Two texts are compared letter by letter, so case counts.
    const std::vector<SameCase> cases = {
        {"two empty values", QVariant(), QVariant(), true},
        {"empty and null", QVariant(), QVariant::fromValue(nullptr), true},
        {"empty and zero", QVariant(), QVariant(0), false},
        {"floats within the tolerance", 1000.0, 1000.0 + 1e-10, true},
        {"floats outside it", 1.0, 1.0001, false},
        {"singles within theirs", 1.0f, 1.00001f, true},
        {"the same moment", noon, noon, true},
        {"a second apart", noon, noon.addSecs(1), false},
        {"a date and its midnight", QDate(2024, 5, 6), QDateTime(QDate(2024, 5, 6), QTime(0, 0)), true},
        {"an integer and the same float", 3, 3.0, true},
        {"a text that reads as the number", "12", 12, true},
        {"texts by exact letters", "a", "A", false},
        {"wide integers", QVariant(qint64(1) << 62), QVariant(quint64(1) << 62), true},
    };
    for (const SameCase& c : cases) {
        EXPECT_EQ(TqxUtils::SameValue(c.A, c.B), c.Same) << c.What;
        // Swapping the sides must not change the answer, whichever side has to be converted.
        EXPECT_EQ(TqxUtils::SameValue(c.B, c.A), c.Same) << c.What << " (swapped)";
    }
    // A text that cannot be read as a number raises an error here, where SafeVarSameValue simply
    // answers false.
    EXPECT_THROW(TqxUtils::SameValue(QVariant("abc"), QVariant(1)), EConvertError);
    EXPECT_TRUE(TqxUtils::SameValue(QByteArray(), QByteArray("")));
    EXPECT_FALSE(TqxUtils::SameValue(QByteArray("ab"), QByteArray("abc")));
}

// Lists and byte arrays are refused outright: even equal ones give false. Callers must not read
// false as proof of a difference.
TEST(ValueUtils, SafeSamenessNeverRaisesAndRejectsArrays)
{
    const std::vector<SameCase> cases = {
        {"a text that reads as no number", "abc", 1, false},
        {"equal lists", QVariantList{1, 2}, QVariantList{1, 2}, false},
        {"equal bytes", QByteArray("x"), QByteArray("x"), false},
        {"equal texts", "x", "x", true},
        {"two empty values", QVariant(), QVariant(), true},
        {"an integer and a float", 2, 2.0, true},
    };
    for (const SameCase& c : cases)
        EXPECT_EQ(TqxUtils::SafeVarSameValue(c.A, c.B), c.Same) << c.What;
}

TEST(ValueUtils, ArraysAndSmallValues)
{
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the lowest value
    // has no direct int literal.
    EXPECT_EQ(TqxUtils::InvalidID, -2147483647 - 1);
    EXPECT_TRUE(TqxUtils::IsInvalidID(TqxUtils::InvalidID));
    EXPECT_FALSE(TqxUtils::IsInvalidID(0));

    EXPECT_TRUE(TqxUtils::InDynArray(3, {1, 3}));
    // With an array on the left, the question is whether the two share an element: {4, 5} and {1,
    // 3} do not, {4, 1} and {1, 3} share the 1.
    EXPECT_FALSE(TqxUtils::InDynArray(TIntegerDynArray{4, 5}, {1, 3}));
    EXPECT_TRUE(TqxUtils::InDynArray(TIntegerDynArray{4, 1}, {1, 3}));
    // The last argument turns case folding on, and it has to work for letters beyond ASCII as
    // well.
    EXPECT_TRUE(TqxUtils::InDynArray("ÄRGER", {"x", QString::fromUtf8("ärger")}, true));
    EXPECT_FALSE(TqxUtils::InDynArray("ÄRGER", {"x", QString::fromUtf8("ärger")}, false));

    // Every occurrence goes, so both "a" are removed, but case counts: "b" does not remove "B".
    EXPECT_EQ(TqxUtils::RemoveFromDynArray({"a", "B", "c", "a"}, {"a", "b"}), QStringList({"B", "c"}));
    EXPECT_EQ(TqxUtils::CombineDynArray({"a"}, TqxUtils::MakeStringDynArray({"b", "c"})), QStringList({"a", "b", "c"}));
    EXPECT_EQ(TqxUtils::ReverseDynArray(TqxUtils::MakeIntegerDynArray({1, 2, 3})), TIntegerDynArray({3, 2, 1}));
    EXPECT_EQ(TqxUtils::iif(false, 1, "two"), QVariant("two"));
    EXPECT_EQ(TqxUtils::HighWord(0x12345678u), 0x1234);
    EXPECT_EQ(TqxUtils::LowWord(0x12345678u), 0x5678);
}

// Looks through the variable that held it while it is being freed.
class TSelfWatcher : public TObject {
public:
    // Takes the variable by reference, so the destructor sees its content at that moment and not a
    // copy from construction.
    explicit TSelfWatcher(TSelfWatcher*& holder, bool& sawNull) : FHolder(holder), FSawNull(sawNull) {}
    ~TSelfWatcher() override { FSawNull = FHolder == nullptr; }

private:
    TSelfWatcher*& FHolder;
    bool& FSawNull;
};

TEST(ValueUtils, DisposeAndNilClearsTheVariableFirst)
{
    bool sawNull = false;
    TSelfWatcher* watcher = nullptr;
    // The constructor binds to the variable while it is still null; the assignment fills it
    // afterwards.
    watcher = new TSelfWatcher(watcher, sawNull);
    TqxUtils::DisposeAndNil(watcher);
    // True only if the variable was cleared before the destructor ran, so code reached from a
    // destructor cannot find the half-destroyed object.
    EXPECT_TRUE(sawNull);
    EXPECT_EQ(watcher, nullptr);
}

}  // namespace
