#include "app/stats.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "platform/engine.h"
#include "platform/heap_count.h"
#include "platform/log.h"
#include "platform/physics/bullet_pool.h"
#include "platform/process_stats.h"

namespace deuce {

namespace {
// Whole microseconds up to 20 ms, then 50 us steps up to 1 s, so a slow windowed run's 99th
// percentile is still a percentile and not its longest frame.
constexpr std::size_t fine_buckets = 20000;
constexpr double coarse_step_us = 50.0;
constexpr std::size_t histogram_buckets = fine_buckets + 19600;
constexpr double warm_up_seconds = 1.0;  // of each scene, before allocations count
constexpr int logged_frames_max = 10;    // allocating steady frames named in the log
}  // namespace

// Only the variable's presence matters, so setting it to 0 also turns the trap on. The extra
// bucket takes the frames too long for the others.
Run_Stats::Run_Stats() : histogram_(histogram_buckets + 1, 0u), trap_(std::getenv("DEUCE_ALLOC_TRAP") != nullptr) {}

void Run_Stats::frame_begun(Engine& engine) {
    start_loads_ = engine.scene_loads();
    // A driver may load a scene between frames, too.
    if (start_loads_ != scene_loads_) {
        scene_loads_ = start_loads_;
        scene_seconds_ = 0.0;
    }
    if (trap_ && scene_seconds_ >= warm_up_seconds) set_heap_trap(true);
    start_allocations_ = heap_allocations() + static_cast<long>(physics::bullet_heap_allocations());
    start_ns_ = monotonic_ns();
}

void Run_Stats::frame_ended(Engine& engine) {
    const std::int64_t end_ns = monotonic_ns();
    if (trap_) set_heap_trap(false);
    // The game's operator new on this thread and Bullet's own blocks (which it takes with malloc).
    const long allocations =
        heap_allocations() + static_cast<long>(physics::bullet_heap_allocations()) - start_allocations_;
    const double us = static_cast<double>(end_ns - start_ns_) / 1000.0;
    const double real_dt = engine.clock().unscaled_delta_time();
    ++frames_;
    sim_seconds_ += real_dt;
    wall_seconds_ += us / 1e6;
    if (engine.scene_loads() != start_loads_) {
        // The load's cost belongs to the scene-load figures; the new scene starts its warm-up.
        scene_loads_ = engine.scene_loads();
        scene_seconds_ = 0.0;
        return;
    }
    ++timed_frames_;
    timed_us_ += us;
    if (us > longest_us_) longest_us_ = us;
    std::size_t bucket = histogram_buckets;
    if (us < static_cast<double>(fine_buckets))
        bucket = static_cast<std::size_t>(us);
    else if (us <
             static_cast<double>(fine_buckets) + coarse_step_us * static_cast<double>(histogram_buckets - fine_buckets))
        bucket = fine_buckets + static_cast<std::size_t>((us - static_cast<double>(fine_buckets)) / coarse_step_us);
    ++histogram_[bucket];
    const bool steady = scene_seconds_ >= warm_up_seconds;
    scene_seconds_ += real_dt;
    if (!steady || allocations == 0) return;
    steady_allocations_ += allocations;
    if (logged_frames_ < logged_frames_max) {
        ++logged_frames_;
        log_info("stats", "frame %" PRIu64 " (scene %d, %.2f s in): %ld heap allocations", engine.frames(),
                 engine.scene_index(), scene_seconds_, allocations);
    }
}

double Run_Stats::frame_us_mean() const {
    return timed_frames_ > 0 ? timed_us_ / static_cast<double>(timed_frames_) : 0.0;
}

double Run_Stats::frame_us_p99() const {
    if (timed_frames_ == 0) return 0.0;
    // The upper edge of the smallest bucket that at least 99 % of the frames stay within.
    const long wanted = timed_frames_ - timed_frames_ / 100;
    long seen = 0;
    for (std::size_t i = 0; i < histogram_buckets; ++i) {
        seen += histogram_[i];
        if (seen < wanted) continue;
        if (i < fine_buckets) return static_cast<double>(i + 1);
        return static_cast<double>(fine_buckets) + coarse_step_us * static_cast<double>(i - fine_buckets + 1);
    }
    return longest_us_;
}

std::string Run_Stats::line() const {
    char text[320];
    std::snprintf(text, sizeof text,
                  "STATS frames=%ld sim_seconds=%.2f wall_seconds=%.3f frame_us_mean=%.1f frame_us_p99=%.1f "
                  "frame_us_max=%.1f allocs_steady=%ld peak_rss_kb=%ld",
                  frames_, sim_seconds_, wall_seconds_, frame_us_mean(), frame_us_p99(), longest_us_,
                  steady_allocations_, peak_rss_kb());
    return text;
}

}  // namespace deuce
