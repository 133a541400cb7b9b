/*
 * Turns the command line into an Options, or into one line of error text. parse_options walks the
 * arguments once, left to right, and checks each value with the small converters above it as it is
 * read. Rules that join several flags, and the checks on output paths, wait until the walk is
 * over, so the order of flags does not matter to them. The first problem ends the parse with
 * false, leaving in out whatever was set before it. When a flag is repeated, the last one wins.
 */
#include "app/options.h"

#include <unistd.h>

#include <system_error>

#include "platform/number_text.h"

namespace deuce {

namespace {

// The largest screens there are (8K, either way up); past that a picture is only a way to spend
// gigabytes of memory.
constexpr long long k_max_side = 7680;
// The side limit alone would let 7680x7680 through, which is 58,982,400 pixels; this stops at
// 33,177,600, whichever side is the longer.
constexpr long long k_max_pixels = 7680LL * 4320LL;

// On failure out keeps its old value. The narrowing relies on the parser holding v between lo and
// hi, which are themselves long.
bool to_long(const std::string& text, long lo, long hi, long& out) {
    long long v = 0;
    if (!parse_whole_number(text, lo, hi, v)) return false;
    out = static_cast<long>(v);
    return true;
}

// The range is checked in double, before rounding to float. On failure out is untouched, so a
// default already there survives.
bool to_float(const std::string& text, double lo, double hi, float& out) {
    double v = 0.0;
    if (!parse_real_number(text, lo, hi, v)) return false;
    out = static_cast<float>(v);
    return true;
}

// Splits at the first x: "1280x720" gives 1280 and 720, or 921,600 pixels. Both w and h are
// written after the last check, so a refused size never leaves one side changed.
bool to_size(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long a = 0;
    long b = 0;
    if (!to_long(text.substr(0, x), 16, k_max_side, a) || !to_long(text.substr(x + 1), 16, k_max_side, b)) return false;
    if (static_cast<long long>(a) * b > k_max_pixels) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// Empty when a file can be made at path: nothing or a regular file is there, and its folder exists and
// may be written (the picture is written beside the target and renamed over it).
std::string folder_problem(const std::filesystem::path& path) {
    // A bare name such as "shot.png" has an empty parent path, which stands for the current
    // folder.
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    const std::filesystem::file_status target = std::filesystem::status(path, ec);
    // A target that does not exist passes here and is left to the folder checks; a directory or a
    // device is turned down.
    if (std::filesystem::exists(target) && !std::filesystem::is_regular_file(target)) return "not a regular file";
    if (!std::filesystem::is_directory(folder, ec)) return "no folder " + folder.string();
    // Making a new entry in a folder takes both write and search permission on it, hence the two
    // bits.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "the folder " + folder.string() + " cannot be written";
    return {};
}

}  // namespace

// One string literal, joined from its lines, so the caller has nothing to free. Its ranges repeat
// the checks in parse_options and to_size by hand, and nothing ties the two together: change a
// limit in both places.
const char* usage_text() {
    return "usage: deuce [options]\n"
           "  (no options)              play in a window, from the splash scene\n"
           "  --fullscreen              start full screen\n"
           "  --headless                no window and no sound device; fixed 1/60 s frames\n"
           "  --scene N                 start scene: 0 splash, 1 main menu, 2 match, 3 store\n"
           "  --frames N                stop after N frames\n"
           "  --seed N                  seed of the random generator\n"
           "  --data-dir DIR            where the preference store and log live\n"
           "  --autoplay                the built-in player plays whole matches (with --headless),\n"
           "                            plays until the --screenshot is taken, or else plays in a\n"
           "                            window (--scene 2 for a match)\n"
           "  --matches N               matches to play with --autoplay (default 1)\n"
           "  --mode single|tournament  match kind for --autoplay\n"
           "  --difficulty 0|1|2        single-match difficulty for --autoplay\n"
           "  --rung N                  tournament rung for --autoplay (0-19)\n"
           "  --skill X                 how well the built-in player plays, 0 to 1 (default 0.7;\n"
           "                            0.5 for the human one)\n"
           "  --player auto|human       the built-in player: auto reads the game, human sees only\n"
           "                            the screen, late by its reaction time (default auto)\n"
           "  --reaction-ms N           the human player's reaction time (default 250)\n"
           "  --input-delay-ms N        its touch-and-display delay, 0 to 1000 (default 70)\n"
           "  --events FILE             with --autoplay --headless: a line per strike, bounce and\n"
           "                            point end\n"
           "  --stats                   print frame, allocation and memory figures at the end\n"
           "  --screenshot FILE.png     render off screen and write a PNG\n"
           "  --at SECONDS              game time at which the screenshot is taken\n"
           "  --when OBJECT/PATH        count --at from the moment that object shows\n"
           "  --size WxH                window, off-screen or --autoplay --headless screen size\n"
           "                            (default 1280x720; each side 16 to 7680, at most 7680x4320\n"
           "                            pixels in all)\n"
           "  --render-bench            measure off-screen rendering speed\n"
           "  --startup-bench           measure the time to the first main-menu frame\n"
           "  --help, --version\n";
}

bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A reference to the flag's own element, so messages still name the flag after value has
        // moved i on to the next argument.
        const std::string& a = args[i];
        // Flags that take a value read the next argument.
        auto value = [&](std::string& v) {
            // The next argument is taken whatever it looks like: "--events --stats" makes
            // "--stats" the file name. Moving i also keeps the loop from reading the value as a
            // flag.
            if (i + 1 >= args.size()) {
                error = "deuce: " + a + " needs a value (try --help)";
                return false;
            }
            v = args[++i];
            return true;
        };
        // Returns false so that a branch can set the message and leave in a single statement.
        auto bad = [&](const std::string& v) {
            error = "deuce: bad value '" + v + "' for " + a + " (try --help)";
            return false;
        };
        std::string v;
        long n = 0;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else if (a == "--stats") {
            out.stats = true;
        } else if (a == "--render-bench") {
            out.render_bench = true;
        } else if (a == "--startup-bench") {
            out.startup_bench = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            // An empty path means "not given" to the code that reads the options: main falls back
            // to the default directory when data_dir is empty. An explicit empty value is
            // therefore refused here, and likewise for --events, --screenshot and --when.
            if (v.empty()) return bad(v);
            out.data_dir = v;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            if (!to_long(v, 0, 3, n)) return bad(v);
            out.scene = static_cast<int>(n);
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!to_long(v, 0, 1000000000L, n)) return bad(v);
            out.frames = n;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!to_long(v, 0, 2147483647L, n)) return bad(v);
            out.seed = static_cast<std::uint64_t>(n);
            // Kept apart from the number because 0 is a valid seed. Without the flag, main picks 1
            // when headless and the current time otherwise.
            out.seed_given = true;
        } else if (a == "--matches") {
            if (!value(v)) return false;
            if (!to_long(v, 1, 100000, n)) return bad(v);
            out.matches = static_cast<int>(n);
        } else if (a == "--mode") {
            if (!value(v)) return false;
            if (v != "single" && v != "tournament") return bad(v);
            out.mode = v;
        } else if (a == "--difficulty") {
            if (!value(v)) return false;
            if (!to_long(v, 0, 2, n)) return bad(v);
            out.difficulty = static_cast<int>(n);
        } else if (a == "--rung") {
            if (!value(v)) return false;
            if (!to_long(v, 0, 19, n)) return bad(v);
            out.rung = static_cast<int>(n);
        } else if (a == "--skill") {
            if (!value(v)) return false;
            // Written straight into out, which is fine because a failed conversion leaves it
            // alone. The flag set next tells the check after the loop not to replace this value.
            if (!to_float(v, 0.0, 1.0, out.skill)) return bad(v);
            out.skill_given = true;
        } else if (a == "--player") {
            if (!value(v)) return false;
            if (v != "auto" && v != "human") return bad(v);
            out.player = v;
        } else if (a == "--reaction-ms") {
            if (!value(v)) return false;
            if (!to_long(v, 0, 2000, n)) return bad(v);
            out.reaction_ms = static_cast<int>(n);
        } else if (a == "--input-delay-ms") {
            if (!value(v)) return false;
            if (!to_long(v, 0, 1000, n)) return bad(v);
            out.input_delay_ms = static_cast<int>(n);
        } else if (a == "--events") {
            if (!value(v)) return false;
            if (v.empty()) return bad(v);
            out.events = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            if (v.empty()) return bad(v);
            out.screenshot = v;
        } else if (a == "--at") {
            if (!value(v)) return false;
            if (!to_float(v, 0.0, 3600.0, out.screenshot_at)) return bad(v);
        } else if (a == "--when") {
            if (!value(v)) return false;
            if (v.empty()) return bad(v);
            out.screenshot_when = v;
        } else if (a == "--size") {
            if (!value(v)) return false;
            // Has its own message because a size can fail on the pixel total even when each side
            // is within range.
            if (!to_size(v, out.width, out.height)) {
                error = "deuce: bad value '" + v +
                        "' for --size (WxH, each side 16 to 7680, at most 7680x4320 "
                        "pixels; try --help)";
                return false;
            }
            out.size_given = true;
        } else {
            error = "deuce: unknown argument '" + a + "' (try --help)";
            return false;
        }
    }
    // Checked after the loop so that --when may come before --screenshot on the command line.
    if (!out.screenshot_when.empty() && out.screenshot.empty()) {
        error = "deuce: --when needs --screenshot (try --help)";
        return false;
    }
    // The human player's lower default must wait for the whole line to be read: "--skill 0.9
    // --player human" and the reverse order both keep 0.9, while "--player human" alone gets 0.5.
    if (out.player == "human" && !out.skill_given) out.skill = 0.5f;
    if (!out.events.empty()) {
        // A path that cannot be written is reported before any match starts, so no play is lost to
        // it. This looks at the path and creates nothing, so the file can still fail to open
        // later.
        const std::string problem = folder_problem(out.events);
        if (!problem.empty()) {
            error = "deuce: cannot write the events to " + out.events.string() + ": " + problem;
            return false;
        }
    }
    // Found out now, not after an hour of --at has been played.
    if (!out.screenshot.empty()) {
        const std::string problem = folder_problem(out.screenshot);
        if (!problem.empty()) {
            error = "deuce: cannot write the screenshot " + out.screenshot.string() + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace deuce
