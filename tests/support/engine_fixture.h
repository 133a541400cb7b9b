#pragma once
// A headless engine for tests: in-memory preferences, frames of exactly 1/60 s, the test data
// folder as an extra asset root (its templates/ are found by name), and a journal that test
// behaviours write to so a test can read back what happened in which order.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/class_info.h"
#include "platform/engine.h"

namespace deuce {

inline constexpr float test_frame_time = 1.0f / 60.0f;

// tests/data/<relative>
std::filesystem::path test_data(std::string_view relative);

// Lines "<object>.<event>" in the order they were written; it lives on the object "Journal".
class Journal : public Component {
public:
    static void describe(Describer<Journal>&) {}
    std::vector<std::string> lines;
};
// Appends "<object name>.<event>" to the journal of who's scene, making the journal on first use.
void note(const Component& who, std::string_view event);

class Test_Engine {
public:
    explicit Test_Engine(std::uint64_t seed = 1);
    Test_Engine(const Test_Engine&) = delete;
    Test_Engine& operator=(const Test_Engine&) = delete;

    Engine& engine() { return engine_; }
    Registry& registry() { return engine_.registry(); }
    Scene& scene() { return engine_.scene(); }
    Clock& clock() { return engine_.clock(); }

    // Replaces the scene with the one in the file (tests/data/scenes/NAME when relative). A bad
    // file fails the test and leaves an empty scene.
    bool load(const std::filesystem::path& file, int index = 0);
    // Replaces the scene with an empty one.
    void load_empty(int index = 0);
    // Frames of 1/60 s of real time.
    void step(int frames = 1);
    std::uint64_t frame() const { return engine_.frames(); }

    // What the test behaviours wrote so far, and taking it (the journal starts over).
    std::vector<std::string> journal();
    std::vector<std::string> take_journal();

    // The component of type T on the object at this path; fails the test when missing.
    template <class T>
    T* find(std::string_view path) {
        Object* o = engine_.scene().find_path(path);
        if (!o) o = engine_.scene().find(path);
        T* t = o ? o->get<T>() : nullptr;
        if (!t) report_missing(path);
        return t;
    }

private:
    static Engine_Options options(std::uint64_t seed);
    void report_missing(std::string_view path);
    Engine engine_;
};

}  // namespace deuce
