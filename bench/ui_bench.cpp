// The interface layer's per-frame cost on a menu-sized canvas: layout, tap routing and the quads
// for the renderer. "allocs/frame" must stay 0 once the first frames have baked the glyphs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/alloc_counter.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/ui_draw.h"
#include "platform/ui_system.h"
#include "platform/widgets.h"

namespace {

using namespace deuce;

// Three panels of twelve labelled buttons and a score line, like the store's busiest page.
std::string menu_scene() {
    // The scene is one XML string built from the outside in, so each tag opened here or in the
    // loops must be closed in reverse order. Score is added after the panels are closed, which
    // makes it a direct child of Canvas, where Menu looks it up as "Canvas/Score".
    std::string s = "<scene>\n<object name=\"Canvas\"><Canvas/>\n";
    for (int p = 0; p < 3; ++p) {
        s += "<object name=\"Panel_" + std::to_string(p) +
             "\"><Widget anchor_min=\"0 0\" anchor_max=\"1 1\" size_delta=\"-40 -40\"/><Image color=\"0 0 0 0.5\"/>\n";
        for (int b = 0; b < 12; ++b) {
            // Four columns by three rows: button 7 of panel 0 gets x = 40 + 3 * 300 = 940 and y =
            // 40 + 1 * 200 = 240. Panels share one area, and p * 10 shifts each panel's buttons 10
            // units from the previous panel's.
            const int x = 40 + (b % 4) * 300;
            const int y = 40 + (b / 4) * 200 + p * 10;
            s += "<object name=\"Button_" + std::to_string(b) +
                 "\"><Widget anchor=\"0 0\" pivot=\"0 0\" anchored_position=\"" + std::to_string(x) + " " +
                 std::to_string(y) +
                 "\" size_delta=\"260 120\"/><Image/><Button/>"
                 "<object name=\"Label\"><Widget anchor_min=\"0 0\" anchor_max=\"1 1\" size_delta=\"0 0\"/>"
                 "<Text text=\"ITEM " +
                 std::to_string(b) +
                 " $1200\" font_size=\"32\" alignment=\"middle_center\" best_fit=\"true\" "
                 "outline=\"true\"/></object></object>\n";
        }
        s += "</object>\n";
    }
    s += "<object name=\"Score\"><Widget anchor=\"0.5 1\" pivot=\"0.5 1\" size_delta=\"400 80\"/><Text text=\"0 / 3\" "
         "font_size=\"48\"/></object>\n";
    s += "</object>\n</scene>\n";
    return s;
}

// Loads the generated scene through a real file and keeps it running for one benchmark. The engine
// owns the scene, so score is borrowed and must not be deleted.
struct Menu {
    Menu() : engine(Engine_Options{}) {
        log_set_stderr(false);
        // The process id keeps two benchmark runs at once from overwriting each other's file.
        file = std::filesystem::temp_directory_path() / ("deuce-ui-bench-" + std::to_string(getpid()) + ".xml");
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // closed before the load reads it.
        std::ofstream(file) << menu_scene();
        std::string error;
        if (!engine.load_scene_file_now(file, 1, error)) std::fprintf(stderr, "%s\n", error.c_str());
        std::filesystem::remove(file);
        score = engine.scene().find_path("Canvas/Score")->get<Text>();
    }
    void frame() {
        engine.frame(1.0f / 60.0f);
        // The same list is passed in every frame, so storage it has already grown can be reused.
        engine.ui().build_draw_list(engine.scene(), engine.screen_size(), list);
    }
    Engine engine;
    std::filesystem::path file;
    Text* score = nullptr;
    Ui_Draw_List list;
};

// Averages over the timed iterations, so call it after the loop: 5 allocations in 1000 iterations
// report 0.005, not 0.
void report(benchmark::State& state, long allocations) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_Ui_Steady_Frame(benchmark::State& state) {
    Menu m;
    // Warm-up must come before the count is read, or first-frame allocations would be charged to
    // the steady state.
    for (int i = 0; i < 3; ++i) m.frame();
    const long before = deuce_allocation_count();
    for (auto _ : state) {
        m.frame();
        benchmark::DoNotOptimize(m.list.quads().data());
    }
    report(state, deuce_allocation_count() - before);
    state.counters["quads"] = static_cast<double>(m.list.quads().size());
}
BENCHMARK(BM_Ui_Steady_Frame);

// The scoreboard writes its text every frame; only a change lays it out again.
void BM_Ui_Text_Changing_Every_Frame(benchmark::State& state) {
    Menu m;
    const std::string texts[2] = {"1 / 3", "2 / 3"};
    // Shows texts 0, 1, 0, so both strings are laid out before counting. The timed loop starts
    // with ++n, hence text 1, and even its first frame is a change.
    for (int i = 0; i < 3; ++i) {
        m.score->text = texts[i % 2];
        m.frame();
    }
    const long before = deuce_allocation_count();
    int n = 0;
    for (auto _ : state) {
        m.score->text = texts[++n % 2];
        m.frame();
    }
    report(state, deuce_allocation_count() - before);
}
BENCHMARK(BM_Ui_Text_Changing_Every_Frame);

// A press and a release on a button every other frame.
void BM_Ui_Taps(benchmark::State& state) {
    Menu m;
    for (int i = 0; i < 3; ++i) m.frame();
    const long before = deuce_allocation_count();
    bool down = false;
    for (auto _ : state) {
        down = !down;
        // Queued before the frame that handles it. Since down flips first, odd iterations press
        // and even ones release.
        m.engine.input().inject_pointer(down ? Pointer_Event_Kind::Down : Pointer_Event_Kind::Up, Vec2(100, 100));
        m.frame();
    }
    report(state, deuce_allocation_count() - before);
}
BENCHMARK(BM_Ui_Taps);

}  // namespace

BENCHMARK_MAIN();
