#include "app/run.h"

#include <cstdio>

#include "app/game_components.h"
#include "platform/log.h"
#include "platform/window.h"

namespace deuce {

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

int run_game(const Engine_Options& engine_options, const Options& options) {
    Engine engine(engine_options);
    register_game_components(engine.registry());
    std::string error;
    if (!engine.load_scene_now(options.scene, error)) {
        std::fprintf(stderr, "deuce: %s\n", error.c_str());
        return 1;
    }
    if (options.headless) return run_headless(engine, options);
    Window_Options window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    window.frames = options.frames;
    return run_window(engine, window);
}

}  // namespace deuce
