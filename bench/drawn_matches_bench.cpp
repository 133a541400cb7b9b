// The match scene drawn off screen frame by frame while the built-in player plays, loaded again
// every few seconds as a restart loads it, with the resident memory and the heap in use after each:
//
//   DRAWN n=N frames=F rss_kb=R heap_in_use_kb=U
//
// Minutes of a windowed session in seconds, to tell memory that grows with play or with scene
// loads from memory that settles. Usage: drawn_matches_bench [LOADS] [WxH] [FRAMES_EACH]
// (defaults 30, 320x180, 300). LP_NUM_THREADS=0 takes llvmpipe's drawing threads out of the figure.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/game_components.h"
#include "app/hint_tap.h"
#include "app/options.h"
#include "game/scenes.h"
#include "platform/engine.h"
#include "platform/offscreen.h"

namespace {

long resident_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace deuce;
    const int loads = argc > 1 ? std::atoi(argv[1]) : 30;
    int width = 320;
    int height = 180;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "drawn_matches_bench: bad size %s\n", argv[2]);
        return 1;
    }
    const long frames_each = argc > 3 ? std::atol(argv[3]) : 300;

    Engine_Options engine_options;
    engine_options.seed = 5;
    Engine engine(engine_options);
    register_game_components(engine.registry());
    Offscreen_Target target(width, height);
    if (!target.ok()) {
        std::fprintf(stderr, "drawn_matches_bench: %s\n", target.error().c_str());
        return 1;
    }
    target.attach(engine);
    Options options;
    options.autoplay = true;
    options.scene = scenes::match;
    options.skill = 0.85f;
    options.difficulty = 0;
    store_match_settings(engine, options);
    const std::unique_ptr<Built_In_Player> player = make_built_in_player(engine, options);
    Hint_Tap hint;

    long frames = 0;
    for (int n = 0; n <= loads; ++n) {
        std::string error;
        if (!engine.load_scene_now(scenes::match, error)) {
            std::fprintf(stderr, "drawn_matches_bench: %s\n", error.c_str());
            return 1;
        }
        for (long f = 0; f < frames_each; ++f, ++frames) {
            if (!hint.before_frame(engine, *player)) player->before_frame();
            engine.frame(1.0f / 60.0f);
        }
        player->release();
        const struct mallinfo2 heap = mallinfo2();
        std::printf("DRAWN n=%d frames=%ld rss_kb=%ld heap_in_use_kb=%zu\n", n, frames, resident_kb(),
                    (heap.uordblks + heap.hblkhd) / 1024);
        std::fflush(stdout);
    }
    return 0;
}
