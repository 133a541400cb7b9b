/*
 * Stepping, blending and angle helpers. The angle functions rest on delta_angle and wrap_degrees,
 * which bring differences and absolute angles into one range, and the Euler conversions are a pair
 * that must keep the same rotation order.
 */
#include "platform/math.h"

#include <cmath>

namespace deuce {

float step_toward(float a, float b, float max_delta) {
    if (std::fabs(b - a) <= max_delta) return b;
    return a + (b > a ? max_delta : -max_delta);
}

Vec3 step_toward(const Vec3& a, const Vec3& b, float max_delta) {
    const Vec3 d = b - a;
    const float distance = glm::length(d);
    // The zero test matters when max_delta is negative: the first test then fails for equal points
    // and the division below would be by zero.
    if (distance <= max_delta || distance == 0.0f) return b;
    return a + d / distance * max_delta;
}

float delta_angle(float a, float b) {
    // fmod keeps the sign of b - a, so both ends need folding: from 350 to 10 gives -340, then 20.
    // Exactly -180 becomes 180.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float step_toward_angle(float a, float b, float max_delta) {
    const float d = delta_angle(a, b);
    // Returns a + d, not b, so the angle stays continuous: 350 toward 10 with a step of 30 gives
    // 370.
    if (std::fabs(d) <= max_delta) return a + d;
    return a + (d > 0.0f ? max_delta : -max_delta);
}

static float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

float lerp_clamped(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp_clamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
Color lerp_clamped(const Color& a, const Color& b, float t) { return a + (b - a) * clamp01(t); }

float wrap_degrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod of a tiny negative number can round up to exactly 360
    if (d >= 360.0f) d = 0.0f;
    return d;
}

Quat quat_from_euler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    // The rightmost factor acts first: roll, then pitch, then yaw. euler_from_quat reads its
    // matrix elements for this order.
    return qy * qx * qz;
}

Vec3 euler_from_quat(const Quat& q) {
    // Element (row r, column c) of R = Ry Rx Rz; glm stores columns first.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto R = [&m](int r, int c) { return m[c][r]; };
    // R(1, 2) is minus the sine of the pitch; the clamp keeps rounding from pushing it past 1,
    // where asin gives NaN.
    const float sx = glm::clamp(-R(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    // Below this limit (a pitch of about 89.7 degrees) the cosine of the pitch is a usable
    // positive factor in both arguments of each atan2 and cancels out. Above it they are too close
    // to zero to give an angle.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // Looking straight up or down: roll folds into yaw.
        y = std::atan2(-R(2, 0), R(0, 0));
    }
    return Vec3(wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)), wrap_degrees(glm::degrees(z)));
}

}  // namespace deuce
