#pragma once
// What a benchmark asks of the process itself: peak memory, its age and a monotonic clock.
#include <cstdint>

namespace deuce {

// Largest resident set the process has had so far, in kilobytes.
long peak_rss_kb();

// Nanoseconds on the system-wide monotonic clock; comparable between processes of one boot.
std::int64_t monotonic_ns();

// Milliseconds since the kernel created this process (before the program and its libraries were
// loaded). The kernel keeps the start in clock ticks, so this can be up to one tick (10 ms) too
// long; -1 when it cannot be read.
double process_age_ms();

}  // namespace deuce
