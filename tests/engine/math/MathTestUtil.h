/*
 * Adds vector and rotation comparisons with a tolerance to googletest, through predicate-formatter
 * functions and the macros that wrap them. A failure prints both expressions with their values.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Math.h"

namespace Engine::TestUtil {

inline ::testing::AssertionResult Vec3Near(const char* ae, const char* be, const char*, const Vector3& a,
                                           const Vector3& b, float tol) {
    // The tolerance holds for each axis, not for the distance. A NaN makes its comparison false
    // and so fails the check.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << ae << " = (" << a.x << ", " << a.y << ", " << a.z << ") but " << be << " = (" << b.x << ", "
           << b.y << ", " << b.z << "), tolerance " << tol;
}

inline bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Same rotation (q and -q are the same turn).
inline ::testing::AssertionResult SameRotation(const char* ae, const char* be, const char*,
                                               const Quaternion& a, const Quaternion& b, float tol) {
    // For unit quaternions this is the cosine of half the angle between the rotations, so tol is
    // not an angle: 10 degrees apart gives 1 - cos(5 degrees), about 0.0038.
    const float d = std::fabs(Quaternion::Dot(a.normalized(), b.normalized()));
    if (1.0f - d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ae << " = (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") is not the rotation "
           << be << " = (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

}  // namespace Engine::TestUtil

// The names are fully qualified so that the macros work from any namespace.
#define EXPECT_VEC3_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::Engine::TestUtil::Vec3Near, a, b, tol)
#define EXPECT_SAME_ROTATION(a, b, tol) EXPECT_PRED_FORMAT3(::Engine::TestUtil::SameRotation, a, b, tol)
