#include "qxMathUtils.h"

#include <gtest/gtest.h>

namespace {

struct CompareCase {
    const char* Name;
    double A, B, Epsilon;
    bool Same, Greater, GreaterOrEqual, Less, LessOrEqual;
};

class ToleranceComparison : public ::testing::TestWithParam<CompareCase> {};

TEST_P(ToleranceComparison, OrdersOnlyUnequalValues)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(TMathUtils::SameValue(c.A, c.B, c.Epsilon), c.Same);
    EXPECT_EQ(TMathUtils::GreaterThan(c.A, c.B, c.Epsilon), c.Greater);
    EXPECT_EQ(TMathUtils::GreaterThanOrEquals(c.A, c.B, c.Epsilon), c.GreaterOrEqual);
    EXPECT_EQ(TMathUtils::LessThan(c.A, c.B, c.Epsilon), c.Less);
    EXPECT_EQ(TMathUtils::LessThanOrEquals(c.A, c.B, c.Epsilon), c.LessOrEqual);
}

INSTANTIATE_TEST_SUITE_P(
    Doubles, ToleranceComparison,
    ::testing::Values(
        // within the relative tolerance 1E-12: equal, so neither greater nor less
        CompareCase{"WithinAboveOne", 1.0 + 5E-13, 1.0, 0, true, false, true, false, true},
        CompareCase{"WithinBelowMinusOne", -1.0, -1.0 - 5E-13, 0, true, false, true, false, true},
        CompareCase{"WithinAtTheNullDate", 3000000.0000001, 3000000.0, 0, true, false, true, false, true},
        // just outside it
        CompareCase{"JustAbove", 1.0 + 1E-11, 1.0, 0, false, true, true, false, false},
        CompareCase{"JustBelowTheNullDate", 3000000.0, 3000000.00001, 0, false, false, false, true, true},
        // near zero the tolerance does not shrink below 1E-12
        CompareCase{"WithinNearZero", 0.0, 5E-13, 0, true, false, true, false, true},
        CompareCase{"OutsideNearZero", 0.0, 2E-12, 0, false, false, false, true, true},
        // an explicit epsilon replaces the default
        CompareCase{"WithinAGivenEpsilon", 1.0, 1.4, 0.5, true, false, true, false, true},
        CompareCase{"OutsideAGivenEpsilon", 1.0, 1.6, 0.5, false, false, false, true, true}),
    [](const ::testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.Name); });

TEST(ToleranceComparison, EachPrecisionHasItsOwnTolerance)
{
    // 5E-5 is within single precision's 1E-4 but not within double's 1E-12.
    EXPECT_TRUE(TMathUtils::SameValue(1.0F, 1.00005F));
    EXPECT_FALSE(TMathUtils::SameValue(1.0, 1.00005));
    EXPECT_FALSE(TMathUtils::GreaterThan(1.00005F, 1.0F));
    // 1E-14 is within double's tolerance but not within extended's 1E-16.
    EXPECT_TRUE(TMathUtils::SameValue(1.0, 1.0 + 1E-14));
    EXPECT_FALSE(TMathUtils::SameValue(1.0L, 1.0L + 1E-14L));
    EXPECT_TRUE(TMathUtils::LessThan(1.0L, 1.0L + 1E-14L));
}

}  // namespace
