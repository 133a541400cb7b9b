#pragma once
// Heap allocations made through operator new on this thread since it began, so a test can
// check that a steady-state path allocates nothing.
long test_allocation_count();
