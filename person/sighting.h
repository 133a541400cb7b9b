#pragma once
// What a person holding the phone sees of a rally in one frame: where things are drawn, in the
// screen's pixels as the pointer counts them, and how big they look. It is all the person-like player knows of the
// game; whatever makes it (rally/human_player) takes it from the frame as drawn.
#include <array>
#include <glm/vec2.hpp>

namespace deuce {

struct Spot {
    bool seen = false;   // drawn on the screen and not hidden behind something
    glm::vec2 at{0.0f};  // its centre
    float size = 0.0f;   // across
};

struct Sighting {
    double time = 0.0;  // seconds, when the frame showed
    glm::vec2 screen{0.0f};
    Spot ball;
    Spot ball_shadow;      // as drawn on the court
    Spot own_head;         // the near racket's head
    Spot own_shadow;       // the shadow on the court under the near racket
    Spot opponent_shadow;  // under the far racket
    // The singles court's corners on the court as drawn: near left, near right, far right, far
    // left, left and right as the near player faces the net.
    std::array<glm::vec2, 4> court{};
    bool court_seen = false;
};

// What the finger does in a frame.
struct Touch {
    enum class Kind { None, Down, Move, Up };
    Kind kind = Kind::None;
    glm::vec2 at{0.0f};
};

}  // namespace deuce
