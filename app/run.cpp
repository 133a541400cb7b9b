#include "app/run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "app/autoplay.h"
#include "app/game_components.h"
#include "app/hint_tap.h"
#include "app/startup_bench.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/offscreen.h"
#include "platform/render/egl_context.h"
#include "platform/window.h"

namespace deuce {

static double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int run_headless(Engine& engine, const Options& options) {
    const float frame_time = 1.0f / 60.0f;
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        engine.frame(frame_time);
        if (!engine.fatal_error().empty()) {
            std::fprintf(stderr, "deuce: %s\n", engine.fatal_error().c_str());
            return 1;
        }
        if (engine.app().quit_requested()) break;
    }
    return 0;
}

static int run_screenshot(Engine& engine, Offscreen_Target& target, const Options& options) {
    const float frame_time = 1.0f / 60.0f;
    // Frames up to the requested game time; only the last one is drawn (trails still record).
    const long frames = std::max(1L, std::lround(static_cast<double>(options.screenshot_at) * 60.0));
    // With --autoplay the built-in player plays until the picture is taken (a won match, say).
    std::unique_ptr<Built_In_Player> player;
    if (options.autoplay) player = make_built_in_player(engine, options);
    // A lost match offers extra time first; the player refuses it, so the result screen shows either way.
    Hint_Tap hint{k_to_result_controls};
    // With --when the count starts once the object turns active, having been seen inactive or absent;
    // an object that never shows within the longest match gives up.
    const bool wait = !options.screenshot_when.empty();
    const long wait_limit = 4L * 3600L * 60L;
    bool seen_inactive = false;
    long left = wait ? -1 : frames;
    long frame = 0;
    target.set_drawing(false);
    for (;; ++frame) {
        if (left == 1) target.set_drawing(true);
        const bool tapping = player && hint.before_frame(engine, *player);
        if (player && !tapping) player->before_frame();
        engine.frame(frame_time);
        if (!engine.fatal_error().empty()) {
            std::fprintf(stderr, "deuce: %s\n", engine.fatal_error().c_str());
            return 1;
        }
        if (left > 0 && --left == 0) break;
        if (left < 0) {
            const Object* o = engine.scene().find_path(options.screenshot_when);
            const bool showing = o && o->active();
            if (!showing) seen_inactive = true;
            if (showing && seen_inactive) left = frames;
            if (frame > wait_limit) {
                std::fprintf(stderr, "deuce: %s did not show in %ld frames\n", options.screenshot_when.c_str(), frame);
                return 1;
            }
        }
    }
    const Image shot = target.read_pixels();
    std::string error;
    if (!write_png(options.screenshot, shot, error)) {
        std::fprintf(stderr, "deuce: cannot write the screenshot %s: %s\n", options.screenshot.c_str(), error.c_str());
        return 1;
    }
    std::printf("SCREENSHOT %s %dx%d at %.2f s\n", options.screenshot.c_str(), shot.width, shot.height,
                static_cast<double>(frame + 1) / 60.0);
    return 0;
}

static int run_render_bench(Engine& engine, Offscreen_Target& target, const Options& options) {
    const float frame_time = 1.0f / 60.0f;
    const long frames = options.frames > 0 ? options.frames : 600;
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    using clock = std::chrono::steady_clock;
    const clock::time_point begin = clock::now();
    const double cpu_begin = process_cpu_seconds();
    for (long frame = 0; frame < frames; ++frame) {
        const clock::time_point start = clock::now();
        engine.frame(frame_time);
        // Rendering runs behind the calls; wait for it so each frame is timed whole.
        target.finish();
        ms.push_back(std::chrono::duration<double, std::milli>(clock::now() - start).count());
        if (!engine.fatal_error().empty()) {
            std::fprintf(stderr, "deuce: %s\n", engine.fatal_error().c_str());
            return 1;
        }
    }
    const double total = std::chrono::duration<double>(clock::now() - begin).count();
    const double cpu_ms = (process_cpu_seconds() - cpu_begin) * 1000.0 / static_cast<double>(frames);
    double sum = 0.0;
    for (double m : ms) sum += m;
    std::sort(ms.begin(), ms.end());
    const std::size_t p99 =
        std::min(ms.size() - 1, static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(ms.size()))) - 1);
    // CPU time of every thread (the software rasteriser's too) a frame: steadier than fps on a busy machine.
    std::printf("RENDER frames=%ld fps=%.1f frame_ms_mean=%.3f frame_ms_p99=%.3f cpu_ms_per_frame=%.3f\n", frames,
                static_cast<double>(frames) / total, sum / static_cast<double>(ms.size()), ms[p99], cpu_ms);
    return 0;
}

namespace {

// A thread that is waited for wherever its owner goes out of scope.
struct Joined_Thread {
    std::thread thread;
    void join() {
        if (thread.joinable()) thread.join();
    }
    ~Joined_Thread() { join(); }
};

}  // namespace

int run_game(const Engine_Options& engine_options, const Options& options) {
    // The built-in player runs its own headless loop over whole matches; without --headless it plays
    // in a window instead (the windowed memory measurement).
    if (options.autoplay && options.headless && options.screenshot.empty())
        return run_autoplay(engine_options, options);
    // Off-screen modes make their target before the scene loads, so the scene sees its size.
    const bool offscreen = !options.screenshot.empty() || options.render_bench || options.startup_bench;
    // A window's GL driver (Mesa and LLVM on a CPU rasteriser) loads on a thread of its own while the
    // engine is made and the first scene loads; the window waits for it before its context is made.
    // (The page has no threads, and the browser's driver is no library of ours to load.)
    Joined_Thread driver;
#ifndef __EMSCRIPTEN__
    if (!offscreen && !options.headless) driver.thread = std::thread(preload_gl_driver);
#endif
    Engine engine(engine_options);
    register_game_components(engine.registry());
    std::unique_ptr<Offscreen_Target> target;
    if (offscreen) {
        // A screenshot is one frame: it can afford smooth edges on any driver.
        const int samples = options.render_bench || options.startup_bench ? -1 : 4;
        target = std::make_unique<Offscreen_Target>(options.width, options.height, samples);
        if (!target->ok()) {
            std::fprintf(stderr, "deuce: %s\n", target->error().c_str());
            return 1;
        }
        target->attach(engine);
    }
    // It times the start scene's load itself.
    if (options.startup_bench) return run_startup_bench(engine, *target, options);
    // The built-in player's match starts as the main menu would have set it up.
    if (options.autoplay && options.scene == 2) store_match_settings(engine, options);
    std::string error;
    // In a window the first scene loads on a thread of its own while the window and its GL context
    // come up (the scene touches neither); the first frame waits for it. The built-in player looks
    // into the scene as it is made, so with it the scene loads first.
    // The page's driver (platform/web) owns its loop and has no threads: there the scene loads first.
#ifdef __EMSCRIPTEN__
    const bool load_while_opening = false;
#else
    const bool load_while_opening = !offscreen && !options.headless && !options.autoplay;
#endif
    if (!load_while_opening && !engine.load_scene_now(options.scene, error)) {
        std::fprintf(stderr, "deuce: %s\n", error.c_str());
        return 1;
    }
    if (options.render_bench) return run_render_bench(engine, *target, options);
    if (offscreen) return run_screenshot(engine, *target, options);
    if (options.headless) return run_headless(engine, options);
    Window_Options window;
    window.width = options.width;
    window.height = options.height;
    window.size_given = options.size_given;
    window.fullscreen = options.fullscreen;
    window.frames = options.frames;
    window.fixed_steps = options.autoplay;
    window.before_window = [&driver] { driver.join(); };
    std::unique_ptr<Built_In_Player> player;
    // No driver moves a window's match on: the player taps through the result screens itself.
    Hint_Tap hint{k_after_match_controls};
    if (options.autoplay) {
        player = make_built_in_player(engine, options);
        window.before_frame = [&engine, &player, &hint] {
            if (!hint.before_frame(engine, *player)) player->before_frame();
        };
    }
    std::thread loader;
    bool loaded = false;
    if (load_while_opening) {
        window.start_opening = [&] {
            loader = std::thread([&] { loaded = engine.load_scene_now(options.scene, error); });
        };
        window.finish_opening = [&] {
            if (loader.joinable()) loader.join();
            if (!loaded) std::fprintf(stderr, "deuce: %s\n", error.c_str());
            return loaded;
        };
    }
    const int status = run_window(engine, window);
    if (loader.joinable()) loader.join();
    return status;
}

}  // namespace deuce
