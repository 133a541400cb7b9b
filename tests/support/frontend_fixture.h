#pragma once
// The real front-end scenes (1 main menu, 2 match, 3 store) in a headless engine with every game
// behaviour registered: preferences written before a load, frames of exactly 1/60 s, and taps on
// the real widgets at the middle of their laid-out rectangles, through the pointer path a finger uses.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace deuce {

class Object;
class Prefs;

class Frontend_Fixture {
public:
    // An empty data_dir keeps the preferences in memory.
    explicit Frontend_Fixture(std::uint64_t seed = 1, const std::filesystem::path& data_dir = {});
    Frontend_Fixture(const Frontend_Fixture&) = delete;
    Frontend_Fixture& operator=(const Frontend_Fixture&) = delete;

    Engine& engine() { return engine_; }
    Prefs& prefs();
    Scene& scene() { return engine_.scene(); }

    // Loads a scene by build index without running a frame (its behaviours are created, none has
    // started); fails the test on error.
    bool load(int index);
    // The same for a scene file (tests/data/scenes/NAME when relative), run under build index 2.
    bool load_file(const std::filesystem::path& file, int index = 2);
    // load(), then one frame so every active behaviour has started.
    bool open(int index);
    void step(int frames = 1);
    void run_for(double seconds);
    // Frames until the scene of this build index is loaded, at most max_seconds; true if it was.
    bool run_until_scene(int index, double max_seconds);
    // Frames until the main menu's promotion panel has faded in, at most 600 of them. The feed and its
    // pictures come off the main loop, so frames that pass while that work is on its way do not count,
    // and each gives the worker real time (up to 10 s in all, for a loaded machine).
    bool promotion_shown();
    double now();

    // The object at a path from the scene root (or, for a single name, anywhere), or null (and a
    // test failure).
    Object* object(std::string_view path);
    // The component of type T on that object, or null (and a test failure).
    template <class T>
    T* get(std::string_view path);

    // Presses and releases at the middle of the widget at this path, a frame for each, then one more
    // frame. False (and a test failure) when the widget is missing, inactive or not laid out.
    bool tap(std::string_view path);
    // Where a tap on the widget would land (pixels, origin bottom-left).
    Vec2 centre_of(std::string_view path);

private:
    static Engine_Options options(std::uint64_t seed, const std::filesystem::path& data_dir);
    void report_missing(std::string_view path, const char* what);
    Engine engine_;
};

}  // namespace deuce

#include "platform/object.h"
#include "platform/scene.h"

namespace deuce {
template <class T>
T* Frontend_Fixture::get(std::string_view path) {
    Object* o = object(path);
    T* t = o ? o->template get<T>() : nullptr;
    if (o && !t) report_missing(path, "component of the asked type");
    return t;
}
}  // namespace deuce
