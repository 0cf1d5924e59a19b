#include "qxMathUtils.h"

#include <algorithm>
#include <cmath>

namespace {

template <typename T>
constexpr T Resolution();
template <>
constexpr long double Resolution<long double>() { return 1E-16L; }
template <>
constexpr double Resolution<double>() { return 1E-12; }
template <>
constexpr float Resolution<float>() { return 1E-4F; }

template <typename T>
bool Same(T a, T b, T epsilon)
{
    if (epsilon == 0)
        epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * Resolution<T>(), Resolution<T>());
    return a > b ? (a - b) <= epsilon : (b - a) <= epsilon;
}

}  // namespace

namespace TMathUtils {

bool SameValue(long double A, long double B, long double Epsilon) { return Same(A, B, Epsilon); }
bool SameValue(double A, double B, double Epsilon) { return Same(A, B, Epsilon); }
bool SameValue(float A, float B, float Epsilon) { return Same(A, B, Epsilon); }

bool GreaterThan(long double A, long double B, long double Epsilon) { return !Same(A, B, Epsilon) && A > B; }
bool GreaterThan(double A, double B, double Epsilon) { return !Same(A, B, Epsilon) && A > B; }
bool GreaterThan(float A, float B, float Epsilon) { return !Same(A, B, Epsilon) && A > B; }

bool GreaterThanOrEquals(long double A, long double B, long double Epsilon) { return Same(A, B, Epsilon) || A > B; }
bool GreaterThanOrEquals(double A, double B, double Epsilon) { return Same(A, B, Epsilon) || A > B; }
bool GreaterThanOrEquals(float A, float B, float Epsilon) { return Same(A, B, Epsilon) || A > B; }

bool LessThan(long double A, long double B, long double Epsilon) { return !Same(A, B, Epsilon) && A < B; }
bool LessThan(double A, double B, double Epsilon) { return !Same(A, B, Epsilon) && A < B; }
bool LessThan(float A, float B, float Epsilon) { return !Same(A, B, Epsilon) && A < B; }

bool LessThanOrEquals(long double A, long double B, long double Epsilon) { return Same(A, B, Epsilon) || A < B; }
bool LessThanOrEquals(double A, double B, double Epsilon) { return Same(A, B, Epsilon) || A < B; }
bool LessThanOrEquals(float A, float B, float Epsilon) { return Same(A, B, Epsilon) || A < B; }

}  // namespace TMathUtils
