#pragma once
// The first-time hint of the match scene: how to drag, serve (or, when the opponent serves first,
// return) and flick. It sits on the hint's own
// overlay object, which shows with the in-game interface, and stays until the player dismisses it;
// from then on the preference key keeps it away for good. While it covers the court no serve is set
// up (the match controller holds them), so no point is played before the player could read it.
#include <string>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Match_Controller;
class Object;

class First_Match_Hint : public Behaviour {
public:
    static void describe(Describer<First_Match_Hint>& d);

    // The preference key that remembers the dismissal (1 = seen).
    std::string Key = "Hint_Seen";
    // A hand picture that slides from side to side under the drag line, showing the gesture.
    Object* Hand = nullptr;
    float Hand_Travel = 0.0f;  // canvas units either side of where it is authored
    float Hand_Period = 1.6f;  // seconds of real time for one sweep there and back
    // The card's serve line, and the return line that takes its place when the opponent serves first.
    Object* Row_Serve = nullptr;
    Object* Row_Return = nullptr;

    // The card's tap: hides the hint, remembers that it was seen, and lets the serves come.
    void On_Dismiss();

    bool seen() const { return seen_; }

protected:
    void awake() override;
    void on_enable() override;
    void update() override;

private:
    bool seen_ = false;
    Match_Controller* match_ = nullptr;  // null outside the match scene
    bool holding_ = false;               // the match controller's serves are held for us
    float phase_ = 0.0f;                 // seconds into the hand's sweep
    float hand_x_ = 0.0f;                // its authored place
};

}  // namespace deuce
