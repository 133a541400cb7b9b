#pragma once
// A fault volume: it judges a serve by where the served ball lands. Each server's group holds one
// volume per serving side, naming each other; the ball entering the volume of the server's current
// side is a good serve, entering the other one a fault, and the second fault a double fault.
#include <string>

#include "match/match_types.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Game_Manager;

class Check_Service_Fault : public Behaviour {
public:
    static void describe(Describer<Check_Service_Fault>& d);

    int Fault_Count = 0;                                    // faults into this volume for the serve in progress: 0 or 1
    Service_Player servicePlayer = Service_Player::Player;  // whose serve this volume judges
    Service_Side serviceSide = Service_Side::Left;          // the side for which it is the right box
    Check_Service_Fault* CorrspondanceCollider = nullptr;   // the other volume of the group

    void on_trigger_enter(Object& other) override;
    // Whether this volume is the right box for the serve now set up by its server.
    bool right_box(const Game_Manager& gm) const;
    // Counts a fault of the serve in progress, as if the ball had landed in the wrong box.
    void judge_fault(Object& ball);

protected:
    void awake() override;

private:
    Game_Manager* game_manager_ = nullptr;
    std::string player_name_;  // the receiver, passed with a double fault
};

}  // namespace deuce
