#pragma once
// Teaches the serve. On the player's serve, once the ball is dropping and bouncing, a hand sweeps on
// screen from the racket head through the ball, with a line that says what to do. Until the player
// has struck a serve once (remembered by a preference key) it comes up as soon as the finger rests;
// after that only when the player has done nothing for Idle_Delay seconds. It goes as soon as the
// finger moves, and with the serve.
#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class Camera;
class Canvas;
class Game_Manager;
class Object;
class Rigid_Body;

class Serve_Prompt : public Behaviour {
public:
    static void describe(Describer<Serve_Prompt>& d);

    Object* Prompt = nullptr;       // shown and hidden as a whole
    Object* Hand = nullptr;         // its widget is moved along the sweep (anchored at the canvas's lower left)
    Object* Racket_Head = nullptr;  // where the sweep starts
    Object* Ball = nullptr;         // where it goes through
    Camera* Cam = nullptr;          // the camera the court is drawn with
    std::string Key = "Serve_Learned";
    float First_Delay = 0.8f;  // seconds of a resting finger before the prompt shows, until learned
    float Idle_Delay = 4.0f;   // the same once the player has served
    float Sweep_Time = 1.2f;   // seconds of one sweep of the hand

    bool showing() const { return showing_; }
    bool learned() const { return learned_; }

protected:
    void start() override;
    void update() override;

private:
    void show(bool on);
    void place_hand();

    Game_Manager* gm_ = nullptr;
    Rigid_Body* ball_body_ = nullptr;
    const Canvas* canvas_ = nullptr;
    bool learned_ = false;
    bool showing_ = false;
    bool was_serving_ = false;
    float idle_ = 0.0f;   // seconds since the finger last did something
    float sweep_ = 0.0f;  // seconds into the current sweep
    Vec2 last_pointer_{0.0f};
};

}  // namespace deuce
