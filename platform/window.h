#pragma once
// The windowed driver: an SDL2 window with an OpenGL ES 3 context, real frame times and vsync.
//
// The window opens at the size asked for (--size), else at the size the player last left it at
// (kept in the preference store as Window_Width and Window_Height, in window units), else at the
// default, shrunk to fit the screen's usable area with its frame, keeping its shape; the log says
// when it had to shrink. The player may resize it; a new size is remembered when the game closes.
#include <functional>

namespace deuce {

class Engine;

struct Window_Options {
    int width = 1280;
    int height = 720;
    bool size_given = false;  // from the command line: it wins over the remembered size
    bool fullscreen = false;
    long frames = -1;  // stop after this many frames; -1 runs until the window closes
    // The page's driver only: steps of exactly 1/60 s, as many as real time calls for, so the built-in
    // player plays the same match for a seed at any frame rate (a slow canvas draws fewer of them).
    bool fixed_steps = false;
    // Called before each frame, after the window's own events are in (a built-in player's pointer).
    std::function<void()> before_frame;
    // Work that may run while the window and its GL context come up (the first scene's load on a
    // thread of its own): started once the window's remembered size is read from the preference
    // store, and finished before the first frame. finish_opening returns false to stop (exit 1).
    std::function<void()> start_opening;
    std::function<bool()> finish_opening;
    // Called just before the window is made (its context loads the GL driver): a preload of the
    // driver started earlier is waited for here.
    std::function<void()> before_window;
};

// Returns the process exit status.
int run_window(Engine& engine, const Window_Options& options);

}  // namespace deuce
