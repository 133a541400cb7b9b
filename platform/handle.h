#pragma once
// Handles to engine-owned things held across frames: a slot of a Slot_Pool and the generation it had
// (platform/slot_pool.h). A stale handle (the thing was destroyed, the slot reused) resolves to
// nothing instead of freed memory. The type says what it names: a Handle<Button> resolves to a
// Button, so no caller casts what it gets back. A handle to a derived type converts to one to its
// base (Handle<Button> to Handle<Component>), never the other way.
#include <concepts>
#include <cstdint>

namespace deuce {

template <class T>
struct Handle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: names nothing

    Handle() = default;
    Handle(std::uint32_t s, std::uint32_t g) : slot(s), generation(g) {}
    template <class U>
    requires std::derived_from<U, T> Handle(const Handle<U>& other) : slot(other.slot), generation(other.generation) {}

    bool valid() const { return generation != 0; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

}  // namespace deuce
