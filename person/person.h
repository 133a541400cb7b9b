#pragma once
// A person holding the phone, as a built-in player. It knows only what it sees (`Sighting`: the
// ball, its shadow and the rackets where they are drawn, in pixels) and what anyone who plays tennis
// knows (the court's lines, that a ball falls and bounces). It reads depth from where the shadow
// sits on the court, sees a small far ball less exactly than a near one, acts on what it saw a
// reaction time ago, and moves a finger at a hand's speed, with tremor and an aim that is a little
// off each shot and more off when it is in a hurry. What its finger does comes back as `Touch`.
//
// What the game does with the finger it learns by watching: where the racket goes for a finger
// here or there, how fast it follows, how far back and forward it reaches, how the ball bounces.
//
// Skill, 0 (a first-timer) to 1 (a practised player), sets how quickly and exactly the finger
// moves, how well it picks the moment and height to meet the ball, how often it flicks and how
// well it times its serve.
#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "person/chance.h"
#include "person/court_view.h"
#include "person/sighting.h"

namespace deuce {

struct Person_Settings {
    float skill = 0.5f;
    float reaction_ms = 250.0f;  // how old what it acts on is
    std::uint64_t seed = 1;
};

class Person {
public:
    explicit Person(const Person_Settings& settings);

    // One frame: what the screen shows now; returns what the finger does in it.
    Touch step(const Sighting& sighting);
    // Takes the finger off the screen if it is on it.
    Touch lift();
    // A new court (a new match scene): what it saw belongs to another.
    void forget();

private:
    // One look at the screen, turned into court positions the way a person reads them.
    struct Percept {
        double time = 0.0;
        bool ball = false;
        glm::vec3 ball_at{0.0f};
        bool own = false;
        glm::vec2 own_at{0.0f};  // the racket over the court (x, z)
        glm::vec2 opponent{0.0f};
        glm::vec2 head_pixels{0.0f};
    };
    struct Flight {
        bool known = false;
        double time = 0.0;
        glm::vec3 at{0.0f};
        glm::vec3 velocity{0.0f};
    };
    struct Plan_Meeting {
        bool found = false;
        float x = 0.0f;
        float z = 0.0f;
        float height = 0.0f;
        double time = 0.0;
    };
    enum class Plan : std::uint8_t { Ready, Serve, Return };
    // A sight error that wanders rather than jumps from frame to frame, as an eye's does.
    struct Blur {
        glm::vec2 error{0.0f};
        glm::vec2 seen(glm::vec2 at, float size, float dt, Chance& chance, float steadiness);
    };

    void perceive(const Sighting& s);
    const Percept* seen_at(double time) const;
    Flight estimate(double until) const;
    void learn_bounces(double now);
    void learn_racket(const Sighting& s);
    Plan_Meeting meet(const Flight& flight, glm::vec2 own, double now) const;
    glm::vec2 finger_for(float x, float z) const;
    // The finger for the head at (x, z), kept as the place the hand means the head to go.
    glm::vec2 aim_at(float x, float z);
    void learn_offset(glm::vec2 at, glm::vec2 change);
    void new_shot();
    Touch move_finger(glm::vec2 target, float speed);

    Person_Settings settings_;
    float ability_ = 0.0f;
    Chance chance_;
    Court_View view_;
    glm::vec2 screen_{0.0f};
    double now_ = 0.0;
    float dt_ = 1.0f / 60.0f;

    static constexpr int memory = 256;
    std::array<Percept, memory> percepts_{};
    int newest_ = -1;
    int count_ = 0;
    Blur ball_blur_, shadow_blur_, head_blur_, own_blur_, opponent_blur_;

    // Learnt by watching.
    float bounce_up_ = 0.7f;
    float bounce_keep_ = 0.75f;
    double last_bounce_seen_ = -1.0;
    float head_height_ = 1.0f;  // the racket head over the court, metres
    int head_samples_ = 0;
    float racket_speed_ = 3.0f;                   // how fast the racket follows the finger, m/s
    float reach_near_ = 0.0f, reach_far_ = 0.0f;  // the depths the racket has been at
    bool reach_known_ = false;
    double court_since_ = 0.0;
    // Where the finger goes for the head to show at a place on the screen: a coarse grid of
    // offsets, finger minus head, learnt while both stand still.
    static constexpr int grid = 4;
    std::array<glm::vec2, grid * grid> offsets_{};
    glm::vec2 still_finger_{0.0f};
    double finger_still_since_ = 0.0;
    // The finger drives the racket only in the picture of play: after a cut to another view (the
    // replay's camera) nothing of this drag says how the racket follows it.
    glm::vec3 last_eye_{0.0f};
    bool drag_in_view_ = false;
    // Where the hand means the head to show, and since when the finger has held its place for it.
    glm::vec2 aimed_{0.0f};
    glm::vec2 aimed_finger_{0.0f};
    bool aiming_ = false;
    double settled_since_ = 0.0;

    // The finger.
    bool down_ = false;
    glm::vec2 finger_{0.0f};
    glm::vec2 finger_velocity_{0.0f};
    glm::vec2 tremor_{0.0f};

    // The shot in hand.
    Plan plan_ = Plan::Ready;
    float aim_error_ = 0.0f;
    float depth_error_ = 0.0f;
    float pressure_ = -1.0f;  // how hurried this shot is, 0 to 1.5; below 0 not known yet
    bool flick_ = false;
    bool gentle_ = false;       // a light flick meant
    float flick_speed_ = 1.0f;  // screen heights a second
    float flick_side_ = 1.0f;
    bool side_chosen_ = false;
    float flick_lead_ = 0.1f;
    bool swiping_ = false;
    float swipe_left_ = 0.0f;
    double serve_moment_ = -1.0;
    float serve_side_ = 1.0f;
    double idle_since_ = 0.0;
    bool was_coming_ = false;
};

}  // namespace deuce
