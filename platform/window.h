#pragma once
// The windowed driver: an SDL2 window with an OpenGL ES 3 context, real frame times and vsync.
namespace deuce {

class Engine;

struct Window_Options {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    long frames = -1;  // stop after this many frames; -1 runs until the window closes
    // The page's driver only: steps of exactly 1/60 s, as many as real time calls for, so the built-in
    // player plays the same match for a seed at any frame rate (a slow canvas draws fewer of them).
    bool fixed_steps = false;
};

// Returns the process exit status.
int run_window(Engine& engine, const Window_Options& options);

}  // namespace deuce
