/*
 * Measures the start scene's load and first frame, then the way from splash to menu if that scene
 * is 0, then a load and first frame of each scene in index order. The start scene has to come
 * first, because its figures count from process creation and earlier work would inflate them. The
 * helpers print the engine's error themselves, so a false from them just becomes exit status 1.
 */
#include "app/startup_bench.h"

#include <cstdio>
#include <string>

#include "game/scenes.h"
#include "platform/engine.h"
#include "platform/offscreen.h"
#include "platform/process_stats.h"

namespace deuce {

namespace {

constexpr float frame_time = 1.0f / 60.0f;
constexpr double splash_wait_max = 60.0;  // game seconds before the splash counts as stuck

double ms_since(std::int64_t start_ns) { return static_cast<double>(monotonic_ns() - start_ns) / 1e6; }

// One frame drawn and waited for, as a player would see it.
bool drawn_frame(Engine& engine, Offscreen_Target& target) {
    engine.frame(frame_time);
    target.finish();
    if (engine.fatal_error().empty()) return true;
    std::fprintf(stderr, "deuce: %s\n", engine.fatal_error().c_str());
    return false;
}

// Writes ms only on success; on failure the caller's value stays as it was.
bool timed_load(Engine& engine, int scene, double& ms) {
    std::string error;
    const std::int64_t start = monotonic_ns();
    if (!engine.load_scene_now(scene, error)) {
        std::fprintf(stderr, "deuce: %s\n", error.c_str());
        return false;
    }
    ms = ms_since(start);
    return true;
}

}  // namespace

int run_startup_bench(Engine& engine, Offscreen_Target& target, const Options& options) {
    const double ready_ms = process_age_ms();
    double load_ms = 0.0;
    if (!timed_load(engine, options.scene, load_ms)) return 1;
    if (!drawn_frame(engine, target)) return 1;
    // Both clocks are read before printing, so the output's cost stays out of the figures.
    const double age_ms = process_age_ms();
    const long long at_ns = static_cast<long long>(monotonic_ns());
    std::printf("STARTUP first_frame_ms=%.1f scene_load_ms=%.1f scene=%d ready_ms=%.1f at_ns=%lld\n", age_ms, load_ms,
                options.scene, ready_ms, at_ns);

    if (options.scene == 0) {
        // The splash moves on by itself; the player waits its game time plus the menu's load.
        double game_seconds = 0.0;
        // Reset before every frame, so after the loop it marks the start of the frame that
        // switched scenes, not of the whole splash.
        std::int64_t frame_start = monotonic_ns();
        while (engine.scene_index() != scenes::main_menu && game_seconds < splash_wait_max) {
            frame_start = monotonic_ns();
            if (!drawn_frame(engine, target)) return 1;
            // Counts simulated time, so 150 frames give 2.50 however slowly they draw.
            game_seconds += frame_time;
        }
        if (engine.scene_index() != scenes::main_menu) {
            std::fprintf(stderr, "deuce: the splash did not reach the main menu in %.0f s\n", splash_wait_max);
            return 1;
        }
        // The frame that ended in the load, then the menu's first frame.
        if (!drawn_frame(engine, target)) return 1;
        std::printf("SPLASH_TO_MENU game_seconds=%.2f menu_ms=%.1f\n", game_seconds, ms_since(frame_start));
    }

    // The start scene loads again here, so this figure is for a repeat load, unlike the one in
    // STARTUP.
    for (int scene = 0; scene < engine.scene_count(); ++scene) {
        const std::int64_t start = monotonic_ns();
        double ms = 0.0;
        if (!timed_load(engine, scene, ms)) return 1;
        if (!drawn_frame(engine, target)) return 1;
        std::printf("SCENE_LOAD scene=%d load_ms=%.1f first_frame_ms=%.1f\n", scene, ms, ms_since(start));
    }
    return 0;
}

}  // namespace deuce
