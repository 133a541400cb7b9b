// One engine frame with 1,000 behaviours, each updating every frame and keeping one delayed call
// pending (so about 1,000 are always queued), and starting a short timed sequence each time its
// call comes round. Also counts heap allocations per steady-state frame, which must be 0.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/alloc_counter.h"
#include "platform/behaviour.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/scene.h"

namespace deuce {
namespace {

constexpr int worker_count = 1000;
constexpr float frame_time = 1.0f / 60.0f;

class Worker : public Behaviour {
public:
    static void describe(Describer<Worker>& d) {
        d.field("period", &Worker::period);
        d.op("Tick", &Worker::Tick);
    }
    float period = 1.0f;  // seconds between ticks
    int ticks = 0;
    int pulses = 0;

    void Tick() {
        ++ticks;
        invoke("Tick", period);
        start_sequence(Pulse());
    }

protected:
    void awake() override { invoke("Tick", period * 0.5f); }
    void update() override {
        // A little work of the kind behaviours do: move, turn, ease.
        const float dt = delta_time();
        Object& o = object();
        const Vec3 p = step_toward(o.local_position(), target_, 2.0f * dt);
        o.set_local_position(p);
        if (p == target_) target_ = Vec3(-target_.z, target_.x * 0.5f, target_.y + 1.0f);
        yaw_ = step_toward_angle(yaw_, yaw_ + 90.0f, 45.0f * dt);
        o.set_local_euler(Vec3(0.0f, yaw_, 0.0f));
    }

private:
    Sequence Pulse() {
        o_scale(1.2f);
        co_await wait(0.1f);
        o_scale(0.9f);
        co_await wait(0.2f);
        o_scale(1.0f);
        ++pulses;
    }
    void o_scale(float s) { object().set_local_scale(Vec3(s)); }

    Vec3 target_{3.0f, 0.0f, 4.0f};
    float yaw_ = 0.0f;
};

// An engine whose scene holds the workers, built in code from an empty scene file.
class World {
public:
    World() : engine_(options()) {
        engine_.registry().add<Worker>("Worker");
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("deuce-frame-bench-" + std::to_string(getpid()) + ".xml");
        std::ofstream(file) << "<scene>\n</scene>\n";
        std::string error;
        if (!engine_.load_scene_file_now(file, 0, error)) std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
        std::filesystem::remove(file);
        Scene& scene = engine_.scene();
        for (int i = 0; i < worker_count; ++i) {
            Object* o = scene.create_object("Worker " + std::to_string(i));
            o->set_local_position(Vec3(static_cast<float>(i % 40), 0.0f, static_cast<float>(i / 40)));
            Worker* w = scene.add_component<Worker>(*o);
            // Periods from 0.5 s to 1.5 s so the calls fall due spread over the frames.
            w->period = 0.5f + 0.1f * static_cast<float>(i % 11);
            scene.finish_creation(*o);
        }
    }
    Engine& engine() { return engine_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_.frame(frame_time);
    }

private:
    static Engine_Options options() {
        Engine_Options o;
        o.headless = true;
        return o;
    }
    Engine engine_;
};

void BM_Frame(benchmark::State& state) {
    World world;
    world.frames(600);  // warm: every worker has ticked and pulsed
    while (state.KeepRunning()) world.engine().frame(frame_time);
    state.counters["behaviours"] = static_cast<double>(world.engine().scene().behaviour_count());
    state.counters["pending_calls"] = static_cast<double>(world.engine().clock().pending_calls());
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

void BM_SteadyStateAllocations(benchmark::State& state) {
    World world;
    // Long enough for every worker's period to line up with every other's several times, so the
    // sequence pool holds as many frames as ever run at once.
    world.frames(3600);
    const int frames = 1800;
    long allocations = 0;
    int pending_min = 1 << 30;
    int pending_max = 0;
    while (state.KeepRunning()) {
        const long before = deuce_allocation_count();
        for (int i = 0; i < frames; ++i) {
            world.engine().frame(frame_time);
            const int pending = world.engine().clock().pending_calls();
            pending_min = pending < pending_min ? pending : pending_min;
            pending_max = pending > pending_max ? pending : pending_max;
        }
        allocations += deuce_allocation_count() - before;
    }
    const double per_frame = static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * frames);
    state.counters["allocs_per_frame"] = per_frame;
    state.counters["pending_min"] = pending_min;
    state.counters["pending_max"] = pending_max;
    std::printf(
        "steady state: %.4f heap allocations per frame over %lld frames (%d behaviours, %d to %d calls pending)\n",
        per_frame, static_cast<long long>(state.iterations()) * frames, world.engine().scene().behaviour_count(),
        pending_min, pending_max);
}
BENCHMARK(BM_SteadyStateAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace deuce

BENCHMARK_MAIN();
