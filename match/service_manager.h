#pragma once
// Serve set-up: before every serve the ball is held at the server's spot, the rackets are placed,
// the four shot targets are narrowed to the half that the serve must reach and the server's fault
// volumes are armed; half a second later the ball drops. Sides alternate at every set-up.
#include "match/match_types.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Game_Manager;
class Object;

class Service_Manager : public Behaviour {
public:
    static void describe(Describer<Service_Manager>& d);

    Object* Ball_Pos_Player_Left = nullptr;
    Object* Ball_Pos_Player_Right = nullptr;
    Object* Ball_Pos_AI_Left = nullptr;
    Object* Ball_Pos_AI_Right = nullptr;
    Object* Racket_Pos_AI_Left = nullptr;
    Object* Racket_Pos_AI_Right = nullptr;  // also where the opponent receives the player's right serve
    Object* Ball = nullptr;
    Object* Racket_AI = nullptr;
    // Reference points of the two target ranges (copied, never moved).
    Object* Pos_Player_Left = nullptr;
    Object* Pos_Player_Right = nullptr;
    Object* Pos_Player_Center = nullptr;
    Object* Pos_AI_Left = nullptr;
    Object* Pos_AI_Right = nullptr;
    Object* Pos_AI_Center = nullptr;
    // The shot targets the rackets' aim nodes turn toward (moved here).
    Object* Target_Player_Left = nullptr;
    Object* Target_Player_Right = nullptr;
    Object* Target_AI_Left = nullptr;
    Object* Target_AI_Right = nullptr;
    Object* Fault_Detector_Player = nullptr;
    Object* Fault_Detector_AI = nullptr;

    // The next serve of the controller's server, from the side opposite to that server's last one. It starts
    // a new point, so both fault groups' counts start over.
    void Set_Service();
    void Set_Player_Service_Left();
    void Set_Player_Service_Right();
    // The opponent's serve again from its last side, with its fault volumes armed (after a fault).
    void Repeat_AI_Service();
    void Set_Default_Targets();
    // The serve is over (returned, or the point ended): neither fault group judges any more balls.
    void Stop_Judging();

protected:
    void start() override;

private:
    void Set_AI_Service_Left();
    void Set_AI_Service_Right();
    // Sets up one serve: the server's side, ball, rackets and targets; the ball drops after release_delay.
    void set_service(Service_Player server, Service_Side side);
    void Enable_Rigidbody();
    void Hit_Ball_AI();

    void place_ball(const Object* spot);
    void hold_ball();
    void arm(Object* on, Object* off);
    void clear_fault_counts(Object* group);

    Game_Manager* game_manager_ = nullptr;
    double ai_setup_time_ = -1.0;  // game seconds of the opponent's latest set-up
};

}  // namespace deuce
