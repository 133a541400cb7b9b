#pragma once
// The first-time hint of the match scene (drag to move, flick to aim). It sits on the hint's own
// overlay object, which shows with the in-game interface, and stays until the player dismisses it;
// from then on the preference key keeps it away for good. It never pauses: the player's serve waits
// for the racket anyway, and the card sits above the far court, clear of the racket's half.
#include <string>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class First_Match_Hint : public Behaviour {
public:
    static void describe(Describer<First_Match_Hint>& d);

    // The preference key that remembers the dismissal (1 = seen).
    std::string Key = "Hint_Seen";

    // The card's tap: hides the hint and remembers that it was seen.
    void On_Dismiss();

    bool seen() const { return seen_; }

protected:
    void awake() override;

private:
    bool seen_ = false;
};

}  // namespace deuce
