#pragma once
// Drawing with no display: an OpenGL ES 3 context of its own (EGL, surfaceless where the driver
// offers it, a tiny pbuffer otherwise) and a frame buffer of a fixed size. The screenshot mode, the
// render benchmark and the pixel tests use it.
//
//   Offscreen_Target target(320, 240);
//   if (!target.ok()) ...target.error()...
//   target.attach(engine);                 // engine.frame() now draws into it
//   engine.frame(1.0f / 60.0f);
//   Image shot = target.read_pixels();     // rows from the top, like every Image
//
// or, without running a frame: Image shot = target.render(engine);
#include <memory>
#include <string>

#include "platform/image.h"
#include "platform/math.h"

namespace deuce {

class Gl_Renderer;

class Engine;
class Renderer;
class Scene;
class Ui_Draw_List;

class Offscreen_Target {
public:
    // samples: -1 picks 4 where the driver has them cheaply and none on software rasterisers,
    // 0 none, 4 four (screenshots want smooth edges whatever the cost).
    Offscreen_Target(int width, int height, int samples = -1);
    ~Offscreen_Target();
    Offscreen_Target(const Offscreen_Target&) = delete;
    Offscreen_Target& operator=(const Offscreen_Target&) = delete;

    // False when no GL context could be made; error() says why in one line.
    bool ok() const;
    const std::string& error() const;
    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return Vec2(static_cast<float>(width_), static_cast<float>(height_)); }
    // Samples a pixel the frame buffer really has (0: one).
    int samples() const;

    // Makes this the engine's renderer and sets the engine's screen size to the target's.
    void attach(Engine& engine);
    // Drawing can be switched off while frames run (the screenshot mode draws only its last frame);
    // trails still record the path of their objects.
    void set_drawing(bool on);

    // Draws the scene once now (no engine frame) and reads the pixels back.
    Image render(Engine& engine);
    Image render(Scene& scene);
    // The last frame drawn, rows from the top.
    Image read_pixels();
    // Waits until the GPU has finished every command given so far (for timing).
    void finish();
    // Quads drawn over everything else, after the interface; null for none (tests, debug overlays).
    void set_overlay(const Ui_Draw_List* overlay);

    Renderer& renderer();
    // The renderer behind it, for what it counts of its frames.
    const Gl_Renderer& gl_renderer() const;

    struct Impl;

private:
    int width_;
    int height_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace deuce
