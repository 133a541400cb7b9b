/*
 * Expands a 64-bit seed into four words of state with splitmix64 and derives floats and integers
 * from the 64-bit output of xoshiro256**. Both kinds of draw advance the same state, so the order
 * of calls decides the values.
 */
#include "platform/random.h"

namespace deuce {

static std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

void Random::reseed(std::uint64_t seed) {
    // splitmix advances seed through its reference, so the four words differ; xoshiro started from
    // all zeros would stay there.
    for (std::uint64_t& s : state_) s = splitmix(seed);
}

// xoshiro256**
std::uint64_t Random::next_u64() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

float Random::range(float lo, float hi) {
    // 24 random bits over 2^24 - 1 steps so that both ends are reachable.
    const std::uint32_t bits = static_cast<std::uint32_t>(next_u64() >> 40);
    const double u = static_cast<double>(bits) / static_cast<double>((1u << 24) - 1u);
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

int Random::range_int(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened before subtracting: lo = -2000000000 and hi = 2000000000 give 4000000000 instead of
    // overflowing int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x = next_u64();
    while (x >= limit) x = next_u64();
    return static_cast<int>(lo + static_cast<std::int64_t>(x % span));
}

}  // namespace deuce
