// Frames drawn off screen at 1280 x 720 (llvmpipe where there is no GPU): the court demo with a
// moving ball, its trail, swinging rackets and fireworks, and the game's match scene. Each frame
// is waited for (glFinish) so the time is the whole frame's. Also counts heap allocations per
// steady-state frame of the demo, which must be 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/game_components.h"
#include "bench/alloc_counter.h"
#include "game/scenes.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/offscreen.h"
#include "platform/particles.h"
#include "platform/scene.h"

namespace deuce {
namespace {

constexpr float frame_time = 1.0f / 60.0f;
constexpr int width = 1280;
constexpr int height = 720;

Engine_Options options() {
    Engine_Options o;
    o.headless = true;
    return o;
}

// The demo scene with its moving parts driven from here, a rally's worth of motion per second.
class Demo {
public:
    Demo() : engine_(options()), target_(width, height) {
        engine_.assets().add_root(std::string(DEUCE_SOURCE_ASSETS) + "/../tests/data");
        if (!target_.ok()) {
            std::fprintf(stderr, "render_bench: %s\n", target_.error().c_str());
            return;
        }
        target_.attach(engine_);
        std::string error;
        if (!engine_.load_scene_file_now(std::string(DEUCE_SOURCE_ASSETS) + "/../tests/data/scenes/render_demo.xml", 0,
                                         error)) {
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            return;
        }
        ball_ = engine_.scene().find("Ball");
        player_ = engine_.scene().find("Racket_Player");
        Object* fireworks = engine_.scene().find("Fireworks");
        fireworks_ = fireworks ? fireworks->get<Particle_System>() : nullptr;
        ready_ = ball_ && player_ && fireworks_;
    }
    bool ready() const { return ready_; }
    void frame() {
        const float t = static_cast<float>(frame_) * frame_time;
        const float phase = std::fmod(t, 2.0f) / 2.0f;  // one crossing every 2 s
        const float z = -10.0f + 20.0f * (phase < 0.5f ? phase * 2.0f : 2.0f - phase * 2.0f);
        ball_->set_position(Vec3(std::sin(t) * 3.0f, 0.2f + 2.5f * std::fabs(std::sin(t * 3.1f)), z));
        player_->set_position(Vec3(std::sin(t * 0.7f) * 3.0f, 1.0f, -10.0f));
        if (frame_ % 90 == 0) fireworks_->burst(120, Vec3(std::sin(t) * 4.0f, 6.0f, 8.0f));
        engine_.frame(frame_time);
        target_.finish();
        ++frame_;
    }

private:
    Engine engine_;
    Offscreen_Target target_;
    Object* ball_ = nullptr;
    Object* player_ = nullptr;
    Particle_System* fireworks_ = nullptr;
    long frame_ = 0;
    bool ready_ = false;
};

void BM_RenderDemo(benchmark::State& state) {
    Demo demo;
    if (!demo.ready()) {
        state.SkipWithError("no off-screen context or no demo scene");
        return;
    }
    for (int i = 0; i < 60; ++i) demo.frame();
    while (state.KeepRunning()) demo.frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderDemo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderMatchScene(benchmark::State& state) {
    Engine engine(options());
    register_game_components(engine.registry());
    Offscreen_Target target(width, height);
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    target.attach(engine);
    std::string error;
    if (!engine.load_scene_now(scenes::match, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) engine.frame(frame_time);
    while (state.KeepRunning()) {
        engine.frame(frame_time);
        target.finish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderMatchScene)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderSteadyStateAllocations(benchmark::State& state) {
    Demo demo;
    if (!demo.ready()) {
        state.SkipWithError("no off-screen context or no demo scene");
        return;
    }
    // Past the first fireworks and a full ball crossing: every buffer has reached its size.
    for (int i = 0; i < 240; ++i) demo.frame();
    const int frames = 240;
    long allocations = 0;
    while (state.KeepRunning()) {
        const long before = deuce_allocation_count();
        for (int i = 0; i < frames; ++i) demo.frame();
        allocations += deuce_allocation_count() - before;
    }
    const double per_frame = static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * frames);
    state.counters["allocs_per_frame"] = per_frame;
    std::printf("render steady state: %.4f heap allocations per frame\n", per_frame);
}
BENCHMARK(BM_RenderSteadyStateAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace deuce

BENCHMARK_MAIN();
