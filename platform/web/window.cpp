// The windowed driver in the browser: the page's canvas with a WebGL 2 context (OpenGL ES 3), frames
// from the browser's animation callback, the canvas following the page's size and pixel ratio.
//
// The drawing buffer is the page's size times the device's pixel ratio, but at most
// render.web_max_pixel_ratio and render.web_pixel_budget pixels: a phone at ratio 3 would otherwise
// fill nine pixels for every CSS pixel. When frames still run long the ratio comes down on its own
// (never below render.web_min_pixel_ratio, so the interface stays sharp) and goes back up when they
// are quick again. The game clock keeps real time whatever the frame rate: a slow frame runs more
// fixed steps and draws only the last.
//
// The browser owns the loop: run_window hands one frame function to it and never returns. The
// engine and everything else the caller keeps on its stack stay valid, as the loop is entered by
// unwinding to the browser without running any destructor (emscripten's simulated infinite loop).
#include "platform/window.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/app.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/frame_buffer.h"
#include "platform/render/gl.h"
#include "platform/render/gl_renderer.h"
#include "platform/sdl_input.h"
#include "platform/settings.h"

namespace deuce {

namespace {

const char* const k_canvas = "#canvas";

// clang-format off
// The page hides its loading bar once the first frame is on the canvas.
EM_JS(void, page_first_frame, (), {
    if (Module.deuceFirstFrame) Module.deuceFirstFrame();
});
// The page's layout viewport in CSS pixels less the screen's safe-area insets: the canvas fills that
// (page.css), clear of a notch.
EM_JS(double, page_width, (), {
    var inset = document.getElementById('safe-area');
    var style = inset ? getComputedStyle(inset) : null;
    var sides = style ? (parseFloat(style.paddingLeft) || 0) + (parseFloat(style.paddingRight) || 0) : 0;
    return (document.documentElement.clientWidth || window.innerWidth) - sides;
});
EM_JS(double, page_height, (), {
    var inset = document.getElementById('safe-area');
    var style = inset ? getComputedStyle(inset) : null;
    var sides = style ? (parseFloat(style.paddingTop) || 0) + (parseFloat(style.paddingBottom) || 0) : 0;
    return (document.documentElement.clientHeight || window.innerHeight) - sides;
});
// Frames on the canvas, for the page's benchmark (the engine's own count has every fixed step).
EM_JS(void, page_frame_drawn, (int steps, double ratio, double view), {
    Module.deuceFramesDrawn = (Module.deuceFramesDrawn || 0) + 1;
    Module.deuceSteps = (Module.deuceSteps || 0) + steps;
    Module.deucePixelRatio = ratio;
    Module.deuceViewScale = view;
});
// Full screen for the whole page (the canvas follows it). A request counts only soon after a
// gesture; the control's tap is one, a frame earlier.
EM_JS(int, page_fullscreen_enabled, (), {
    return (document.fullscreenEnabled || document.webkitFullscreenEnabled) ? 1 : 0;
});
EM_JS(int, page_is_fullscreen, (), {
    return (document.fullscreenElement || document.webkitFullscreenElement) ? 1 : 0;
});
EM_JS(void, page_set_fullscreen, (int on), {
    var root = document.documentElement;
    var asked = null;
    if (on) {
        var request = root.requestFullscreen || root.webkitRequestFullscreen;
        if (request) asked = request.call(root, { navigationUI: 'hide' });
    } else {
        var leave = document.exitFullscreen || document.webkitExitFullscreen;
        if (leave && (document.fullscreenElement || document.webkitFullscreenElement)) asked = leave.call(document);
    }
    // A refusal (no gesture, a browser setting) leaves the page as it is; the control shows the state.
    if (asked && asked.catch) asked.catch(function () {});
});
// The game ended (its exit control, or a fault): the page says so and offers to start again.
EM_JS(void, page_stopped, (int status), {
    if (Module.deuceStopped) Module.deuceStopped(status);
});
// The page's probes and its test ask the engine through this address (platform/web/probe.cpp).
EM_JS(void, page_engine_ready, (void* engine), {
    Module.deuceEngine = engine;
    if (Module.deuceEngineReady) Module.deuceEngineReady();
});
// clang-format on

struct Loop {
    Engine* engine = nullptr;
    Window_Options options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Gl_Renderer* renderer = nullptr;
    Frame_Buffer* multisampled = nullptr;
    int samples = 0;
    double last_ms = 0.0;
    float owed = 0.0f;  // game time real time is ahead by, with fixed steps
    long frame = 0;
    int css_w = 0;
    int css_h = 0;
    bool stopped = false;
    // The drawing buffer's pixels per CSS pixel, and how it follows the frame rate.
    double ratio = 0.0;
    double max_ratio = 2.0;
    double min_ratio = 1.0;
    double pixel_budget = 2.0e6;
    double slow_ms = 17.5;   // render.web_slow_frame_ms
    double paced_ms = 17.0;  // render.web_paced_frame_ms
    double window_ms = 0.0;  // frame time over the current measuring window
    int window_frames = 0;
    int paced_windows = 0;    // in a row
    double slow_ratio = 0.0;  // the lowest ratio found slow at this size (0: none yet)
};

// Frames are judged in windows of this many: a window whose mean frame is longer than
// render.web_slow_frame_ms lowers the ratio a step (at its floor, the 3D view's share of it); five
// in a row under render.web_paced_frame_ms raise the ratio a step again, but never back to a ratio
// already found slow at this size.
constexpr int ratio_window = 30;
constexpr int paced_windows_to_raise = 5;
constexpr double ratio_step = 0.8;
// The least share of the canvas the 3D view is drawn at once the ratio is at its floor (kept there
// for the page's life: frames that needed it would need it again).
constexpr float min_view_scale = 0.5f;

void read_ratio_settings(Loop& loop) {
    const Settings& settings = loop.engine->settings();
    loop.max_ratio = settings.real("render.web_max_pixel_ratio", 2.0);
    loop.min_ratio = std::min(loop.max_ratio, settings.real("render.web_min_pixel_ratio", 1.0));
    loop.pixel_budget = static_cast<double>(settings.integer("render.web_pixel_budget", 2000000));
    loop.slow_ms = settings.real("render.web_slow_frame_ms", 17.5);
    loop.paced_ms = std::min(loop.slow_ms, settings.real("render.web_paced_frame_ms", 17.0));
}

// The ratio the page's size and the device allow, before the frame rate has a say.
double ratio_cap(const Loop& loop, double css_w, double css_h) {
    const double device = emscripten_get_device_pixel_ratio();
    double cap = std::min(device, loop.max_ratio);
    const double area = std::max(1.0, css_w * css_h);
    if (area * cap * cap > loop.pixel_budget) cap = std::sqrt(loop.pixel_budget / area);
    return std::max(cap, std::min(device, loop.min_ratio));
}

// Lowers or raises the ratio from the frame times seen; true when it changed.
bool follow_frame_rate(Loop& loop, double frame_ms) {
    // A stall (a hidden tab, a scene load) says nothing of the drawing's cost.
    if (frame_ms > 250.0) return false;
    loop.window_ms += frame_ms;
    if (++loop.window_frames < ratio_window) return false;
    const double mean = loop.window_ms / loop.window_frames;
    loop.window_ms = 0.0;
    loop.window_frames = 0;
    const double floor = std::min(loop.min_ratio, emscripten_get_device_pixel_ratio());
    if (mean > loop.slow_ms) {
        loop.paced_windows = 0;
        // At the floor the interface keeps its pixels and the 3D view alone is drawn smaller and
        // scaled up (where the renderer does that: software rasterisers, whose cost is pixels).
        if (loop.ratio <= floor) {
            const float view = loop.renderer->software_scale();
            if (view > min_view_scale + 0.01f) {
                loop.renderer->set_software_scale(std::max(min_view_scale, view * static_cast<float>(ratio_step)));
                log_info("window", "drawing the 3D view at %.2f of the canvas to keep frames short",
                         static_cast<double>(loop.renderer->software_scale()));
            }
            return false;
        }
        loop.slow_ratio = loop.slow_ratio > 0.0 ? std::min(loop.slow_ratio, loop.ratio) : loop.ratio;
        loop.ratio = std::max(floor, loop.ratio * ratio_step);
        return true;
    }
    if (mean > loop.paced_ms || ++loop.paced_windows < paced_windows_to_raise) return false;
    loop.paced_windows = 0;
    double next = std::min(ratio_cap(loop, loop.css_w, loop.css_h), loop.ratio / ratio_step);
    if (loop.slow_ratio > 0.0) next = std::min(next, loop.slow_ratio * ratio_step);
    if (next <= loop.ratio + 0.01) return false;
    loop.ratio = next;
    return true;
}

// The canvas is laid out by the page (the whole window); its drawing buffer follows that size times
// the pixel ratio, so a turned phone or a zoomed page is drawn sharp and undistorted.
void follow_page_size(Loop& loop) {
    // The window's size, not the canvas's: SDL and this function give the canvas a fixed CSS size,
    // which would never change again if it were read back.
    const double css_w = page_width();
    const double css_h = page_height();
    if (css_w <= 0.0 || css_h <= 0.0) return;
    // A new size or device ratio starts again from what it allows.
    const int cw_now = static_cast<int>(std::lround(css_w));
    const int ch_now = static_cast<int>(std::lround(css_h));
    if (loop.ratio <= 0.0 || cw_now != loop.css_w || ch_now != loop.css_h) {
        loop.ratio = ratio_cap(loop, css_w, css_h);
        loop.slow_ratio = 0.0;
    }
    const double ratio = loop.ratio;
    const int w = std::max(1, static_cast<int>(std::lround(css_w * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(css_h * ratio)));
    int buffer_w = 0, buffer_h = 0;
    emscripten_get_canvas_element_size(k_canvas, &buffer_w, &buffer_h);
    const int cw = static_cast<int>(std::lround(css_w));
    const int ch = static_cast<int>(std::lround(css_h));
    if (buffer_w == w && buffer_h == h && cw == loop.css_w && ch == loop.css_h) return;
    loop.css_w = cw;
    loop.css_h = ch;
    // SDL keeps the window in CSS pixels and the canvas in buffer pixels, as for a high-density
    // window on the desktop.
    SDL_SetWindowSize(loop.window, std::max(1, cw), std::max(1, ch));
    emscripten_set_canvas_element_size(k_canvas, w, h);
    emscripten_set_element_css_size(k_canvas, css_w, css_h);
}

void stop(Loop& loop, int status) {
    if (loop.stopped) return;
    loop.stopped = true;
    emscripten_cancel_main_loop();
    loop.engine->set_renderer(nullptr);
    if (!loop.engine->fatal_error().empty()) std::fprintf(stderr, "deuce: %s\n", loop.engine->fatal_error().c_str());
    page_stopped(status);
}

void one_frame(void* user) {
    Loop& loop = *static_cast<Loop*>(user);
    if (loop.stopped) return;
    Engine& engine = *loop.engine;
    // Under the game's cap, a frame of the browser that comes too soon is left out, events and all
    // (they wait in SDL's queue); a little early still counts, so a 60 Hz display draws every second
    // frame for a cap of 30.
    const int cap = engine.app().frame_rate_cap();
    if (cap > 0 && emscripten_get_now() - loop.last_ms < 1000.0 / cap - 4.0) return;
    const double now = emscripten_get_now();
    // Capped frames are long on purpose: they say nothing of what the page can draw.
    if (loop.frame > 0 && cap == 0 && follow_frame_rate(loop, now - loop.last_ms))
        log_info("window", "drawing at %.2f pixels a CSS pixel to keep frames short", loop.ratio);
    follow_page_size(loop);
    int window_w = 0, window_h = 0, drawable_w = 0, drawable_h = 0;
    SDL_GetWindowSize(loop.window, &window_w, &window_h);
    emscripten_get_canvas_element_size(k_canvas, &drawable_w, &drawable_h);
    const float sx = window_w > 0 ? static_cast<float>(drawable_w) / static_cast<float>(window_w) : 1.0f;
    const float sy = window_h > 0 ? static_cast<float>(drawable_h) / static_cast<float>(window_h) : 1.0f;
    const Vec2 drawable(static_cast<float>(drawable_w), static_cast<float>(drawable_h));

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The tab hidden, the phone locked or another window in front: the game pauses itself.
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN))
            engine.app().note_focus_lost();
        const SDL_Event scaled = to_drawable(e, sx, sy);
        feed_sdl_event(engine.input(), scaled, drawable);
    }
    // A page cannot close itself; quitting stops the game where it stands.
    if (engine.app().quit_requested()) {
        stop(loop, 0);
        return;
    }

    if (const int wanted = engine.app().take_fullscreen_request(); wanted >= 0) page_set_fullscreen(wanted);
    engine.app().note_fullscreen(page_fullscreen_enabled() != 0, page_is_fullscreen() != 0);

    engine.set_screen_size(drawable);
    engine.set_pixel_ratio(static_cast<float>(loop.ratio));
    if (loop.samples > 0 && (loop.multisampled->width() != drawable_w || loop.multisampled->height() != drawable_h) &&
        drawable_w > 0 && drawable_h > 0) {
        if (!loop.multisampled->create(drawable_w, drawable_h, loop.samples)) {
            log_warning("window", "no multisampled frame buffer: drawing without");
            loop.samples = 0;
        }
    }
    loop.renderer->set_target(loop.multisampled->id(), drawable_w, drawable_h, loop.multisampled->samples());
    // A long stall (a hidden tab, a debugger) must not become one giant physics leap.
    const float dt = std::min(0.25f, static_cast<float>((now - loop.last_ms) / 1000.0));
    loop.last_ms = now;
    int steps = 1;
    if (loop.options.fixed_steps) {
        constexpr float step = 1.0f / 60.0f;
        // Enough for frames at 4 a second: a slow device draws fewer frames, never fewer steps.
        constexpr int most_steps = 15;
        // A frame a little short of a step still takes one (owing the rest to the next), so the
        // browser's jitter around 60 Hz never leaves a frame undrawn.
        constexpr float slack = step / 4.0f;
        loop.owed += dt;
        steps = std::min(most_steps, static_cast<int>((loop.owed + slack) / step));
        loop.owed = std::clamp(loop.owed - static_cast<float>(steps) * step, -slack, step);
        if (steps == 0) return;
        // Only the last step is drawn; the others only move the game on.
        for (int i = 0; i < steps; ++i) {
            engine.set_renderer(i + 1 == steps ? loop.renderer : nullptr);
            if (loop.options.before_frame) loop.options.before_frame();
            engine.frame(step);
        }
    } else {
        if (loop.options.before_frame) loop.options.before_frame();
        engine.frame(dt);
    }
    if (loop.multisampled->id()) loop.multisampled->blit_to(0);
    if (loop.frame == 0) page_first_frame();
    ++loop.frame;
    page_frame_drawn(steps, loop.ratio, static_cast<double>(loop.renderer->software_scale()));
    if (!engine.fatal_error().empty()) {
        stop(loop, 1);
        return;
    }
    if (loop.options.frames >= 0 && loop.frame >= loop.options.frames) stop(loop, 0);
}

int fail(const char* what) {
    log_error("window", "%s: %s", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

}  // namespace

int run_window(Engine& engine, const Window_Options& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start the canvas");
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    // The page's own key handling (reload, zoom, switching tabs) stays the browser's.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, k_canvas);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = SDL_CreateWindow("Deuce", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, options.width,
                                          options.height, flags);
    if (!window) return fail("cannot open the canvas");
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return fail("the browser offers no WebGL 2 context");
    SDL_GL_MakeCurrent(window, context);

    // These live on as long as the page: the browser calls one_frame with them.
    Gl_Renderer renderer;
    Frame_Buffer multisampled;
    Loop loop;
    std::string error;
    if (!renderer.create(Gl_Renderer_Options{}, error)) {
        log_error("window", "%s", error.c_str());
        return 1;
    }
    engine.set_renderer(&renderer);
    loop.engine = &engine;
    loop.options = options;
    loop.window = window;
    loop.context = context;
    loop.renderer = &renderer;
    loop.multisampled = &multisampled;
    loop.samples = preferred_samples();
    loop.last_ms = emscripten_get_now();
    read_ratio_settings(loop);
    page_engine_ready(&engine);
    // Frames at the display's rate, from the browser's animation callback.
    emscripten_set_main_loop_arg(&one_frame, &loop, 0, 1);
    return 0;  // not reached: the browser runs the loop
}

}  // namespace deuce
