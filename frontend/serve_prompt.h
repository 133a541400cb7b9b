#pragma once
// Teaches the serve. On the player's serve, once the ball is dropping and bouncing, a hand shows the
// gesture where a finger has to make it: it rests beside the ball, on the racket's side, then swipes
// sideways through the ball and past it at a speed that serves in when copied, with a line that says
// what to do. Until the player has struck a serve once (remembered by a preference key) it comes up
// as soon as the finger rests; after that only when the player has done nothing for Idle_Delay
// seconds. Once up it stays until the serve is struck, so that a finger can follow it.
#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class Canvas;
class Match_Controller;
class Match_Input;
class Object;
class Rigid_Body;

class Serve_Prompt : public Behaviour {
public:
    static void describe(Describer<Serve_Prompt>& d);

    Object* Prompt = nullptr;       // shown and hidden as a whole
    Object* Hand = nullptr;         // its widget is moved along the sweep (anchored at the canvas's lower left)
    Object* Racket_Head = nullptr;  // its height is where the swipe goes, beside the ball and through it
    Object* Ball = nullptr;
    std::string Key = "Serve_Learned";
    float First_Delay = 0.8f;  // seconds of a resting finger before the prompt shows, until learned
    float Idle_Delay = 4.0f;   // the same once the player has served
    float Rest_Time = 0.6f;    // least seconds the hand rests beside the ball before each swipe
    // Seconds after a bounce that the swipe starts, so that it meets the ball as it rises toward the
    // top of its bounce, where a serve clears the net.
    float Swipe_Delay = 0.15f;
    float Sweep_Time = 0.35f;     // seconds of one swipe through the ball
    float Hold_Time = 0.4f;       // seconds it stays past the ball before it starts again
    float Start_Gap = 1.2f;       // metres beside the ball where the hand rests (clear of the racket's reach)
    float Follow_Through = 1.0f;  // metres past the ball where the swipe ends

    bool showing() const { return showing_; }
    bool learned() const { return learned_; }

protected:
    void start() override;
    void update() override;

private:
    void show(bool on);
    void place_hand();
    void follow_bounce();

    const Match_Controller* match_ = nullptr;
    const Match_Input* input_ = nullptr;
    Rigid_Body* ball_body_ = nullptr;
    const Canvas* canvas_ = nullptr;
    bool learned_ = false;
    bool showing_ = false;
    bool was_serving_ = false;
    float idle_ = 0.0f;           // seconds since the finger last did something
    float rest_ = 0.0f;           // seconds the hand has rested
    float swipe_ = -1.0f;         // seconds into the swipe and hold; negative while resting
    float since_bounce_ = -1.0f;  // seconds since the ball last turned up from the ground; negative before
    float ball_y_ = 0.0f;
    bool ball_falling_ = false;
    float side_ = 1.0f;  // +1 when the ball lies toward +x of the racket, -1 otherwise
    Vec2 last_pointer_{0.0f};
};

}  // namespace deuce
