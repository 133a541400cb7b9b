#pragma once
// Where a racket that stands at one height and moves over the court can meet a ball in flight: the
// one search both built-in players make, each with its own idea of the flight and of a good meeting.
// It steps the flight ahead (gravity, air drag, bounces as the flight rules say) and offers every
// point where the ball comes through the front of the racket's reach to the caller's cost; the
// cheapest is the meeting.
#include <algorithm>
#include <glm/vec3.hpp>

namespace deuce {

struct Flight_Rules {
    float gravity = 9.81f;
    float drag = 0.0f;         // of the speed, per second
    float radius = 0.0335f;    // of the ball: a bounce happens when its centre is this low
    float bounce_up = 0.75f;   // share of the fall speed a bounce sends back up
    float push = 0.0f;         // upward speed a bounce adds besides
    float bounce_keep = 0.8f;  // share of the speed over the court a bounce keeps
};

// The depths the racket can stand at (its z), and how far in front of the racket the ball is met.
struct Reach {
    float near_z = 0.0f;
    float far_z = 0.0f;
    float front = 0.0f;
};

// One point of the flight where the racket could meet it.
struct Meeting {
    bool found = false;
    float time = 0.0f;     // seconds from the flight's start
    glm::vec3 ball{0.0f};  // where the ball is then
    float racket_z = 0.0f;
    int bounces = 0;  // before the meeting, on the racket's side of the net
};

// `cost(const Meeting&)` returns a number, the lower the better, or a negative one to refuse the
// meeting. The flight is followed for at most `horizon` seconds and stops once the ball goes away
// over the net (positive z and speed).
template <class Cost>
Meeting intercept(glm::vec3 at, glm::vec3 velocity, const Flight_Rules& rules, const Reach& reach, float step,
                  float horizon, Cost&& cost) {
    Meeting best;
    float best_cost = 1e30f;
    Meeting m;
    for (float t = 0.0f; t < horizon; t += step) {
        velocity.y -= rules.gravity * step;
        velocity /= 1.0f + rules.drag * step;
        at += velocity * step;
        if (at.y < rules.radius && velocity.y < 0.0f) {
            at.y = rules.radius;
            velocity.y = -velocity.y * rules.bounce_up + rules.push;
            velocity.x *= rules.bounce_keep;
            velocity.z *= rules.bounce_keep;
            if (at.z < 0.0f) ++m.bounces;
            if (velocity.y < 0.3f) break;  // rolling: nothing more to play
        }
        if (velocity.z > 0.5f && at.z > 0.0f) break;
        if (at.z > 0.0f) continue;
        const float rz = at.z - reach.front;
        if (rz < reach.near_z || rz > reach.far_z) continue;
        m.found = true;
        m.time = t + step;
        m.ball = at;
        m.racket_z = rz;
        const float c = cost(static_cast<const Meeting&>(m));
        if (c >= 0.0f && c < best_cost) {
            best_cost = c;
            best = m;
        }
    }
    return best;
}

}  // namespace deuce
