#pragma once
// Comparisons of vectors and angles with a tolerance, for gtest assertions.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/math.h"

namespace deuce {

inline std::string to_text(const Vec3& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

inline ::testing::AssertionResult near(const Vec3& expected, const Vec3& actual, float tolerance = 1e-4f) {
    if (glm::length(expected - actual) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << to_text(expected) << ", got " << to_text(actual);
}

// Each angle in [0, 360) and within tolerance of the expected one, modulo 360.
inline ::testing::AssertionResult same_angles(const Vec3& expected, const Vec3& actual, float tolerance = 1e-3f) {
    for (int i = 0; i < 3; ++i) {
        if (!(actual[i] >= 0.0f && actual[i] < 360.0f))
            return ::testing::AssertionFailure()
                   << "angle " << i << " of " << to_text(actual) << " is outside [0, 360)";
        if (std::fabs(delta_angle(expected[i], actual[i])) > tolerance)
            return ::testing::AssertionFailure() << "expected " << to_text(expected) << ", got " << to_text(actual);
    }
    return ::testing::AssertionSuccess();
}

// The same rotation (q and -q are one rotation).
inline ::testing::AssertionResult same_rotation(const Quat& expected, const Quat& actual, float tolerance = 1e-4f) {
    if (1.0f - std::fabs(glm::dot(glm::normalize(expected), glm::normalize(actual))) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the rotations differ";
}

}  // namespace deuce
