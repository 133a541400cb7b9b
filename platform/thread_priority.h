#pragma once
// Work threads (downloads, decoding, parsing) run below the main loop, so that on a machine with few
// cores a frame is not made to wait for them; they still get their share.
namespace deuce {

// Lowers the calling thread's priority (the lowest nice value, 19, on Linux: it still gets the cores whenever the frame
// leaves them); does nothing where threads have none.
void lower_this_thread_priority();

}  // namespace deuce
