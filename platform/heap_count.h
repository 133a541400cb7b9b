#pragma once
// A count of heap allocations made on the calling thread, for checking that steady-state frames
// allocate nothing. The count moves only in executables that link a counting operator new which
// calls count_heap_allocation() (the game does: app/heap_hook.cpp); elsewhere it stays 0.
namespace deuce {

// Allocations counted on this thread since it began.
long heap_allocations();
// Called by the counting operator new; one thread-local add (and a test of the trap flag).
void count_heap_allocation();

// To find who allocates: while the trap is set on a thread, each counted allocation there also
// calls heap_allocation_trapped(), which does nothing and is there for a debugger breakpoint.
void set_heap_trap(bool on);
void heap_allocation_trapped();

}  // namespace deuce
