#pragma once
// Heap allocations made through operator new on this thread since it began.
long deuce_allocation_count();
