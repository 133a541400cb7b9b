// Scene files: parsing, objects, template instances, every game component's authored fields and
// references, then creation and enabling, in a fresh scene of a headless engine with every game
// behaviour registered. DEUCE_FUZZ_FRAMES (default 0) also runs that many frames of the scene.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/game_components.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_loader.h"

namespace {

struct Harness {
    std::unique_ptr<deuce::Engine> engine;
    std::filesystem::path empty_scene;
    int frames = 0;
};

Harness& harness() {
    static Harness h;
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    deuce::log_set_stderr(false);
    Harness& h = harness();
    h.empty_scene = std::filesystem::temp_directory_path() / ("deuce_fuzz_empty_" + std::to_string(getpid()) + ".xml");
    std::ofstream(h.empty_scene) << "<scene/>\n";
    if (const char* frames = std::getenv("DEUCE_FUZZ_FRAMES")) h.frames = std::atoi(frames);
    deuce::Engine_Options options;
    options.headless = true;  // no window, no sound device, preferences in memory
    h.engine = std::make_unique<deuce::Engine>(options);
    deuce::register_game_components(h.engine->registry());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = harness();
    std::string error;
    // A fresh, empty match scene each time: nothing of the last input survives.
    if (!h.engine->load_scene_file_now(h.empty_scene, 2, error)) __builtin_trap();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!deuce::load_scene_text(h.engine->scene(), text, "fuzz.xml", error)) {
        // A refused file always says why.
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (int i = 0; i < h.frames; ++i) h.engine->frame(1.0f / 60.0f);
    return 0;
}
