/*
 * Throws bursts of particles and works out where they are on demand. A burst writes launch records
 * into a buffer bounded by max_particles; state_at() turns one record and a time into position,
 * colour and size by formula, so nothing is stepped and dead records stay until overwritten.
 * Launch velocity, start colour and lifetime are fixed in the record, while gravity, drag, sizes
 * and end colour are read at each query, so changing them also alters particles in flight.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/class_info.h"
#include "platform/engine.h"

namespace deuce {

void Particle_System::describe(Describer<Particle_System>& d) {
    d.field("max_particles", &Particle_System::max_particles);
    d.field("lifetime", &Particle_System::lifetime);
    d.field("lifetime_spread", &Particle_System::lifetime_spread);
    d.field("speed", &Particle_System::speed);
    d.field("speed_spread", &Particle_System::speed_spread);
    d.field("gravity", &Particle_System::gravity);
    d.field("drag", &Particle_System::drag);
    d.field("size_start", &Particle_System::size_start);
    d.field("size_end", &Particle_System::size_end);
    d.field("color_start", &Particle_System::color_start);
    d.field("color_end", &Particle_System::color_end);
    d.field("additive", &Particle_System::additive);
    d.field("seed", &Particle_System::seed);
}

Particle_System::Particle_System() = default;

void Particle_System::on_create() { particles_.reserve(static_cast<std::size_t>(std::max(1, max_particles))); }

float Particle_System::random01() {
    // Own small generator: effects must not shift the game's random sequence.
    if (random_state_ == 0) random_state_ = static_cast<std::uint32_t>(seed) * 2654435761u + 1u;
    // A xorshift step maps zero to zero and nothing else to zero, which lets a zero state stand
    // for "not seeded yet". A later change of seed has no effect once the state is set.
    random_state_ ^= random_state_ << 13;
    random_state_ ^= random_state_ >> 17;
    random_state_ ^= random_state_ << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
    return static_cast<float>(random_state_ >> 8) / 16777216.0f;
}

void Particle_System::burst(int count, const Vec3& position) { burst(count, position, color_start); }

void Particle_System::burst(int count, const Vec3& position, const Color& start_color) {
    const std::size_t capacity = static_cast<std::size_t>(std::max(1, max_particles));
    const double now = engine().clock().time();
    for (int i = 0; i < count; ++i) {
        // Uniform on the sphere.
        const float z = random01() * 2.0f - 1.0f;
        const float a = random01() * 6.2831853f;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const Vec3 dir(r * std::cos(a), z, r * std::sin(a));
        // Speed 7 with spread 2 gives 5 to 9; the floor keeps a wide spread from turning the
        // direction round.
        const float v = std::max(0.0f, speed + (random01() * 2.0f - 1.0f) * speed_spread);
        // The floor keeps the lifetime above zero, since state_at() divides by it.
        const float life = std::max(0.05f, lifetime + (random01() * 2.0f - 1.0f) * lifetime_spread);
        const Particle p{position, dir * v, start_color, now, life};
        if (particles_.size() < capacity) {
            particles_.push_back(p);
        } else {
            // Full: the oldest slot goes.
            particles_[next_ % particles_.size()] = p;
            // Slots were filled in order, so walking round them replaces the earliest launches
            // first: after 512 particles the next goes to slot 0, then 1.
            next_ = (next_ + 1) % particles_.size();
        }
    }
}

bool Particle_System::state_at(const Particle& p, double now, Vec3& position, Color& color, float& size) const {
    const float age = static_cast<float>(now - p.born);
    if (age < 0.0f || age >= p.lifetime) return false;
    const Vec3 g(0.0f, -9.81f * gravity, 0.0f);
    // Linear drag k: v(t) = g/k + (v0 - g/k) e^(-kt), integrated; plain ballistics when k is 0.
    if (drag > 1e-4f) {
        // With drag 1.2 and gravity 0.35 the fall settles toward 3.43 / 1.2, about 2.9 metres a
        // second. The branch needs k well above zero because it divides by it.
        const float k = drag;
        const float decay = (1.0f - std::exp(-k * age)) / k;
        position = p.origin + (p.velocity - g / k) * decay + g * (age / k);
    } else {
        position = p.origin + p.velocity * age + 0.5f * g * age * age;
    }
    // Runs from 0 to just under 1; halfway, a size going from 0.25 to 0.05 is 0.15.
    const float t = age / p.lifetime;
    color = p.color + (color_end - p.color) * t;
    size = size_start + (size_end - size_start) * t;
    return true;
}

int Particle_System::alive_count(double now) const {
    int n = 0;
    Vec3 pos;
    Color c;
    float s = 0.0f;
    for (const Particle& p : particles_)
        if (state_at(p, now, pos, c, s)) ++n;
    return n;
}

}  // namespace deuce
