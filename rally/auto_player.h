#pragma once
// The built-in player that reads the physics world. It plays the near racket only through pointer events injected on
// the input path a finger uses: it presses, drags toward where the ball will cross the racket's reach, and flicks
// sideways at some strikes. It reads the match as a player watching the screen would: the ball's flight (from its
// simulated position and velocity), its own racket, whose serve it is.
//
// It is not a behaviour of any scene: the headless driver calls before_frame() ahead of every engine frame, and the
// player finds what it needs in whatever scene is running.
#include <cstdint>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/random.h"
#include "rally/built_in_player.h"

namespace deuce {

class Box_Collider;
class Camera;
class Engine;
class Input_Script;
class Match_Controller;
class Object;
class Rigid_Body;
class Scene;

struct Auto_Player_Settings {
    // 0..1: how well it reads the ball and how often and how strongly it flicks.
    float skill = 0.7f;
    std::uint64_t seed = 1;
};

class Auto_Player : public Built_In_Player {
public:
    Auto_Player(Engine& engine, const Auto_Player_Settings& settings);

    void before_frame() override;
    void release() override;

private:
    enum class Plan : std::uint8_t {
        Idle,     // nothing to play: the finger rests where it is
        Recover,  // our ball is on its way out: back to the ready spot
        Serve,    // our serve: wait for the ball to rise, then sweep into it
        Return,   // their ball is coming: meet it where it crosses our reach
    };
    enum class Flick : std::uint8_t { None, Light, Strong };

    struct Scene_View;
    struct Prediction {
        bool found = false;
        float time = 0.0f;  // seconds until the ball reaches the meeting point
        Vec3 ball{0.0f};    // where the ball is then
        float racket_z = 0.0f;
    };

    bool look(Scene_View& view);
    void calibrate(const Scene_View& view);
    Prediction predict_return(const Scene_View& view) const;
    void plan_shot(const Scene_View& view, bool serve);
    Vec2 screen_point_for(const Scene_View& view, float x, float z) const;
    float ui_pixels_per_unit(const Scene_View& view) const;
    void point_at(const Vec2& target, float max_pixels);

    // Read once per match scene.
    struct Court {
        Handle<Match_Controller> controller;
        const Scene* scene = nullptr;
        float input_height = 0.0f;
        float radius = 0.0f;
        float push = 0.0f;
        float restitution = 0.0f;
        Vec3 box_lo{0.0f}, box_hi{0.0f};
    };

    Engine* engine_;
    Court court_;
    Auto_Player_Settings settings_;
    Random random_;  // its own draws, so the game's stay as the seed made them

    bool down_ = false;
    Vec2 pointer_{0.0f};

    // The shot being played.
    Plan plan_ = Plan::Idle;
    int shot_id_ = -1;        // strikes seen; a new one means a new shot to plan for
    float aim_error_ = 0.0f;  // metres off the meeting point, drawn per shot
    float reaction_ = 0.0f;   // seconds before it starts to move for a shot
    float since_strike_ = 0.0f;
    Flick flick_ = Flick::None;
    float flick_direction_ = 1.0f;  // +1 toward +x on screen
    int swipe_frames_ = 0;          // frames of the swipe done
    bool swinging_ = false;

    // The share of its speed along the court that a bounce leaves the ball, learnt from the bounces
    // it sees.
    float keep_horizontal_ = 0.8f;
    Vec3 last_ball_velocity_{0.0f};
    bool have_last_velocity_ = false;
    std::uint64_t last_frame_ = 0;
};

}  // namespace deuce
