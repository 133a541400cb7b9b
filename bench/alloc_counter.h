#pragma once
#include <atomic>
// Heap allocations made through operator new since the process began.
long deuce_allocation_count();
