#include "platform/heap_count.h"

namespace deuce {

namespace {
// Per thread: the main loop's figure must not pick up what download or audio threads allocate.
thread_local long allocations = 0;
thread_local bool trapped = false;
}  // namespace

long heap_allocations() { return allocations; }

void count_heap_allocation() {
    ++allocations;
    if (trapped) heap_allocation_trapped();
}

void set_heap_trap(bool on) { trapped = on; }

// Kept out of line and with a side effect the optimiser must keep, so a breakpoint always lands.
__attribute__((noinline)) void heap_allocation_trapped() { asm volatile(""); }

}  // namespace deuce
