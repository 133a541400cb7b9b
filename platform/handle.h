#pragma once
// Handles to engine-owned things held across frames: a slot and the generation it had.
// A stale handle (the thing was destroyed) resolves to nothing instead of freed memory.
#include <cstdint>

namespace deuce {

struct Handle {
    std::uint32_t slot = UINT32_MAX;
    std::uint32_t generation = 0;
    bool valid() const { return slot != UINT32_MAX; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

}  // namespace deuce
