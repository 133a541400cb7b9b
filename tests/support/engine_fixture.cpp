/*
 * Wraps a headless engine and gives test behaviours a shared journal to write to. The constructor
 * registers the Journal class, adds the test data as an asset root and loads the empty scene, so a
 * scene is there before a test asks for one. The journal is a component in the current scene:
 * note() finds it by object name or makes it, and journal() and take_journal() read it from there.
 */
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include "platform/object.h"
#include "platform/registry.h"
#include "platform/scene.h"

namespace deuce {

std::filesystem::path test_data(std::string_view relative) { return std::filesystem::path(DEUCE_TEST_DATA) / relative; }

static Journal* find_journal(Scene& scene) {
    Object* o = scene.find("Journal");
    return o ? o->get<Journal>() : nullptr;
}

void note(const Component& who, std::string_view event) {
    Scene& scene = who.scene();
    Journal* journal = find_journal(scene);
    if (!journal) {
        Object* o = scene.create_object("Journal");
        journal = scene.add_component<Journal>(*o);
        scene.finish_creation(*o);
    }
    journal->lines.push_back(who.object().name() + "." + std::string(event));
}

Engine_Options Test_Engine::options(std::uint64_t seed) {
    Engine_Options o;
    o.headless = true;
    o.seed = seed;
    return o;
}

Test_Engine::Test_Engine(std::uint64_t seed) : engine_(options(seed)) {
    engine_.registry().add<Journal>("Journal");
    engine_.assets().add_root(test_data(""));
    load_empty();
}

bool Test_Engine::load(const std::filesystem::path& file, int index) {
    const std::filesystem::path path = file.is_absolute() ? file : test_data("scenes") / file;
    std::string error;
    if (engine_.load_scene_file_now(path, index, error)) return true;
    // ADD_FAILURE marks the test failed but does not stop it, so the caller must check the result.
    ADD_FAILURE() << "cannot load " << path << ": " << error;
    return false;
}

void Test_Engine::load_empty(int index) {
    std::string error;
    if (!engine_.load_scene_file_now(test_data("scenes/empty.xml"), index, error))
        ADD_FAILURE() << "cannot load the empty scene: " << error;
}

void Test_Engine::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_.frame(test_frame_time);
}

std::vector<std::string> Test_Engine::journal() {
    Journal* j = find_journal(engine_.scene());
    return j ? j->lines : std::vector<std::string>();
}

std::vector<std::string> Test_Engine::take_journal() {
    Journal* j = find_journal(engine_.scene());
    if (!j) return {};
    std::vector<std::string> lines;
    // Swapping with an empty vector hands the lines over and leaves the component in place for the
    // next note.
    lines.swap(j->lines);
    return lines;
}

// Defined here so that the find template in the header needs no gtest.
void Test_Engine::report_missing(std::string_view path) {
    ADD_FAILURE() << "no component of the asked type at '" << path << "'";
}

}  // namespace deuce
