#pragma once
// The directional light's depth map. It covers a sphere round the part of the camera's view
// within the light's shadow distance, snapped to whole texels so edges do not crawl as the
// camera moves.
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
    Mat4 view_projection_{1.0f};
    Mat4 texture_matrix_{1.0f};
    float texel_world_ = 0.0f;
};

}  // namespace deuce
