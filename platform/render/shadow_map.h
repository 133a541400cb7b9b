#pragma once
// The directional light's depth map. It covers a sphere round the part of the camera's view
// within the light's shadow distance, snapped to whole texels so edges do not crawl as the
// camera moves. Casters that never move may be drawn once into a kept map, which is copied into
// the frame's map before the moving casters are drawn over it, until the light's view changes.
#include <cstdint>

#include "platform/math.h"
#include "platform/render/gl.h"

namespace deuce {

class Shadow_Map {
public:
    Shadow_Map() = default;
    ~Shadow_Map();
    Shadow_Map(const Shadow_Map&) = delete;
    Shadow_Map& operator=(const Shadow_Map&) = delete;

    // False when the driver cannot render to a depth texture (shadows then stay off).
    bool create(int size);
    void release();
    int size() const { return size_; }
    GLuint texture() const { return texture_; }
    GLuint framebuffer() const { return framebuffer_; }
    // The kept map of still casters, made on first use; 0 when the driver cannot make it.
    GLuint kept_framebuffer();
    // Copies the kept map into the frame's map (its framebuffer is bound afterwards).
    void restore_kept();
    // Whether the kept map holds the still casters seen by this light view with this digest of
    // them; the caller draws them again when not, then calls keep().
    bool kept_matches(std::uint64_t casters) const {
        return kept_valid_ && kept_view_ == view_projection_ && kept_casters_ == casters;
    }
    void keep(std::uint64_t casters) {
        kept_valid_ = true;
        kept_view_ = view_projection_;
        kept_casters_ = casters;
    }
    void forget_kept() { kept_valid_ = false; }

    // Fits the light's view to the camera's: camera placement, its projection's inverse-free
    // parameters (vertical field of view in degrees, aspect), the distance covered, and the light's
    // travel direction. After it, light_matrix() maps world points into [0, 1] texture space.
    void fit(const Vec3& camera_position, const Quat& camera_rotation, float field_of_view, float aspect,
             float near_plane, float distance, const Vec3& light_direction);
    // World to clip space of the light (for drawing the map).
    const Mat4& light_view_projection() const { return view_projection_; }
    // World to [0, 1] texture coordinates and depth (for reading it).
    const Mat4& light_matrix() const { return texture_matrix_; }
    // World size of one texel.
    float texel_world() const { return texel_world_; }

private:
    int size_ = 0;
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
    GLuint kept_texture_ = 0;
    GLuint kept_framebuffer_ = 0;
    bool kept_valid_ = false;
    bool kept_failed_ = false;
    Mat4 kept_view_{0.0f};
    std::uint64_t kept_casters_ = 0;
    Mat4 view_projection_{1.0f};
    Mat4 texture_matrix_{1.0f};
    float texel_world_ = 0.0f;
};

}  // namespace deuce
