#include "platform/render/shadow_map.h"

#include <cmath>

namespace deuce {

Shadow_Map::~Shadow_Map() { release(); }

void Shadow_Map::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (kept_framebuffer_) glDeleteFramebuffers(1, &kept_framebuffer_);
    if (kept_texture_) glDeleteTextures(1, &kept_texture_);
    framebuffer_ = texture_ = kept_framebuffer_ = kept_texture_ = 0;
    size_ = 0;
    kept_valid_ = false;
    kept_failed_ = false;
}

namespace {

// A depth texture of that size with a framebuffer drawing into it; false (and nothing made) when
// the driver cannot.
bool make_depth_target(int size, GLuint& texture, GLuint& framebuffer) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        framebuffer = texture = 0;
    }
    return ok;
}

}  // namespace

GLuint Shadow_Map::kept_framebuffer() {
    // Tried once per map: a driver that cannot make it is not asked again every frame.
    if (!kept_framebuffer_ && !kept_failed_ && size_ > 0)
        kept_failed_ = !make_depth_target(size_, kept_texture_, kept_framebuffer_);
    return kept_framebuffer_;
}

void Shadow_Map::restore_kept() {
    // The same size and format on both sides: a copy, not a draw.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glBlitFramebuffer(0, 0, size_, size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

bool Shadow_Map::create(int size) {
    release();
    size_ = size;
    const bool ok = make_depth_target(size, texture_, framebuffer_);
    if (!ok) release();
    return ok;
}

void Shadow_Map::fit(const Vec3& camera_position, const Quat& camera_rotation, float field_of_view, float aspect,
                     float near_plane, float distance, const Vec3& light_direction) {
    // The slice of the view from the near plane to `distance`, as a bounding sphere: its size does
    // not change as the camera turns, so texels keep their world size.
    const float tan_half = std::tan(glm::radians(field_of_view) * 0.5f);
    const float far_half_h = distance * tan_half;
    const float far_half_w = far_half_h * aspect;
    const float far_corner2 = far_half_w * far_half_w + far_half_h * far_half_h;
    const float near_half_h = near_plane * tan_half;
    const float near_corner2 = near_half_h * near_half_h * (1.0f + aspect * aspect);
    // Centre along the view axis equidistant from the near and far corners.
    float along =
        (distance * distance + far_corner2 - near_plane * near_plane - near_corner2) / (2.0f * (distance - near_plane));
    along = glm::clamp(along, near_plane, distance);
    const float radius = std::sqrt((distance - along) * (distance - along) + far_corner2);
    const Vec3 forward = camera_rotation * Vec3(0.0f, 0.0f, 1.0f);
    Vec3 centre = camera_position + forward * along;

    const Vec3 d = glm::normalize(light_direction);
    const Vec3 up = std::fabs(d.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    const Mat4 rotation_only = glm::lookAt(Vec3(0.0f), d, up);
    // Snap the centre to whole texels in the light's frame.
    texel_world_ = 2.0f * radius / static_cast<float>(size_ > 0 ? size_ : 1);
    Vec4 c = rotation_only * Vec4(centre, 1.0f);
    c.x = std::floor(c.x / texel_world_) * texel_world_;
    c.y = std::floor(c.y / texel_world_) * texel_world_;
    centre = Vec3(glm::inverse(rotation_only) * c);

    // Casters up to 100 m toward the light from the sphere still throw shadows into it.
    const float back = radius + 100.0f;
    const Mat4 view = glm::lookAt(centre - d * back, centre, up);
    const Mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
    view_projection_ = projection * view;
    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    texture_matrix_ = bias * view_projection_;
}

}  // namespace deuce
