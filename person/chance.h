#pragma once
// The person's own dice: seeded, so a run can be repeated, and apart from the game's generator so
// that the game's draws stay as its seed made them.
#include <cmath>
#include <cstdint>

namespace deuce {

class Chance {
public:
    explicit Chance(std::uint64_t seed) : state_(seed ^ 0x9e3779b97f4a7c15ULL) {}
    // Uniform in [0, 1).
    float uniform() {
        // splitmix64
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return static_cast<float>(z >> 40) / static_cast<float>(1ULL << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    // A standard normal draw.
    float gauss() {
        const float u = std::fmax(uniform(), 1e-7f);
        const float v = uniform();
        return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
    }

private:
    std::uint64_t state_;
};

}  // namespace deuce
