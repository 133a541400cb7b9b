#pragma once
// How the built-in player reads the first match's hint: once the hint's OK control has been on
// screen for a moment, it lifts its finger and taps the control, as a new player would. The drivers
// that run the built-in player frame by frame (the headless matches, the screenshot mode) call it
// before each frame.
#include "platform/math.h"

namespace deuce {

class Built_In_Player;
class Engine;

class Hint_Tap {
public:
    // True when this frame's pointer events are the tap's: the player sits the frame out.
    bool before_frame(Engine& engine, Built_In_Player& player);

private:
    enum class Step : unsigned char { Watch, Down, Up };
    Step step_ = Step::Watch;
    int seen_frames_ = 0;
    Vec2 at_{0.0f};
};

}  // namespace deuce
