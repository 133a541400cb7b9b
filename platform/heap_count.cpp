#include "platform/heap_count.h"

namespace deuce {

namespace {
// Per thread: the main loop's figure must not pick up what download or audio threads allocate.
thread_local long allocations = 0;
}  // namespace

long heap_allocations() { return allocations; }
void count_heap_allocation() { ++allocations; }

}  // namespace deuce
