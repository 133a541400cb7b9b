// deuce: the game in a window, or headless for tests, the built-in player and benchmarks.
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/game_components.h"
#include "app/options.h"
#include "app/run.h"
#include "app/stats.h"
#include "platform/data_dir.h"
#include "platform/engine.h"
#include "platform/log.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::filesystem::path executable_dir() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace deuce;
    // glibc gives each new thread that allocates an arena of its own, up to eight a core, and keeps
    // what each has held: the software rasteriser's drawing threads then grow the resident set for
    // minutes. Two arenas, set before any thread starts, bound that; the threads seldom allocate.
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
#endif
    const std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string error;
    if (!parse_options(args, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("deuce %s\n", DEUCE_VERSION);
        return 0;
    }
    // Off-screen modes never need a display.
    if (!options.screenshot.empty() || options.render_bench || options.startup_bench) options.headless = true;

    // The built-in player keeps its own store, apart from the player's, unless told where
    // (app/autoplay.cpp); in a window it plays with the player's own.
    const bool own_store = options.autoplay && options.headless && options.data_dir.empty();
    std::filesystem::path data_dir = options.data_dir.empty() ? default_data_dir() : options.data_dir;
    if (own_store) data_dir.clear();
    std::error_code ec;
    if (!own_store) {
        std::filesystem::create_directories(data_dir, ec);
        if (ec)
            std::fprintf(stderr, "deuce: cannot create the data directory %s: %s\n", data_dir.c_str(),
                         ec.message().c_str());
        log_open_file(data_dir / "deuce.log");
    }

    Engine_Options engine_options;
    engine_options.headless = options.headless;
    engine_options.data_dir = data_dir;
    engine_options.executable_dir = executable_dir();
    engine_options.seed =
        options.seed_given ? options.seed : (options.headless ? 1u : static_cast<std::uint64_t>(std::time(nullptr)));
    // --stats watches every frame, whichever driver runs them, and has the last word.
    Run_Stats stats;
    if (options.stats) engine_options.frame_observer = &stats;
    const int status = run_game(engine_options, options);
    if (options.stats) std::printf("%s\n", stats.line().c_str());
    return status;
}
