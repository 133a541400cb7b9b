/*
 * Draws scenes without a window, into a frame buffer on an OpenGL ES context of its own, and reads
 * the result back as a picture. Frames come either from an engine, through the renderer that
 * attach hands it, or from a direct call to render, which also returns the pixels. Several targets
 * can exist side by side, so drawing, reading and finishing each make this target's context
 * current first. If a step of the construction fails, error() holds the reason and those calls do
 * nothing or return an empty picture.
 */
#include "platform/offscreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/engine.h"
#include "platform/render/egl_context.h"
#include "platform/render/frame_buffer.h"
#include "platform/render/gl.h"
#include "platform/render/gl_renderer.h"

namespace deuce {

struct Offscreen_Target::Impl {
    // What the engine calls: another target's context may be current by then.
    struct Current_Renderer : Renderer {
        Impl* impl = nullptr;
        void render(Scene& scene) override {
            impl->context.make_current();
            impl->renderer.render(scene);
        }
    };

    Egl_Context context;
    // Declared after the context: GL objects go while it still exists.
    Frame_Buffer draw;     // what frames are drawn into, multisampled or not
    Frame_Buffer resolve;  // single-sampled copy for reading back (multisampled frames only)
    Gl_Renderer renderer;
    std::string error;
    bool ok = false;
    Current_Renderer current;
    std::vector<std::uint8_t> row;

    // Impl sits on the heap behind impl_, so this back pointer stays good for as long as the Impl
    // lives.
    Impl() { current.impl = this; }
    // The body runs before the members are destroyed, so their GL objects are deleted in the
    // context that made them.
    ~Impl() { context.make_current(); }
};

Offscreen_Target::Offscreen_Target(int width, int height, int samples)
    : width_(std::max(1, width)), height_(std::max(1, height)), impl_(std::make_unique<Impl>()) {
    Impl& i = *impl_;
    std::string why;
    if (!i.context.create(why)) {
        i.error = "no off-screen OpenGL ES 3 context: " + why;
        return;
    }
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // A negative count asks for the preferred one; others are capped, so 8 on a driver that allows
    // 4 becomes 4. A count of 1 is no multisampling and becomes 0 below.
    int wanted = samples < 0 ? preferred_samples() : std::min(samples, static_cast<int>(max_samples));
    if (wanted < 2) wanted = 0;
    // If the multisampled buffer is refused, a plain one is tried before giving up, so samples()
    // may report fewer than were asked for.
    if (!i.draw.create(width_, height_, wanted) && !(wanted > 0 && i.draw.create(width_, height_, 0))) {
        i.error = "the OpenGL ES driver cannot draw into an off-screen frame buffer";
        return;
    }
    if (i.draw.samples() > 0 && !i.resolve.create(width_, height_, 0, false)) {
        i.error = "the OpenGL ES driver cannot resolve a multisampled frame buffer";
        return;
    }
    Gl_Renderer_Options options;
    if (!i.renderer.create(options, why)) {
        i.error = "the renderer cannot start: " + why;
        return;
    }
    i.renderer.set_target(i.draw.id(), width_, height_, i.draw.samples());
    i.row.resize(static_cast<std::size_t>(width_) * 4);
    // Set last, so each early return above leaves it false.
    i.ok = true;
}

Offscreen_Target::~Offscreen_Target() {
    // The renderer's GL objects go with the context current.
    if (impl_) impl_->context.make_current();
}

bool Offscreen_Target::ok() const { return impl_->ok; }
const std::string& Offscreen_Target::error() const { return impl_->error; }
int Offscreen_Target::samples() const { return impl_->draw.samples(); }
Renderer& Offscreen_Target::renderer() { return impl_->current; }
const Gl_Renderer& Offscreen_Target::gl_renderer() const { return impl_->renderer; }
void Offscreen_Target::set_drawing(bool on) { impl_->renderer.set_drawing(on); }
void Offscreen_Target::set_overlay(const Ui_Draw_List* overlay) { impl_->renderer.set_overlay(overlay); }

// The engine gets a pointer into impl_, so this target must outlive the engine's use of it. A
// failed target leaves the engine as it was.
void Offscreen_Target::attach(Engine& engine) {
    if (!impl_->ok) return;
    impl_->context.make_current();
    engine.set_screen_size(size());
    engine.set_renderer(&impl_->current);
}

Image Offscreen_Target::render(Engine& engine) {
    engine.set_screen_size(size());
    return render(engine.scene());
}

Image Offscreen_Target::render(Scene& scene) {
    if (!impl_->ok) return Image{};
    impl_->context.make_current();
    impl_->renderer.render(scene);
    return read_pixels();
}

Image Offscreen_Target::read_pixels() {
    Image out;
    if (!impl_->ok) return out;
    Impl& i = *impl_;
    i.context.make_current();
    GLuint source = i.draw.id();
    if (i.draw.samples() > 0) {
        // glReadPixels cannot read a multisampled buffer, so the samples are first merged into the
        // plain one.
        i.draw.blit_to(i.resolve.id());
        source = i.resolve.id();
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    out.resize(width_, height_);
    // Packs rows without padding, as the flip below expects. An alignment of 8 would stretch a
    // 3-pixel row from 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // Binds the drawing buffer again for both reading and drawing, so the resolve buffer does not
    // stay bound.
    glBindFramebuffer(GL_FRAMEBUFFER, i.draw.id());
    // GL's first row is the bottom one; pictures start at the top.
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    // Swaps rows from the outside in: with height 5, 0 with 4 and 1 with 3, while row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = out.rgba.data() + static_cast<std::size_t>(y) * stride;
        std::uint8_t* b = out.rgba.data() + static_cast<std::size_t>(height_ - 1 - y) * stride;
        std::memcpy(i.row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, i.row.data(), stride);
    }
    // The frame buffer's alpha is whatever blending left; a screenshot is opaque.
    for (std::size_t p = 3; p < out.rgba.size(); p += 4) out.rgba[p] = 255;
    // A material shows a changed picture only once its version moves.
    ++out.version;
    return out;
}

void Offscreen_Target::finish() {
    if (!impl_->ok) return;
    impl_->context.make_current();
    // Waits until the commands given so far are carried out; GL calls may return earlier.
    glFinish();
}

}  // namespace deuce
