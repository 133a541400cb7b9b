#include "match/winning_celebration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/main_camera.h"
#include "game/player_settings.h"
#include "match/destroy_fire_sounds.h"
#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/random.h"

namespace deuce {

namespace {

void template_field(Describer<Winning_Celebration>& d, const char* name,
                    const Object_Template* Winning_Celebration::*m) {
    d.custom(name, "object template",
             [m](Winning_Celebration& c, std::string_view text, Load_Context& ctx, std::string& error) {
                 c.*m = ctx.engine().load_template(text, error);
                 return c.*m != nullptr;
             });
}

// Kept room for the pool, so a pool that must grow mid-celebration rarely reallocates.
constexpr std::size_t pool_capacity = 16;
// Slack on a pop's lifetime: it starts the frame after it is shown, and is hidden in a later frame.
constexpr float lifetime_slack = 0.1f;

}  // namespace

void Winning_Celebration::describe(Describer<Winning_Celebration>& d) {
    d.field("Firecrackers", &Winning_Celebration::Firecrackers);
    template_field(d, "Firecracker_Sound_1", &Winning_Celebration::Firecracker_Sound_1);
    template_field(d, "Firecracker_Sound_2", &Winning_Celebration::Firecracker_Sound_2);
    template_field(d, "Firecracker_Sound_3", &Winning_Celebration::Firecracker_Sound_3);
    d.field("Min_Delay", &Winning_Celebration::Min_Delay);
    d.field("Max_Delay", &Winning_Celebration::Max_Delay);
    d.op("Start_Celebration", &Winning_Celebration::Start_Celebration);
    d.op("Start_Random_Sounds", &Winning_Celebration::Start_Random_Sounds);
    d.op("Play_Fire_1", &Winning_Celebration::Play_Fire_1);
    d.op("Play_Fire_2", &Winning_Celebration::Play_Fire_2);
    d.op("Play_Fire_3", &Winning_Celebration::Play_Fire_3);
}

void Winning_Celebration::start() {
    if (Firecrackers) Firecrackers->set_active(false);
    // As many objects of each sound as can sound at once with the shortest pause between its pops.
    const float gap = std::min(Min_Delay, Max_Delay);
    const float at_once = gap > 0.0f ? std::floor((Destroy_Fire_Sounds::lifetime + lifetime_slack) / gap) + 1.0f
                                     : static_cast<float>(pool_capacity);
    const int count = static_cast<int>(std::clamp(at_once, 1.0f, static_cast<float>(pool_capacity)));
    const Vec3 position = object().position();
    for (int sound = 0; sound < static_cast<int>(sounds_.size()); ++sound) {
        sounds_[static_cast<std::size_t>(sound)].reserve(pool_capacity);
        if (!sound_template(sound)) continue;
        for (int i = 0; i < count; ++i) add_sound(sound, position);
    }
}

void Winning_Celebration::Start_Celebration() {
    if (calls) calls->on_call({"Start_Celebration", clock().time()});
    celebrating_ = true;
    show_fireworks();
    invoke("Start_Random_Sounds", 1.5f);
}

void Winning_Celebration::update() {
    if (celebrating_) show_fireworks();
}

// With the player's reduced motion on the bursts stay hidden (the firecrackers still sound); a change
// on the settings screen shows at once.
void Winning_Celebration::show_fireworks() {
    if (!Firecrackers) return;
    const bool wanted = !setting_on(engine().prefs(), Setting::Reduced_Motion, logged_motion_);
    if (Firecrackers->active_self() != wanted) Firecrackers->set_active(wanted);
}

float Winning_Celebration::next_delay() { return engine().random().range(Min_Delay, Max_Delay); }

void Winning_Celebration::Start_Random_Sounds() {
    invoke("Play_Fire_1", next_delay());
    invoke("Play_Fire_2", next_delay());
    invoke("Play_Fire_3", next_delay());
}

const Object_Template* Winning_Celebration::sound_template(int sound) const {
    switch (sound) {
        case 0:
            return Firecracker_Sound_1;
        case 1:
            return Firecracker_Sound_2;
        case 2:
            return Firecracker_Sound_3;
    }
    return nullptr;
}

Object* Winning_Celebration::add_sound(int sound, const Vec3& position) {
    const Object_Template* t = sound_template(sound);
    Object* o = t ? scene().instantiate_inactive(*t, position) : nullptr;
    if (!o) return nullptr;
    if (Destroy_Fire_Sounds* lifetime = o->get<Destroy_Fire_Sounds>()) lifetime->reused = true;
    sounds_[static_cast<std::size_t>(sound)].push_back(o->handle());
    return o;
}

Object* Winning_Celebration::free_sound(int sound, const Vec3& position) {
    for (const Handle<Object> h : sounds_[static_cast<std::size_t>(sound)]) {
        Object* o = scene().resolve_object(h);
        if (o && !o->active_self() && !o->pending_destroy()) return o;
    }
    // Only when the delays were shortened below what the pool was made for.
    return add_sound(sound, position);
}

void Winning_Celebration::pop(int sound, const char* operation) {
    // A missing template stays quiet; the loop goes on so the rhythm of the others is unchanged.
    if (sound_template(sound)) {
        const Object* camera = main_camera(scene());
        const Vec3 position = camera ? camera->position() : object().position();
        if (Object* o = free_sound(sound, position)) {
            o->set_position(position);
            o->set_active(true);  // its source plays as it is shown
        }
    }
    invoke(operation, next_delay());
}

void Winning_Celebration::Play_Fire_1() { pop(0, "Play_Fire_1"); }
void Winning_Celebration::Play_Fire_2() { pop(1, "Play_Fire_2"); }
void Winning_Celebration::Play_Fire_3() { pop(2, "Play_Fire_3"); }

}  // namespace deuce
