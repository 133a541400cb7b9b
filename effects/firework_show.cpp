/*
 * Counts down frame by frame to the next burst, fires it at a random point of the box and draws a
 * new wait. The particle system is looked up once in awake, where the generator is also seeded, so
 * both are in place before update uses them. The place, the colour and the wait all come from that
 * one generator.
 */
#include "effects/firework_show.h"

#include <cstdint>
#include <string>

#include "platform/class_info.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/particles.h"

namespace deuce {

void Firework_Show::describe(Describer<Firework_Show>& d) {
    d.field("Area_Center", &Firework_Show::Area_Center);
    d.field("Area_Size", &Firework_Show::Area_Size);
    d.field("Min_Interval", &Firework_Show::Min_Interval);
    d.field("Max_Interval", &Firework_Show::Max_Interval);
    d.field("Burst_Size", &Firework_Show::Burst_Size);
    d.custom("Colors", "colour list", [](Firework_Show& f, std::string_view text, Load_Context&, std::string& error) {
        // Emptied first, so the parsed text replaces the list instead of adding to it. On a bad
        // item the colours before it stay in the list and the error names the item.
        f.Colors.clear();
        for (std::string_view item : split_list(text)) {
            Color c{1.0f};
            if (!parse_color(item, c)) {
                error = "'" + std::string(item) + "' is not a colour";
                return false;
            }
            f.Colors.push_back(c);
        }
        return true;
    });
    d.field("Seed", &Firework_Show::Seed);
}

void Firework_Show::awake() {
    particles_ = object().get<Particle_System>();
    if (!particles_)
        log_error("effects", "Firework_Show on '%s' has no Particle_System beside it", object().path().c_str());
    random_.reseed(static_cast<std::uint64_t>(Seed));
}

// With nothing left to wait, the first update after each enabling fires at once.
void Firework_Show::on_enable() { until_next_ = 0.0f; }

void Firework_Show::update() {
    until_next_ -= delta_time();
    if (until_next_ > 0.0f) return;
    launch();
    // The wait starts afresh from this frame, so a long frame yields one burst and no backlog.
    until_next_ = random_.range(Min_Interval, Max_Interval);
}

void Firework_Show::launch() {
    if (!particles_) return;
    // Offsets run to either side of the centre: a size of 10, 4, 6 gives up to 5, 2 and 3 metres
    // each way.
    const Vec3 half = Area_Size * 0.5f;
    const Vec3 offset(random_.range(-half.x, half.x), random_.range(-half.y, half.y), random_.range(-half.z, half.z));
    const Vec3 at = object().position() + Area_Center + offset;
    if (Colors.empty()) {
        particles_->burst(Burst_Size, at);
        return;
    }
    const Color& c = Colors[static_cast<std::size_t>(random_.range_int(0, static_cast<int>(Colors.size())))];
    particles_->burst(Burst_Size, at, c);
}

}  // namespace deuce
