#pragma once
// The command line of `deuce`.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace deuce {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool autoplay = false;
    bool fullscreen = false;
    bool stats = false;
    std::filesystem::path data_dir;  // empty: the default data directory
    int scene = 0;
    long frames = -1;  // stop after this many frames; -1 runs until quit
    std::uint64_t seed = 0;
    bool seed_given = false;
    int matches = 1;
    std::string mode = "single";  // single | tournament
    int difficulty = 0;
    int rung = 0;
    float skill = 0.7f;  // of the built-in player, 0..1 (0.5 for the human one unless given)
    bool skill_given = false;
    std::string player = "auto";  // auto: reads the physics world | human: sees only the screen
    // Of the human player: a casual adult on a phone.
    int reaction_ms = 250;
    int input_delay_ms = 70;  // touch and display
    // With --autoplay --headless: a line per strike, bounce and point end goes here.
    std::filesystem::path events;
    std::filesystem::path screenshot;
    float screenshot_at = 0.0f;
    // With --screenshot: --at counts from the frame in which the object at this path turns active
    // (a result screen, a replay banner); empty counts from the start.
    std::string screenshot_when;
    int width = 1280;
    int height = 720;
    bool size_given = false;  // a window otherwise opens at its remembered size
    bool render_bench = false;
    bool startup_bench = false;
};

// False with a one-line message naming the bad argument (also when the --screenshot file's folder
// is missing or cannot be written).
bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usage_text();

}  // namespace deuce
