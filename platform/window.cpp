#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/app.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render/frame_buffer.h"
#include "platform/render/gl.h"
#include "platform/render/gl_renderer.h"
#include "platform/sdl_input.h"
#include "platform/window_fit.h"

namespace deuce {

namespace {

const char* const k_width_key = "Window_Width";
const char* const k_height_key = "Window_Height";

Window_Size usable_area() {
    SDL_Rect usable = {};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) return {usable.w, usable.h};
    SDL_DisplayMode mode = {};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return {mode.w, mode.h};
    return {};
}

// Shrinks the (still hidden) window to the usable area with its frame, and centres it there.
void fit_to_screen(SDL_Window* window, Window_Size wanted) {
    const Window_Size usable = usable_area();
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const Window_Size fitted = fit_window(wanted, usable, left + right, top + bottom);
    if (fitted.width != wanted.width || fitted.height != wanted.height) {
        SDL_SetWindowSize(window, fitted.width, fitted.height);
        log_info("window", "the screen's usable area is %dx%d: the window opens at %dx%d instead of %dx%d",
                 usable.width, usable.height, fitted.width, fitted.height, wanted.width, wanted.height);
    }
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

SDL_Window* open_window(const Window_Options& options, Window_Size size) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Multisampling happens in a frame buffer of our own (see run_window), so the window's
    // surface needs none and any driver can give it.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    // Hidden until it fits the screen, so it never shows off the screen's edge first.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window =
        SDL_CreateWindow("Deuce", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (!window) return nullptr;
    SDL_SetWindowMinimumSize(window, k_min_window.width, k_min_window.height);
    if (!options.fullscreen) fit_to_screen(window, size);
    SDL_ShowWindow(window);
    return window;
}

// The window's size while it is neither full screen nor maximised: what the next start opens at.
void note_normal_size(SDL_Window* window, Window_Size& size) {
    const Uint32 flags = SDL_GetWindowFlags(window);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    SDL_GetWindowSize(window, &size.width, &size.height);
}

// Keeps frames to the rate asked for (frames a second; 0: as fast as they come) by each frame's due
// time, counted from the last so the rate holds on average, whether or not the swap waits for the
// display (a virtual display or a driver that ignores the swap interval returns at once; a slow
// frame there is not a paced one). Where the swap does wait, it has already brought the frame to the
// display's beat and the due time is then in the past or just ahead. An undrawn frame's wait ends
// early on input.
void pace(int rate, std::chrono::steady_clock::time_point& due, bool wake_on_input) {
    using Steady = std::chrono::steady_clock;
    const Steady::time_point after = Steady::now();
    if (rate <= 0) {
        due = after;
        return;
    }
    const auto period = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / rate));
    due += period;
    // Far behind (a stall, a slow frame): start counting again rather than rush to catch up.
    if (due + period < after) due = after;
    if (due <= after) return;
    if (wake_on_input) {
        const auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(due - after).count();
        if (wait_ms >= 1 && SDL_WaitEventTimeout(nullptr, static_cast<int>(wait_ms)) == 1) {
            due = Steady::now();
            return;
        }
    }
    std::this_thread::sleep_until(due);
}

int fail(const char* what, SDL_Window* window, SDL_GLContext context) {
    log_error("window", "%s: %s", what, SDL_GetError());
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
}

}  // namespace

int run_window(Engine& engine, const Window_Options& options) {
    // The store is read before the opening work starts: that work may use it too.
    Prefs& prefs = engine.prefs();
    const Window_Size remembered{prefs.read_int(k_width_key, 0), prefs.read_int(k_height_key, 0)};
    const Window_Size wanted = window_size_to_open(options.size_given, {options.width, options.height}, remembered,
                                                   {options.width, options.height});
    if (options.start_opening) options.start_opening();
    // Whatever happens next, the work started is finished before the window's end.
    const auto finish = [&options] { return options.finish_opening ? options.finish_opening() : true; };

    // OpenGL ES through EGL on every platform SDL supports, desktop X11 and Wayland included.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        finish();
        return fail("cannot open a window", nullptr, nullptr);
    }
    if (options.before_window) options.before_window();
    SDL_Window* window = open_window(options, wanted);
    if (!window) {
        finish();
        return fail("cannot open a window", nullptr, nullptr);
    }
    Window_Size normal_size = remembered;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        finish();
        return fail("cannot create an OpenGL ES 3 context", window, nullptr);
    }
    SDL_GL_MakeCurrent(window, context);
    // Adaptive vsync first (a late frame tears instead of halving the rate), then plain vsync.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);

    int exit_status = 0;
    {
        Gl_Renderer renderer;
        std::string error;
        const bool created = renderer.create(Gl_Renderer_Options{}, error);
        const bool loaded = finish();
        if (!created || !loaded) {
            if (!created) log_error("window", "%s", error.c_str());
            SDL_GL_DeleteContext(context);
            SDL_DestroyWindow(window);
            SDL_Quit();
            return 1;
        }
        engine.set_renderer(&renderer);
        // Four samples where the driver has them cheaply: frames are drawn into a multisampled
        // buffer and resolved into the window's. Software rasterisers draw straight into it.
        int samples = preferred_samples();
        Frame_Buffer multisampled;

        // Frames whose picture would not change are not drawn; the loop then waits for input or the
        // next frame's time (the game still steps, so timers and animations are seen on time).
        renderer.set_skip_unchanged(true);
        using Steady = std::chrono::steady_clock;
        Steady::time_point last = Steady::now();
        Steady::time_point due = last;  // when the next frame starts
        bool drew = true;
        int screen_saver = 1;  // SDL lets the screen sleep unless told otherwise
        for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
            int window_w = 0, window_h = 0, drawable_w = 0, drawable_h = 0;
            SDL_GetWindowSize(window, &window_w, &window_h);
            SDL_GL_GetDrawableSize(window, &drawable_w, &drawable_h);
            const float sx = window_w > 0 ? static_cast<float>(drawable_w) / static_cast<float>(window_w) : 1.0f;
            const float sy = window_h > 0 ? static_cast<float>(drawable_h) / static_cast<float>(window_h) : 1.0f;
            const Vec2 drawable(static_cast<float>(drawable_w), static_cast<float>(drawable_h));

            SDL_Event e;
            bool closing = false;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) closing = true;
                // RESIZED comes only from the player (or the window manager), not from our own fitting.
                if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESIZED)
                    note_normal_size(window, normal_size);
                // The window's pixels may be gone: the next frame is drawn whole.
                if (e.type == SDL_WINDOWEVENT &&
                    (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                     e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED))
                    renderer.invalidate();
                // A phone call, the home button or another window: the game pauses itself.
                if ((e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ||
                    e.type == SDL_APP_WILLENTERBACKGROUND)
                    engine.app().note_focus_lost();
                const SDL_Event scaled = to_drawable(e, sx, sy);
                feed_sdl_event(engine.input(), scaled, drawable);
            }
            if (closing || engine.app().quit_requested()) break;
            if (const int asked = engine.app().take_fullscreen_request(); asked >= 0)
                SDL_SetWindowFullscreen(window, asked ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            engine.app().note_fullscreen(
                true, (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0);

            const int wanted_saver = engine.app().sleep_timeout() < 0 ? 0 : 1;
            if (wanted_saver != screen_saver) {
                if (wanted_saver)
                    SDL_EnableScreenSaver();
                else
                    SDL_DisableScreenSaver();
                screen_saver = wanted_saver;
            }

            engine.set_screen_size(drawable);
            if (samples > 0 && (multisampled.width() != drawable_w || multisampled.height() != drawable_h) &&
                drawable_w > 0 && drawable_h > 0) {
                if (!multisampled.create(drawable_w, drawable_h, samples)) {
                    log_warning("window", "no multisampled frame buffer: drawing without");
                    samples = 0;
                }
            }
            renderer.set_target(multisampled.id(), drawable_w, drawable_h, multisampled.samples());
            const Steady::time_point now = Steady::now();
            // A long stall (debugger, dragged window) must not become one giant physics leap.
            const float dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
            last = now;
            if (options.before_frame) options.before_frame();
            engine.frame(dt);
            drew = renderer.presented();
            if (drew) {
                if (multisampled.id()) multisampled.blit_to(0);
                SDL_GL_SwapWindow(window);
            }
            if (!engine.fatal_error().empty()) {
                exit_status = 1;
                break;
            }
            pace(engine.app().frame_rate(), due, !drew);
        }
        engine.set_renderer(nullptr);
        if (!engine.fatal_error().empty()) std::fprintf(stderr, "deuce: %s\n", engine.fatal_error().c_str());
    }
    if (normal_size.width != remembered.width || normal_size.height != remembered.height) {
        prefs.write_int(k_width_key, normal_size.width);
        prefs.write_int(k_height_key, normal_size.height);
        prefs.save();
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return exit_status;
}

}  // namespace deuce
