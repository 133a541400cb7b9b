// Benchmarks link the game's own counting operator new (app/heap_hook.cpp).
#include "bench/alloc_counter.h"

#include "platform/heap_count.h"

long deuce_allocation_count() { return deuce::heap_allocations(); }
