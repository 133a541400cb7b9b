/*
 * Drives the game's scenes in a headless engine, frame by frame. A test loads or opens a scene,
 * passes time with step or the waits built on it, then looks up objects and taps widgets by path.
 * Waits go by game time, by counted frames or, for work off the main loop, by real time as well.
 * Failed loads and lookups through object() are recorded as test failures and also returned, so
 * the caller decides whether to go on.
 */
#include "support/frontend_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/game_components.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "services/cross_promo.h"
#include "support/tap.h"

namespace deuce {

namespace {
constexpr float frame_time = 1.0f / 60.0f;
}

Engine_Options Frontend_Fixture::options(std::uint64_t seed, const std::filesystem::path& data_dir) {
    Engine_Options o;
    o.headless = true;
    o.seed = seed;
    o.data_dir = data_dir;
    return o;
}

Frontend_Fixture::Frontend_Fixture(std::uint64_t seed, const std::filesystem::path& data_dir)
    : engine_(options(seed, data_dir)) {
    register_game_components(engine_.registry());
}

Prefs& Frontend_Fixture::prefs() { return engine_.prefs(); }

bool Frontend_Fixture::load(int index) {
    std::string error;
    if (engine_.load_scene_now(index, error)) return true;
    ADD_FAILURE() << "cannot load scene " << index << ": " << error;
    return false;
}

bool Frontend_Fixture::load_file(const std::filesystem::path& file, int index) {
    const std::filesystem::path path =
        file.is_absolute() ? file : std::filesystem::path(DEUCE_TEST_DATA) / "scenes" / file;
    std::string error;
    if (engine_.load_scene_file_now(path, index, error)) return true;
    ADD_FAILURE() << "cannot load " << path << ": " << error;
    return false;
}

bool Frontend_Fixture::open(int index) {
    if (!load(index)) return false;
    // A scene opens under a black cover for half a second; a player taps once it has lifted.
    run_for(0.6);
    return true;
}

void Frontend_Fixture::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_.frame(frame_time);
}

void Frontend_Fixture::run_for(double seconds) {
    // Game time starts again when a scene loads, so a wait across a scene change runs longer than
    // asked; run_until_scene is for that.
    const double end = now() + seconds - 1e-6;
    while (now() < end) step();
}

bool Frontend_Fixture::run_until_scene(int index, double max_seconds) {
    // Game time starts again with each scene, so the frames are counted instead.
    const int frames = static_cast<int>(max_seconds / frame_time) + 1;
    // For 2 s the quotient above is just under 120, as the float frame time is slightly over 1/60;
    // it is cut to 119 and the + 1 makes it 120. If the scene is already current no frame runs, so
    // this cannot wait for a reload of the same index.
    for (int k = 0; k < frames && engine_.scene_index() != index; ++k) step();
    return engine_.scene_index() == index;
}

bool Frontend_Fixture::promotion_shown() {
    const char* path = "Canvas_Menu/Panel_Main_Menu/Promo_Canvas/Promo_Panel";
    const Canvas_Group* panel = get<Canvas_Group>(path);
    const CrossPromo* promo = get<CrossPromo>(path);
    if (!panel || !promo) return false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int frame = 0; frame < 600;) {
        if (panel->alpha == 1.0f) return true;
        // Work still on its way makes the loop sleep and step without using up one of the 600
        // frames. Once give_up has passed, frames count even while waiting, so the loop still
        // ends.
        const bool waiting = engine_.downloads().active() > 0 || !promo->idle();
        if (waiting && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        else
            ++frame;
        step();
    }
    // A panel that exists but never fades in records no failure here, so the caller must check the
    // result.
    return false;
}

double Frontend_Fixture::now() { return engine_.clock().time(); }

Object* Frontend_Fixture::object(std::string_view path) {
    Object* o = engine_.scene().find_path(path);
    // A single name also finds an object that was moved under another (the match's main camera
    // rides its camera mounts).
    if (!o && path.find('/') == std::string_view::npos) o = engine_.scene().find(path);
    if (!o) report_missing(path, "object");
    return o;
}

void Frontend_Fixture::report_missing(std::string_view path, const char* what) {
    ADD_FAILURE() << "no " << what << " at '" << path << "' in scene " << engine_.scene_index();
}

Vec2 Frontend_Fixture::centre_of(std::string_view path) {
    const Object* o = engine_.scene().find_path(path);
    const Widget* w = o ? o->get<Widget>() : nullptr;
    // With no widget the result is -1 and no test failure; an inactive widget still gives its
    // middle.
    return w ? w->screen_rect().center() : Vec2(-1.0f);
}

bool Frontend_Fixture::tap(std::string_view path) {
    return tap_widget(engine_, path, [this]() { step(); });
}

}  // namespace deuce
