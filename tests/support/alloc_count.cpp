// The test binary links the game's own counting operator new (app/heap_hook.cpp).
#include "support/alloc_count.h"

#include "platform/heap_count.h"

long test_allocation_count() { return deuce::heap_allocations(); }
