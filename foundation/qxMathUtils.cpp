/*
 * Compares floating values under a tolerance: one template decides whether two values count as the
 * same, and the comparisons combine its answer with the plain operator. The argument type selects
 * the resolution used when the epsilon is 0.
 */
#include "qxMathUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Declared without a body, so using a type that has no specialization does not build.
template <typename T>
constexpr T Resolution();
template <>
constexpr long double Resolution<long double>() { return 1E-16L; }
template <>
constexpr double Resolution<double>() { return 1E-12; }
template <>
constexpr float Resolution<float>() { return 1E-4F; }

template <typename T>
bool Same(T AA, T AB, T AEpsilon)
{
    // For the doubles 1000 and 1000.0000000005 the tolerance is 1000 * 1E-12 = 1E-9, so they are
    // the same. Near zero the resolution itself is the floor.
    if (AEpsilon == 0)
        AEpsilon = std::max(std::min(std::fabs(AA), std::fabs(AB)) * Resolution<T>(), Resolution<T>());
    // A NaN fails either test and so is not the same as anything.
    return AA > AB ? (AA - AB) <= AEpsilon : (AB - AA) <= AEpsilon;
}

}  // namespace

namespace TMathUtils {

bool SameValue(long double A_, long double AB, long double AEpsilon) { return Same(A_, AB, AEpsilon); }
bool SameValue(double A_, double AB, double AEpsilon) { return Same(A_, AB, AEpsilon); }
bool SameValue(float A_, float AB, float AEpsilon) { return Same(A_, AB, AEpsilon); }

// With epsilon 0.1, 1.05 is not greater than 1.0, but 1.2 is.
bool GreaterThan(long double A_, long double AB, long double AEpsilon) { return !Same(A_, AB, AEpsilon) && A_ > AB; }
bool GreaterThan(double A_, double AB, double AEpsilon) { return !Same(A_, AB, AEpsilon) && A_ > AB; }
bool GreaterThan(float A_, float AB, float AEpsilon) { return !Same(A_, AB, AEpsilon) && A_ > AB; }

// Holds even for a slightly smaller first value: 1.0 against 1.05 with epsilon 0.1.
bool GreaterThanOrEquals(long double A_, long double AB, long double AEpsilon) { return Same(A_, AB, AEpsilon) || A_ > AB; }
bool GreaterThanOrEquals(double A_, double AB, double AEpsilon) { return Same(A_, AB, AEpsilon) || A_ > AB; }
bool GreaterThanOrEquals(float A_, float AB, float AEpsilon) { return Same(A_, AB, AEpsilon) || A_ > AB; }

bool LessThan(long double A_, long double AB, long double AEpsilon) { return !Same(A_, AB, AEpsilon) && A_ < AB; }
bool LessThan(double A_, double AB, double AEpsilon) { return !Same(A_, AB, AEpsilon) && A_ < AB; }
bool LessThan(float A_, float AB, float AEpsilon) { return !Same(A_, AB, AEpsilon) && A_ < AB; }

bool LessThanOrEquals(long double A_, long double AB, long double AEpsilon) { return Same(A_, AB, AEpsilon) || A_ < AB; }
bool LessThanOrEquals(double A_, double AB, double AEpsilon) { return Same(A_, AB, AEpsilon) || A_ < AB; }
bool LessThanOrEquals(float A_, float AB, float AEpsilon) { return Same(A_, AB, AEpsilon) || A_ < AB; }

}  // namespace TMathUtils
