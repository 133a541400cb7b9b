#pragma once
// The windowed driver: an SDL2 window with an OpenGL ES 3 context, real frame times and vsync.
namespace deuce {

class Engine;

struct Window_Options {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    long frames = -1;  // stop after this many frames; -1 runs until the window closes
};

// Returns the process exit status.
int run_window(Engine& engine, const Window_Options& options);

}  // namespace deuce
