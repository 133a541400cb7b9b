#pragma once
// Work threads (decoding, parsing) run below the main loop, so that on a machine with few cores a
// frame is not made to wait for them; they still get a share of a busy machine. (The downloads'
// thread is not lowered: it mostly waits, and a starved one would run into its time-outs.)
namespace deuce {

// Lowers the calling thread's priority (the lowest nice value, 19, on Linux: it still gets the cores whenever the frame
// leaves them); does nothing where threads have none.
void lower_this_thread_priority();

}  // namespace deuce
