#pragma once
// What the drivers that run a built-in player frame by frame need of it: the headless matches, the
// screenshot mode and the tests. Each player plays the near racket only through pointer events
// injected on the input path a finger uses.
namespace deuce {

class Built_In_Player {
public:
    virtual ~Built_In_Player() = default;
    // Looks at the scene as it stands and queues this frame's pointer events.
    virtual void before_frame() = 0;
    // Lifts the finger if it is down (a scene change, the end of a match, a tap elsewhere).
    virtual void release() = 0;
};

}  // namespace deuce
