#pragma once
// Fireworks: while its object is active, bursts of the Particle_System beside it go off at random
// spots of a box over the court, each in one of the authored colours, at random intervals. It has
// its own random generator, so switching the show on does not shift the game's draws.
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/random.h"

namespace deuce {

template <class T>
class Describer;
class Particle_System;

class Firework_Show : public Behaviour {
public:
    static void describe(Describer<Firework_Show>& d);

    Vec3 Area_Center{0.0f};             // the box's centre, from the object's position (metres)
    Vec3 Area_Size{10.0f, 4.0f, 6.0f};  // metres
    float Min_Interval = 0.25f;         // seconds between bursts
    float Max_Interval = 0.7f;
    int Burst_Size = 90;        // particles a burst
    std::vector<Color> Colors;  // one is drawn for each burst; empty uses the system's own
    int Seed = 7;

protected:
    void awake() override;
    void on_enable() override;
    void update() override;

private:
    void launch();

    Particle_System* particles_ = nullptr;
    Random random_;
    float until_next_ = 0.0f;  // seconds
};

}  // namespace deuce
