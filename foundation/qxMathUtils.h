#pragma once
// Floating comparisons under the tolerance of the data model. Two values are equal when they differ by at most the
// tolerance; only unequal values are ordered, so values within the tolerance are neither greater nor less.
// Epsilon 0 takes the default relative tolerance max(min(|A|, |B|) * R, R), with R = 1E-16 (long double),
// 1E-12 (double) and 1E-4 (float).

namespace TMathUtils {

bool SameValue(long double A_, long double AB, long double AEpsilon = 0);
bool SameValue(double A_, double AB, double AEpsilon = 0);
bool SameValue(float A_, float AB, float AEpsilon = 0);

bool GreaterThan(long double A_, long double AB, long double AEpsilon = 0);
bool GreaterThan(double A_, double AB, double AEpsilon = 0);
bool GreaterThan(float A_, float AB, float AEpsilon = 0);

bool GreaterThanOrEquals(long double A_, long double AB, long double AEpsilon = 0);
bool GreaterThanOrEquals(double A_, double AB, double AEpsilon = 0);
bool GreaterThanOrEquals(float A_, float AB, float AEpsilon = 0);

bool LessThan(long double A_, long double AB, long double AEpsilon = 0);
bool LessThan(double A_, double AB, double AEpsilon = 0);
bool LessThan(float A_, float AB, float AEpsilon = 0);

bool LessThanOrEquals(long double A_, long double AB, long double AEpsilon = 0);
bool LessThanOrEquals(double A_, double AB, double AEpsilon = 0);
bool LessThanOrEquals(float A_, float AB, float AEpsilon = 0);

}  // namespace TMathUtils
