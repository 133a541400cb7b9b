#pragma once
// The 3D view drawn smaller than its target and then stretched over all of it, filtered.
// Software rasterisers use it to shade fewer pixels.
#include "platform/render/gl.h"
#include "platform/render/shader.h"

namespace deuce {

class Scaled_View {
public:
    Scaled_View() = default;
    ~Scaled_View();
    Scaled_View(const Scaled_View&) = delete;
    Scaled_View& operator=(const Scaled_View&) = delete;

    // A colour and depth frame buffer of that size, made again only when the size changes. False
    // when the driver refuses it.
    bool resize(int width, int height);
    GLuint framebuffer() const { return framebuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Stretches the view over the whole of a single-sampled frame buffer of that size; leaves it
    // bound, with blending, depth test and culling off.
    void draw_to(GLuint target, int width, int height);

private:
    void release_buffers();

    GLuint color_ = 0;  // a texture, so the stretch can filter it
    GLuint depth_ = 0;
    GLuint framebuffer_ = 0;
    int width_ = 0;
    int height_ = 0;
    Shader_Program stretch_;
    GLuint stretch_vao_ = 0;
    bool stretch_failed_ = false;  // the driver refused the program: a filtered blit instead
};

}  // namespace deuce
