#pragma once
// Bursts of glowing points, enough for fireworks: burst(count, position) throws `count` particles
// out of a world position in random directions. Each flies under gravity with drag, changes from
// color_start to color_end and from size_start to size_end over its life, and is drawn facing the
// camera (added to the light behind it when additive). Motion is worked out from the launch state
// and the game clock, so it stands still while the game is paused and needs no per-frame update.
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;

class Particle_System : public Component {
public:
    static void describe(Describer<Particle_System>& d);
    Particle_System();

    int max_particles = 512;       // the oldest are replaced when a burst needs more
    float lifetime = 1.6f;         // seconds
    float lifetime_spread = 0.4f;  // +- seconds
    float speed = 7.0f;            // metres a second at launch
    float speed_spread = 2.0f;     // +- metres a second
    float gravity = 0.35f;         // times the world's 9.81 m/s2
    float drag = 1.2f;             // per second
    float size_start = 0.25f;      // metres across
    float size_end = 0.05f;
    Color color_start{1.0f, 0.85f, 0.4f, 1.0f};
    Color color_end{1.0f, 0.2f, 0.1f, 0.0f};
    bool additive = true;
    int seed = 1;

    void burst(int count, const Vec3& position);
    // The same with the start colour replaced (each firework its own colour).
    void burst(int count, const Vec3& position, const Color& start_color);

    struct Particle {
        Vec3 origin;
        Vec3 velocity;
        Color color;
        double born;  // game seconds
        float lifetime;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // Where a particle is at game time `now`; false when it has died (or is not born yet).
    bool state_at(const Particle& p, double now, Vec3& position, Color& color, float& size) const;
    int alive_count(double now) const;

protected:
    void on_create() override;

private:
    float random01();
    std::vector<Particle> particles_;
    std::size_t next_ = 0;
    std::uint32_t random_state_ = 0;
};

}  // namespace deuce
