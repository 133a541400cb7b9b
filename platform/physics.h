#pragma once
// Rigid-body physics with a fixed step of 0.02 s of game time (gravity -9.81 m/s^2 on y).
// Bodies, colliders and trigger volumes are components; this is the world they live in.
namespace deuce {

class Physics {
public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    static constexpr float fixed_step = 0.02f;
    // One fixed step: moves bodies and delivers trigger and collision callbacks.
    void step(float seconds);

private:
    struct World;
    World* world_ = nullptr;
};

}  // namespace deuce
