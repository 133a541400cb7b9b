#pragma once
// The game's one seedable random generator (the engine owns it).
// Its own algorithm, so a seed gives the same draws on every platform.
#include <cstdint>

namespace deuce {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eedULL) { reseed(seed); }
    void reseed(std::uint64_t seed);
    // Uniform in the closed interval [lo, hi]: both bounds can come out.
    float range(float lo, float hi);
    // Uniform integer in [lo, hi): the upper bound is excluded. Returns lo when hi <= lo.
    int range_int(int lo, int hi);
    std::uint64_t next_u64();

private:
    std::uint64_t state_[4];
};

}  // namespace deuce
