#pragma once
// Slots handed out by Handle<T>, each with a generation that moves on when its thing leaves, so a
// handle kept past that resolves to nothing. The one pool of the engine: scene objects, components
// and downloads all live in one of these.
//
//   Slot_Pool<Transfer> transfers;                       // owns what it holds
//   Slot_Pool<Component, Component*> components;         // or only points at it
//   const Handle<Transfer> id = transfers.add(std::make_unique<Transfer>());
//   if (Transfer* t = transfers.get(id)) ...             // nullptr once removed
//
// A freed slot is the next one reused; walking visits the slots in order. Never add or remove
// while walking.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/handle.h"

namespace deuce {

template <class T, class Stored = std::unique_ptr<T>>
class Slot_Pool {
public:
    Handle<T> add(Stored item) {
        std::uint32_t index = 0;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back(Slot{});
        }
        Slot& s = slots_[index];
        s.item = std::move(item);
        s.generation = next_generation(s.generation);
        ++live_;
        return Handle<T>(index, s.generation);
    }

    T* get(Handle<T> handle) const {
        if (!handle.valid() || handle.slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[handle.slot];
        return s.generation == handle.generation && s.item ? std::to_address(s.item) : nullptr;
    }
    bool contains(Handle<T> handle) const { return get(handle) != nullptr; }

    // Takes the thing out (the pool's own copy of it when it owns it); every handle to it goes stale.
    Stored remove(Handle<T> handle) {
        if (!contains(handle)) return Stored();
        Slot& s = slots_[handle.slot];
        Stored item = std::move(s.item);
        s.item = Stored();
        // Stale at once, not only when the slot is reused.
        s.generation = next_generation(s.generation);
        free_.push_back(handle.slot);
        --live_;
        return item;
    }

    int size() const { return live_; }

    // The first thing held, in slot order, for which pred(const T&) is true; nullptr when none is.
    template <class P>
    T* find_first(P&& pred) const {
        for (const Slot& s : slots_)
            if (s.item && pred(*std::to_address(s.item))) return std::to_address(s.item);
        return nullptr;
    }

    // Calls f(T&, Handle<T>) for each thing held, in slot order.
    template <class F>
    void for_each(F&& f) const {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].item) f(*std::to_address(slots_[i].item), Handle<T>(i, slots_[i].generation));
    }

private:
    static std::uint32_t next_generation(std::uint32_t g) { return g + 1 == 0 ? 1 : g + 1; }
    struct Slot {
        Stored item{};
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    int live_ = 0;
};

}  // namespace deuce
