#pragma once
// A built-in player that plays like a person holding the phone. It knows only what the screen shows:
// the ball, the ball's shadow and the two racket heads as they are drawn, projected through the
// match camera to pixels (rounded, with some misjudgement). It sees them late, by its reaction time,
// and reads depth the way a person does, from where the shadow sits on the court. From the last few
// sightings it estimates the ball's flight (a straight line over the court, a parabola in height,
// bounces that it learns from the ones it has seen) and moves its finger toward where it wants the
// racket at a person's speed, with tremor and an aim that is a little off each shot. It presses,
// drags and flicks through the same pointer events a finger makes; it never reads the physics world.
//
// Skill, 0 (a first-timer) to 1 (a practised player), sets how quickly and exactly the finger moves,
// how well it picks the moment and the height to meet the ball, how often it flicks and how well it
// times its serve.
#include <array>
#include <cstdint>

#include "platform/math.h"
#include "platform/random.h"
#include "rally/built_in_player.h"

namespace deuce {

class Camera;
class Engine;
class Object;
class Rigid_Body;

struct Human_Player_Settings {
    float skill = 0.7f;
    float reaction_ms = 200.0f;  // how old what it acts on is
    std::uint64_t seed = 1;
};

class Human_Player : public Built_In_Player {
public:
    Human_Player(Engine& engine, const Human_Player_Settings& settings);

    void before_frame() override;
    void release() override;

private:
    // One look at the screen, turned into court positions the way a person reads them.
    struct Sight {
        double time = 0.0;
        bool ball = false;  // the ball is on screen
        Vec3 ball_at{0.0f};
        Vec2 own{0.0f};       // own racket head over the court (x, z)
        Vec2 opponent{0.0f};  // the opponent's
        Vec2 own_pixels{0.0f};
    };
    // The ball's flight as estimated from the sightings since its last bounce or strike.
    struct Flight {
        bool known = false;
        double time = 0.0;  // of the estimate
        Vec3 at{0.0f};
        Vec3 velocity{0.0f};
    };
    // Where and when it means to meet the ball.
    struct Meeting {
        bool found = false;
        float x = 0.0f;
        float z = 0.0f;       // racket depth
        float height = 0.0f;  // of the ball there
        double time = 0.0;    // when the ball gets there
    };
    enum class Plan : std::uint8_t { Ready, Serve, Return };

    struct View;
    bool find(View& view) const;
    void look(const View& view);
    const Sight* seen_at(double time) const;
    Flight estimate(double until) const;
    void learn_bounces();
    Meeting meet(const Flight& flight, float own_z) const;
    Vec2 pixels_for(const View& view, float x, float z) const;
    void new_shot();
    void move_finger(const View& view, const Vec2& target, float speed);

    Engine* engine_;
    Human_Player_Settings settings_;
    float ability_ = 0.0f;  // the skill, as it shows in play
    Random random_;

    // What it has seen, oldest overwritten first; fixed room so a match allocates nothing.
    static constexpr int memory = 256;
    std::array<Sight, memory> sights_{};
    int newest_ = -1;
    int count_ = 0;
    double last_look_ = -1.0;
    const void* scene_ = nullptr;

    // What it has learnt of bounces: the share of the fall speed that comes back up, and of the
    // speed over the court that the bounce keeps.
    float bounce_up_ = 0.75f;
    float bounce_keep_ = 0.8f;
    double last_bounce_seen_ = -1.0;

    // The finger.
    bool down_ = false;
    Vec2 finger_{0.0f};
    Vec2 finger_velocity_{0.0f};
    Vec2 tremor_{0.0f};

    // The shot in hand.
    Plan plan_ = Plan::Ready;
    float aim_error_ = 0.0f;  // metres off the ball it will be, this shot
    float depth_error_ = 0.0f;
    bool flick_ = false;       // it means to flick this shot
    float flick_side_ = 1.0f;  // +1 toward +x on screen
    float flick_lead_ = 0.1f;  // seconds before the meeting it starts the flick
    bool swiping_ = false;
    float swipe_left_ = 0.0f;     // seconds of swipe still to go
    double serve_moment_ = -1.0;  // when it means to sweep into its serve
    float serve_side_ = 1.0f;
    double idle_since_ = 0.0;
    bool was_coming_ = false;
};

}  // namespace deuce
