/*
 * Derives a camera's pose and lens from its authored fields and the screen's shape, and maps
 * points between pixels and the world. tall_share gives one blend factor that the eye, the pitch
 * and the field of view all follow, so they change together. Nothing is cached: each matrix is
 * rebuilt from the object's current pose. That pose follows the engine's screen while the
 * projection follows the size passed in, so the two agree only when both have the same shape.
 */
#include "platform/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"

namespace deuce {

void Camera::describe(Describer<Camera>& d) {
    d.field("orthographic", &Camera::orthographic);
    d.field("field_of_view", &Camera::field_of_view);
    d.field("min_horizontal_fov", &Camera::min_horizontal_fov);
    d.field("tall_offset", &Camera::tall_offset);
    d.field("tall_pitch", &Camera::tall_pitch);
    d.field("tall_min_horizontal_fov", &Camera::tall_min_horizontal_fov);
    d.field("tall_aspect", &Camera::tall_aspect);
    d.field("orthographic_size", &Camera::orthographic_size);
    d.field("size_on_shorter_side", &Camera::size_on_shorter_side);
    d.field("near_plane", &Camera::near_plane);
    d.field("far_plane", &Camera::far_plane);
    d.field("background", &Camera::background);
    d.field("depth", &Camera::depth);
}

// With tall_aspect 0.46, an aspect of 0.73 gives 0.27 / 0.54 = 0.5. Returning early for a
// tall_aspect of 1 or more keeps the divisor above zero.
float Camera::tall_share(float aspect) const {
    if (orthographic || aspect <= 0.0f || aspect >= 1.0f || tall_aspect >= 1.0f) return 0.0f;
    return std::clamp((1.0f - aspect) / (1.0f - std::max(0.05f, tall_aspect)), 0.0f, 1.0f);
}

static float screen_aspect(const Camera& camera) {
    const Vec2 size = camera.engine().screen_size();
    return size.y > 0.0f ? size.x / size.y : 1.0f;
}

Vec3 Camera::eye() const {
    const float t = tall_share(screen_aspect(*this));
    if (t <= 0.0f) return object().position();
    return object().position() + object().rotation() * (tall_offset * t);
}

Quat Camera::view_rotation() const {
    const float t = tall_share(screen_aspect(*this));
    if (t <= 0.0f || tall_pitch == 0.0f) return object().rotation();
    // Multiplied on the right, the pitch turns about the camera's own x axis; a positive angle
    // tips +z toward -y.
    return object().rotation() * glm::angleAxis(glm::radians(tall_pitch * t), Vec3(1.0f, 0.0f, 0.0f));
}

Vec3 Camera::view_forward() const { return view_rotation() * Vec3(0.0f, 0.0f, 1.0f); }

Mat4 Camera::view_matrix() const {
    // World to camera space, then flip z: GL looks down -z, our camera down +z (left-handed world).
    const Mat4 world = glm::translate(Mat4(1.0f), eye()) * glm::mat4_cast(view_rotation());
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

Mat4 Camera::projection_matrix(const Vec2& screen_size) const {
    const float aspect = screen_size.y > 0.0f ? screen_size.x / screen_size.y : 1.0f;
    if (orthographic) {
        // With size 5 at aspect 0.5, h becomes 10 and the half width stays 5.
        const float h = size_on_shorter_side && aspect < 1.0f ? orthographic_size / aspect : orthographic_size;
        return glm::ortho(-h * aspect, h * aspect, -h, h, near_plane, far_plane);
    }
    return glm::perspective(glm::radians(vertical_fov(aspect)), aspect, near_plane, far_plane);
}

float Camera::vertical_fov(float aspect) const {
    const float t = tall_share(aspect);
    const float across = t > 0.0f && tall_min_horizontal_fov > 0.0f
                             ? min_horizontal_fov + (tall_min_horizontal_fov - min_horizontal_fov) * t
                             : min_horizontal_fov;
    if (across <= 0.0f || aspect <= 0.0f) return field_of_view;
    // Half angles relate by tan(vertical / 2) = tan(across / 2) / aspect: 60 degrees across at
    // aspect 0.5 needs about 98 vertical.
    const float needed = 2.0f * glm::degrees(std::atan(std::tan(glm::radians(across) * 0.5f) / aspect));
    return std::min(std::max(field_of_view, needed), 170.0f);
}

static Vec2 to_ndc(const Vec2& p, const Vec2& size) {
    return Vec2(size.x > 0 ? p.x / size.x * 2.0f - 1.0f : 0.0f, size.y > 0 ? p.y / size.y * 2.0f - 1.0f : 0.0f);
}

Ray Camera::screen_ray(const Vec2& screen_point, const Vec2& screen_size) const {
    const Vec2 ndc = to_ndc(screen_point, screen_size);
    const Mat4 inv = glm::inverse(projection_matrix(screen_size) * view_matrix());
    Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
    const Vec3 near_point = Vec3(a) / a.w;
    const Vec3 far_point = Vec3(b) / b.w;
    // Backs from the near plane to the plane through the camera, so depths count from there.
    if (orthographic) return Ray{near_point - object().forward() * near_plane, glm::normalize(far_point - near_point)};
    return Ray{eye(), glm::normalize(far_point - near_point)};
}

Vec3 Camera::screen_to_world(const Vec2& screen_point, float depth_in_front, const Vec2& screen_size) const {
    const Ray r = screen_ray(screen_point, screen_size);
    const Vec3 f = orthographic ? object().forward() : view_forward();
    const float along = glm::dot(r.direction, f);
    if (orthographic || along <= 1e-6f) return r.origin + f * depth_in_front;
    // The depth is measured along the axis, so a slanted ray travels further: with along 0.5, a
    // depth of 10 takes 20 units.
    return r.origin + r.direction * (depth_in_front / along);
}

Vec3 Camera::world_to_screen(const Vec3& world, const Vec2& screen_size) const {
    const Vec4 clip = projection_matrix(screen_size) * view_matrix() * Vec4(world, 1.0f);
    // Behind a perspective camera w is negative and the pixels come out mirrored; a negative z in
    // the result tells such points apart.
    const Vec3 ndc = Vec3(clip) / (clip.w != 0.0f ? clip.w : 1.0f);
    const float distance = glm::dot(world - eye(), view_forward());
    return Vec3((ndc.x + 1.0f) * 0.5f * screen_size.x, (ndc.y + 1.0f) * 0.5f * screen_size.y, distance);
}

}  // namespace deuce
