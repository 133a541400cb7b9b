/*
 * Renders into an off-screen frame buffer made of a colour texture and a depth buffer, then copies
 * that texture onto another frame buffer. create() comes first, since draw_to() needs the program
 * and vertex array it makes; resize() then supplies the buffers to draw into and sample from. The
 * GL context must be current throughout, the destructor included.
 */
#include "platform/render/scaled_view.h"

namespace deuce {

namespace {

// One triangle over the whole target, its corners from the vertex number (no buffers).
const char* const stretch_vertex_source = R"(#version 300 es
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const stretch_fragment_source = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_view;
out vec4 o_color;
void main() { o_color = texture(u_view, v_uv); }
)";

}  // namespace

Scaled_View::~Scaled_View() {
    release_buffers();
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Zeroed names make a second call harmless, and a zero framebuffer_ makes the next resize() build
// afresh.
void Scaled_View::release_buffers() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool Scaled_View::create(std::string& error) {
    if (!program_.build("scaled view", stretch_vertex_source, stretch_fragment_source, error)) return false;
    u_view_ = program_.uniform("u_view");
    // ES 3 draws only with a vertex array bound, even one without attributes.
    glGenVertexArrays(1, &vao_);
    return true;
}

bool Scaled_View::resize(int width, int height) {
    // This early return leaves the frame buffer binding alone, while a rebuild ends with 0 bound,
    // so callers bind framebuffer() themselves.
    if (framebuffer_ && width == width_ && height == height_) return true;
    release_buffers();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    // Storage made this way has a fixed size, hence a new texture for each new size.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // With the default repeat, filtering at a border would blend in texels from the opposite edge.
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
    if (!complete) {
        release_buffers();
        return false;
    }
    // Stored only on success, so a refused size is tried again on the next call.
    width_ = width;
    height_ = height;
    return true;
}

void Scaled_View::draw_to(GLuint target, int width, int height) const {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    program_.use();
    glUniform1i(u_view_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glBindVertexArray(vao_);
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3); clipping leaves the full square,
    // where v_uv runs from 0 to 1.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // glClear obeys this mask too, so a later depth clear would do nothing if it stayed off.
    glDepthMask(GL_TRUE);
}

}  // namespace deuce
