/*
 * Keeps an off-screen colour texture and depth buffer for the 3D view and stretches the colour
 * over a target. A frame calls resize, draws into framebuffer(), then calls draw_to, which samples
 * the texture with a small shader program or falls back to a blit. All of it, destruction
 * included, needs the GL context current.
 */
#include "platform/render/scaled_view.h"

#include <string>

#include "platform/log.h"

namespace deuce {

Scaled_View::~Scaled_View() {
    release_buffers();
    if (stretch_vao_) glDeleteVertexArrays(1, &stretch_vao_);
}

// Clearing the names and size makes the next resize build everything again.
void Scaled_View::release_buffers() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool Scaled_View::resize(int width, int height) {
    // An unchanged size returns without touching any binding; a rebuild ends with frame buffer 0
    // bound, so callers bind the view themselves.
    if (framebuffer_ && width == width_ && height == height_) return true;
    release_buffers();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    // This storage is immutable, so a new size needs a new texture.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps the filter from blending in the opposite edge at the borders.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The size is recorded only on success, so a refused one is tried afresh at the next call.
    if (!complete) {
        release_buffers();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void Scaled_View::draw_to(GLuint target, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Stays off on return, and glClear obeys it: turn depth writes back on before clearing depth.
    glDepthMask(GL_FALSE);
    // Built at the first stretch; a failure is remembered, so it is tried and logged once.
    if (stretch_.id() == 0 && !stretch_failed_) {
        std::string error;
        stretch_failed_ = !stretch_.build("stretch", upscale_vertex_source, upscale_fragment_source, error);
        if (stretch_failed_) {
            log_warning("render", "%s: the view is stretched by a blit", error.c_str());
        } else {
            glGenVertexArrays(1, &stretch_vao_);
            stretch_.use();
            // The program keeps this value, so setting it once is enough; it matches texture unit
            // 0 below.
            glUniform1i(stretch_.uniform("u_view"), 0);
        }
    }
    if (stretch_failed_) {
        // Only the read side changes; the draw side is still the target bound above.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        return;
    }
    stretch_.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glBindVertexArray(stretch_vao_);
    // The vertex array has no attributes set up, so the vertex shader places these three vertices
    // without any buffer.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // The next frame draws into this texture again.
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace deuce
