#pragma once
// Minimal partner: holds the point texts the controller writes; the full scoreboard (flags, games,
// text widgets) replaces it.
#include <string>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class Score_System : public Behaviour {
public:
    static void describe(Describer<Score_System>& d);

    std::string Score_Player;  // "0", "15", "30", "40" or "Advance"
    std::string Score_AI;
};

}  // namespace deuce
