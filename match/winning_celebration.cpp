#include "match/winning_celebration.h"

#include <string>

#include "match/main_camera.h"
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
}

void Winning_Celebration::Start_Celebration() {
    if (calls) calls->add("Start_Celebration", clock().time());
    if (Firecrackers) Firecrackers->set_active(true);
    invoke("Start_Random_Sounds", 1.5f);
}

float Winning_Celebration::next_delay() { return engine().random().range(Min_Delay, Max_Delay); }

void Winning_Celebration::Start_Random_Sounds() {
    invoke("Play_Fire_1", next_delay());
    invoke("Play_Fire_2", next_delay());
    invoke("Play_Fire_3", next_delay());
}

void Winning_Celebration::pop(const Object_Template* sound, const char* operation) {
    // A missing template stays quiet; the loop goes on so the rhythm of the others is unchanged.
    if (sound) {
        const Object* camera = main_camera(scene());
        scene().instantiate(*sound, camera ? camera->position() : object().position());
    }
    invoke(operation, next_delay());
}

void Winning_Celebration::Play_Fire_1() { pop(Firecracker_Sound_1, "Play_Fire_1"); }
void Winning_Celebration::Play_Fire_2() { pop(Firecracker_Sound_2, "Play_Fire_2"); }
void Winning_Celebration::Play_Fire_3() { pop(Firecracker_Sound_3, "Play_Fire_3"); }

}  // namespace deuce
