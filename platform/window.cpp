#include "platform/window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"

namespace deuce {

int run_window(Engine& engine, const Window_Options& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log_error("window", "cannot open a window: %s", SDL_GetError());
        return 1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow("Deuce", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, flags);
    if (!window) {
        log_error("window", "cannot open a window: %s", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        SDL_Event e;
        bool closing = false;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) closing = true;
        if (closing || engine.app().quit_requested()) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (debugger, dragged window) must not become one giant physics leap.
        const float dt = std::min(0.1f, static_cast<float>((now - last) / frequency));
        last = now;
        engine.frame(dt);
        if (!engine.fatal_error().empty()) break;
        SDL_Delay(1000 / std::max(1, engine.app().target_frame_rate()));
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return engine.fatal_error().empty() ? 0 : 1;
}

}  // namespace deuce
