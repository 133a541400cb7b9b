#pragma once
// A point volume: the ball entering it ends the point for the side named by Scorer, whoever struck
// last and however often the ball bounced. All of them sit under the controller's Score_Triggers,
// which is active only while a ball is in play.
#include <string>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Game_Manager;

class Score_Collider : public Behaviour {
public:
    static void describe(Describer<Score_Collider>& d);

    std::string Scorer;  // "Player", or anything else for the opponent
    // The server's fault volumes, for a volume the serve can reach before the receiver's court (the
    // net): while they still wait for the serve, a ball here is a fault, as in tennis, not a point.
    Object* Serve_Faults = nullptr;

    void on_trigger_enter(Object& other) override;

protected:
    void awake() override;

private:
    Game_Manager* game_manager_ = nullptr;
};

}  // namespace deuce
