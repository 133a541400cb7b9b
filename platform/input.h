#pragma once
// The primary pointer (first finger, or the left mouse button) and keyboard releases.
// Events can be injected: tests and the built-in player drive the same path a finger does.
namespace deuce {

class Input {
public:
    // Applies the events queued since the last frame.
    void begin_frame();
};

}  // namespace deuce
