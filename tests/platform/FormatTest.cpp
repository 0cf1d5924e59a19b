/*
 * Formats argument lists and compares the text, then checks that unusable combinations raise
 * EConvertError. The separators come from a settings object passed with each table row, so the
 * expected texts do not hang on default settings. Each row becomes a test of its own, named by its
 * first field.
 */
#include "qxException.h"
#include "qxFormat.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char* Name;
    const char* Format;
    QVariantList Args;
    const char* Expected;
};

class FormatCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatCases, Formats)
{
    TFormatSettings fs;
    // Both separators differ from the English ones, so a formatter that ignored the settings would
    // fail: 1234567.891 under "%n" must give "1.234.567,89".
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    EXPECT_EQ(Format(GetParam().Format, GetParam().Args, fs), QString::fromUtf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Specifiers, FormatCases,
    ::testing::Values(FormatCase{"TwoPlain", "%s and %s", {"a", "b"}, "a and b"},
                      FormatCase{"Indexed", "%1:s before %0:s", {"a", "b"}, "b before a"},
                      FormatCase{
                          "PlainAfterIndex", "%1:s %s", {"a", "b", "c"}, "b c"},  // plain ones go on after an index
                      FormatCase{"PercentSign", "%d%%", {42}, "42%"},
                      FormatCase{"WidthAndPrecision", "%5d|%-5d|%.3d", {7, 7, 7}, "    7|7    |007"},
                      FormatCase{"Hexadecimal", "%x", {255}, "FF"}, FormatCase{"FixedPoint", "%.2f", {3.14159}, "3,14"},
                      FormatCase{"Number", "%n", {1234567.891}, "1.234.567,89"},
                      FormatCase{"NegativeRoundsToZero", "%.1f", {-0.04}, "0,0"},
                      FormatCase{"SameIndexTwice", "%0:s-%0:s", {"x"}, "x-x"},
                      FormatCase{"NonLatinText", "Größe %d КБ", {12}, "Größe 12 КБ"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.Name); });

TEST(Format, MismatchesRaiseConvertError)
{
    // The four mismatches are a text where a number is needed, fewer arguments than specifiers, a
    // percent sign with nothing after it, and an unknown specifier letter.
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
    EXPECT_THROW(Format("%", {}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
}

}  // namespace
