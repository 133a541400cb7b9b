/*
 * Keeps colour and optional depth in renderbuffers behind one framebuffer object, and copies the
 * colour out with a blit. The free functions read the driver's name, the environment and the core
 * count to tell how costly pixels are, which decides whether multisampling is worth asking for.
 */
#include "platform/render/frame_buffer.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page_gl.h"
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif
#include <thread>

namespace deuce {

Frame_Buffer::~Frame_Buffer() { release(); }

// Zeroing the names makes a second call harmless, so create, its failure path and the destructor
// can all come through here.
void Frame_Buffer::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = samples_ = 0;
}

bool Frame_Buffer::create(int width, int height, int samples, bool with_depth) {
    release();
    width_ = width;
    height_ = height;
    samples_ = samples;
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
#ifdef __EMSCRIPTEN__
    // The page's canvas has no alpha channel, and a multisampled blit wants one format on both sides.
    const GLenum color_format = GL_RGB8;
#else
    const GLenum color_format = GL_RGBA8;
#endif
    // With samples 0 this is ordinary single-sample storage. Colour and depth get the same count,
    // as a framebuffer with differing counts is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, color_format, width, height);
    if (with_depth) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    }
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    if (with_depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Leaves framebuffer 0 bound, not the one bound before, so a caller must bind its own target
    // again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) release();
    return complete;
}

void Frame_Buffer::blit_to(GLuint framebuffer) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Both rectangles are the same because a multisampled source can be resolved but not scaled in
    // one blit.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

bool software_rasteriser() {
#ifdef __EMSCRIPTEN__
    // WebGL names itself only; the driver underneath is named through an extension.
    const std::string unmasked = page_gl_renderer();
    const char* renderer = unmasked.c_str();
#else
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
#endif
    if (!renderer) return false;
    // Looks for a part of the name, since drivers add versions and other details to it.
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (std::strstr(renderer, software)) return true;
    return false;
}

int software_rasteriser_threads() {
    if (const char* wanted = std::getenv("LP_NUM_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(wanted, &end, 10);
        // The whole text must be a number from 0 up: "8" gives 8 and "5000" gives 1024, while
        // "8x", "-1" and an empty value fall through to the core count.
        if (end != wanted && *end == '\0' && n >= 0) return static_cast<int>(std::min(n, 1024L));
    }
    // A process pinned to two cores draws with two at most, whatever the machine has.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
#endif
    // hardware_concurrency may return 0 when the count is unknown; that becomes 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int preferred_samples() {
    if (software_rasteriser()) return 0;
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // All or nothing: a driver limit of 8 gives 4, a limit of 2 gives 0.
    return max_samples >= 4 ? 4 : 0;
}

}  // namespace deuce
