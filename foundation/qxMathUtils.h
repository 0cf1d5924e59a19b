#pragma once
// Floating comparisons under the tolerance of the data model. Two values are equal when they differ by at most the
// tolerance; only unequal values are ordered, so values within the tolerance are neither greater nor less.
// Epsilon 0 takes the default relative tolerance max(min(|A|, |B|) * R, R), with R = 1E-16 (long double),
// 1E-12 (double) and 1E-4 (float).

namespace TMathUtils {

bool SameValue(long double A, long double B, long double Epsilon = 0);
bool SameValue(double A, double B, double Epsilon = 0);
bool SameValue(float A, float B, float Epsilon = 0);

bool GreaterThan(long double A, long double B, long double Epsilon = 0);
bool GreaterThan(double A, double B, double Epsilon = 0);
bool GreaterThan(float A, float B, float Epsilon = 0);

bool GreaterThanOrEquals(long double A, long double B, long double Epsilon = 0);
bool GreaterThanOrEquals(double A, double B, double Epsilon = 0);
bool GreaterThanOrEquals(float A, float B, float Epsilon = 0);

bool LessThan(long double A, long double B, long double Epsilon = 0);
bool LessThan(double A, double B, double Epsilon = 0);
bool LessThan(float A, float B, float Epsilon = 0);

bool LessThanOrEquals(long double A, long double B, long double Epsilon = 0);
bool LessThanOrEquals(double A, double B, double Epsilon = 0);
bool LessThanOrEquals(float A, float B, float Epsilon = 0);

}  // namespace TMathUtils
