#pragma once
// The figures `--stats` prints at the end of a run, gathered around every engine frame:
//
//   STATS frames=N sim_seconds=S wall_seconds=W frame_us_mean=M frame_us_p99=P frame_us_max=X allocs_steady=A
//   peak_rss_kb=R
//
// sim_seconds is real frame time simulated, wall_seconds the time spent inside the frames.
// frame_us_* time the frame calls (X is the longest one, so a single stall shows), leaving out the frames that ended in
// a scene load (the start-up benchmark measures loads); headless that is input, physics, behaviours and delayed calls
// with no drawing, with a window or an off-screen target it includes drawing. allocs_steady counts the main thread's
// heap allocations in frames after the first second of each scene.
//
//   Run_Stats stats;
//   engine_options.frame_observer = &stats;
//   ...run the engine...
//   std::printf("%s\n", stats.line().c_str());
#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame_observer.h"

namespace deuce {

class Run_Stats : public Frame_Observer {
public:
    Run_Stats();

    void frame_begun(Engine& engine) override;
    void frame_ended(Engine& engine) override;

    double frame_us_mean() const;
    // The 99th percentile, to the microsecond.
    double frame_us_p99() const;
    double frame_us_max() const { return longest_us_; }
    // The STATS line, without its newline.
    std::string line() const;

private:
    // Frames per whole microsecond; the last bucket holds everything longer (its figure is the
    // longest seen). Fixed size, so gathering never allocates during the run.
    std::vector<std::uint32_t> histogram_;
    double longest_us_ = 0.0;
    double timed_us_ = 0.0;
    long timed_frames_ = 0;
    long frames_ = 0;
    double sim_seconds_ = 0.0;
    double wall_seconds_ = 0.0;
    long steady_allocations_ = 0;
    int logged_frames_ = 0;
    // DEUCE_ALLOC_TRAP set: steady-state allocations call heap_allocation_trapped() (gdb breaks there).
    bool trap_ = false;
    // The frame under way.
    std::int64_t start_ns_ = 0;
    long start_allocations_ = 0;
    std::uint64_t start_loads_ = 0;
    // Real seconds since the current scene loaded, and the load count that scene came with.
    double scene_seconds_ = 0.0;
    std::uint64_t scene_loads_ = 0;
};

}  // namespace deuce
