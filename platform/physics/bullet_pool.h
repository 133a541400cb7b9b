#pragma once
// Bullet's own allocations (bodies, proxies, tree nodes, pair arrays) through a pool that keeps every
// freed block by size and hands it out again, so a body put back into the world, or a pair found
// again, takes nothing from the C heap once the first of each size has been made. Installed before
// the first Bullet allocation of the process and never removed (Bullet's hook is process-wide).
#include <cstdint>

namespace deuce::physics {

// Idempotent and thread-safe; the engine's physics calls it before any world is made.
void install_bullet_pool();
// Blocks the pool had to take from the C heap so far, on every thread (a steady frame adds none).
std::uint64_t bullet_heap_allocations();

}  // namespace deuce::physics
