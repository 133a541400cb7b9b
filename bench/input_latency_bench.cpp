// Input-to-screen delay of the player's racket: in the real match scene, drawn off screen, a
// pointer move is injected through the same input path a finger uses, and the frames are counted
// until the racket is drawn somewhere else. The position is read as each frame is drawn, from
// the node the renderer draws, so it is what the screen shows. 0 means the move shows in the very
// frame that read it. Prints one line:
//
//   INPUT_LATENCY frames=N trials=T mean=M
//
// frames is the worst of the trials; -1 when the racket never followed (a broken control). What
// the display adds after the frame (swap, compositor, vsync) is the platform's, not counted here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/game_components.h"
#include "game/main_camera.h"
#include "game/scenes.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/offscreen.h"
#include "platform/prefs.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "rally/input_script.h"

namespace deuce {
namespace {

constexpr float frame_time = 1.0f / 60.0f;
constexpr int trials = 6;
constexpr int wait_frames_max = 60 * 30;  // for the serve that enables the control
constexpr int settle_frames_max = 60 * 5;
constexpr int follow_frames_max = 30;
constexpr float step_pixels = 60.0f;  // sideways, small enough to stay inside the court limits

// Notes where the racket is each time a frame is drawn, then draws it.
class Probe_Renderer : public Renderer {
public:
    explicit Probe_Renderer(Renderer& inner) : inner_(inner) {}
    void watch(const Object* racket) { racket_ = racket; }
    void render(Scene& scene) override {
        if (racket_) drawn_ = racket_->position();
        ++frames_;
        inner_.render(scene);
    }
    Vec3 drawn() const { return drawn_; }
    long frames() const { return frames_; }

private:
    Renderer& inner_;
    const Object* racket_ = nullptr;
    Vec3 drawn_{0.0f};
    long frames_ = 0;
};

struct Latency {
    int worst = -1;
    double mean = 0.0;
    int measured = 0;
    std::string error;
};

bool moved(const Vec3& a, const Vec3& b) { return glm::length(a - b) > 1e-5f; }

Latency measure() {
    Latency out;
    Engine_Options options;
    options.headless = true;
    Engine engine(options);
    register_game_components(engine.registry());
    Offscreen_Target target(1280, 720);
    if (!target.ok()) {
        out.error = target.error();
        return out;
    }
    target.attach(engine);
    Probe_Renderer probe(target.renderer());
    engine.set_renderer(&probe);
    // A returning player: the first match's hint would hold the serve until it is tapped away.
    engine.prefs().write_int("Hint_Seen", 1);
    std::string error;
    if (!engine.load_scene_now(scenes::match, error)) {
        out.error = error;
        return out;
    }
    Input_Script* control = main_camera_component<Input_Script>(engine.scene());
    const Camera* camera = control ? control->Cam : nullptr;
    if (!control || !control->Racket || !camera) {
        out.error = "the match scene has no Input_Script with a racket and a camera";
        return out;
    }
    Object* racket = control->Racket;
    probe.watch(racket);
    // The match holds the control off through its introduction and switches it on at the serve.
    bool seen_off = false;
    for (int i = 0; i < wait_frames_max && !(seen_off && control->live()); ++i) {
        engine.frame(frame_time);
        seen_off = seen_off || !control->live();
    }
    if (!control->live()) {
        out.error = "the racket control never came on";
        return out;
    }
    const Vec2 screen = engine.screen_size();
    Vec2 at = Vec2(camera->world_to_screen(racket->position(), screen));
    engine.input().inject_pointer(Pointer_Event_Kind::Down, at);
    double sum = 0.0;
    for (int t = 0; t < trials; ++t) {
        // Let the racket reach the finger and stand still.
        Vec3 last = probe.drawn();
        int still = 0;
        for (int i = 0; i < settle_frames_max && still < 3; ++i) {
            engine.frame(frame_time);
            still = moved(probe.drawn(), last) ? 0 : still + 1;
            last = probe.drawn();
        }
        // Left and right in turn, so the racket stays near the middle of its range.
        at.x += (t % 2 == 0 ? step_pixels : -step_pixels);
        engine.input().inject_pointer(Pointer_Event_Kind::Move, at);
        int frames = -1;
        for (int i = 0; i < follow_frames_max; ++i) {
            engine.frame(frame_time);
            if (moved(probe.drawn(), last)) {
                frames = i;
                break;
            }
        }
        if (frames < 0) {
            out.worst = -1;
            out.error = "the racket did not follow the pointer";
            return out;
        }
        out.worst = std::max(out.worst, frames);
        sum += frames;
        ++out.measured;
    }
    engine.input().inject_pointer(Pointer_Event_Kind::Up, at);
    out.mean = sum / out.measured;
    return out;
}

void BM_InputToScreen(benchmark::State& state) {
    Latency result;
    while (state.KeepRunning()) result = measure();
    if (!result.error.empty()) {
        std::fprintf(stderr, "input_latency_bench: %s\n", result.error.c_str());
        state.SkipWithError(result.error.c_str());
    }
    state.counters["frames"] = result.worst;
    std::printf("INPUT_LATENCY frames=%d trials=%d mean=%.2f\n", result.worst, result.measured, result.mean);
    std::fflush(stdout);
}
BENCHMARK(BM_InputToScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace deuce

BENCHMARK_MAIN();
