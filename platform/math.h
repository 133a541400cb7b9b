#pragma once
// Vector types and the small helpers every behaviour shares.
// World: y up, the player plays toward +z, x sideways; angles in degrees.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace deuce {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
// Linear RGBA, each channel 0..1.
using Color = glm::vec4;

inline constexpr float pi = 3.14159265358979f;

// Moves a toward b by at most max_delta, never overshooting.
float step_toward(float a, float b, float max_delta);
// Along the straight line from a to b.
Vec3 step_toward(const Vec3& a, const Vec3& b, float max_delta);
// Degrees, along the shorter arc; the result may leave [0, 360).
float step_toward_angle(float a, float b, float max_delta);
// Signed shortest difference b - a in degrees, in (-180, 180].
float delta_angle(float a, float b);

// a + (b - a) * t with t clamped to [0, 1]; per component for vectors and colours.
float lerp_clamped(float a, float b, float t);
Vec3 lerp_clamped(const Vec3& a, const Vec3& b, float t);
Color lerp_clamped(const Color& a, const Color& b, float t);

// Euler angles in degrees (x pitch, y yaw, z roll) compose as R = Ry * Rx * Rz.
// A positive yaw turns +z toward +x; a positive pitch tilts +z downward.
Quat quat_from_euler(const Vec3& degrees);
// Read back with every angle in [0, 360).
Vec3 euler_from_quat(const Quat& q);
// Wraps into [0, 360).
float wrap_degrees(float degrees);

}  // namespace deuce
