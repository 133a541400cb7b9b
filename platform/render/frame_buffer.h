#pragma once
// A frame buffer of our own: colour and depth, multisampled or not. The window draws into one
// when it wants more samples than its own surface has, the off-screen target always does.
#include "platform/render/gl.h"

namespace deuce {

class Frame_Buffer {
public:
    Frame_Buffer() = default;
    ~Frame_Buffer();
    Frame_Buffer(const Frame_Buffer&) = delete;
    Frame_Buffer& operator=(const Frame_Buffer&) = delete;

    // samples 0: one a pixel. False when the driver refuses the combination.
    bool create(int width, int height, int samples, bool with_depth = true);
    void release();
    GLuint id() const { return framebuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    // Copies (and resolves) the colour into another frame buffer of the same size.
    void blit_to(GLuint framebuffer) const;

private:
    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
};

// Samples worth asking for: 4 where the driver has them, none on software rasterisers (there
// they double the frame time). Needs a current context.
int preferred_samples();
// True on the CPU rasterisers (llvmpipe, softpipe, SwiftShader), where every pixel costs CPU time.
bool software_rasteriser();
// The threads a software rasteriser draws with: llvmpipe's LP_NUM_THREADS, else the cores.
int software_rasteriser_threads();

}  // namespace deuce
