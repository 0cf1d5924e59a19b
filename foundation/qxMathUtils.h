#pragma once
// Floating comparisons under the tolerance of the data model. Two values are equal when they differ by at most the
// tolerance; only unequal values are ordered, so values within the tolerance are neither greater nor less.
// Epsilon 0 takes the default relative tolerance max(min(|A|, |B|) * R, R), with R = 1E-16 (long double),
// 1E-12 (double) and 1E-4 (float).
//
// Inline: record lists and calendar views compare dates through these in their innermost loops.

#include <algorithm>
#include <cmath>

namespace TMathUtils {

namespace Detail {

template <typename T>
constexpr T Resolution();
template <>
constexpr long double Resolution<long double>()
{
    return 1E-16L;
}
template <>
constexpr double Resolution<double>()
{
    return 1E-12;
}
template <>
constexpr float Resolution<float>()
{
    return 1E-4F;
}

template <typename T>
inline bool Same(T AA, T AB, T AEpsilon)
{
    if (AEpsilon == 0)
        AEpsilon = std::max(std::min(std::fabs(AA), std::fabs(AB)) * Resolution<T>(), Resolution<T>());
    return AA > AB ? (AA - AB) <= AEpsilon : (AB - AA) <= AEpsilon;
}

}  // namespace Detail

inline bool SameValue(long double A_, long double AB, long double AEpsilon = 0)
{
    return Detail::Same(A_, AB, AEpsilon);
}
inline bool SameValue(double A_, double AB, double AEpsilon = 0) { return Detail::Same(A_, AB, AEpsilon); }
inline bool SameValue(float A_, float AB, float AEpsilon = 0) { return Detail::Same(A_, AB, AEpsilon); }

inline bool GreaterThan(long double A_, long double AB, long double AEpsilon = 0)
{
    return !Detail::Same(A_, AB, AEpsilon) && A_ > AB;
}
inline bool GreaterThan(double A_, double AB, double AEpsilon = 0)
{
    return !Detail::Same(A_, AB, AEpsilon) && A_ > AB;
}
inline bool GreaterThan(float A_, float AB, float AEpsilon = 0) { return !Detail::Same(A_, AB, AEpsilon) && A_ > AB; }

inline bool GreaterThanOrEquals(long double A_, long double AB, long double AEpsilon = 0)
{
    return Detail::Same(A_, AB, AEpsilon) || A_ > AB;
}
inline bool GreaterThanOrEquals(double A_, double AB, double AEpsilon = 0)
{
    return Detail::Same(A_, AB, AEpsilon) || A_ > AB;
}
inline bool GreaterThanOrEquals(float A_, float AB, float AEpsilon = 0)
{
    return Detail::Same(A_, AB, AEpsilon) || A_ > AB;
}

inline bool LessThan(long double A_, long double AB, long double AEpsilon = 0)
{
    return !Detail::Same(A_, AB, AEpsilon) && A_ < AB;
}
inline bool LessThan(double A_, double AB, double AEpsilon = 0) { return !Detail::Same(A_, AB, AEpsilon) && A_ < AB; }
inline bool LessThan(float A_, float AB, float AEpsilon = 0) { return !Detail::Same(A_, AB, AEpsilon) && A_ < AB; }

inline bool LessThanOrEquals(long double A_, long double AB, long double AEpsilon = 0)
{
    return Detail::Same(A_, AB, AEpsilon) || A_ < AB;
}
inline bool LessThanOrEquals(double A_, double AB, double AEpsilon = 0)
{
    return Detail::Same(A_, AB, AEpsilon) || A_ < AB;
}
inline bool LessThanOrEquals(float A_, float AB, float AEpsilon = 0)
{
    return Detail::Same(A_, AB, AEpsilon) || A_ < AB;
}

}  // namespace TMathUtils
