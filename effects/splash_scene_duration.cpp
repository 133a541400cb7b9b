#include "effects/splash_scene_duration.h"

#include "platform/class_info.h"
#include "platform/engine.h"

namespace deuce {

void Splash_Scene_Duration::describe(Describer<Splash_Scene_Duration>& d) {
    d.field("Duration", &Splash_Scene_Duration::Duration);
    d.op("Load_Now", &Splash_Scene_Duration::Load_Now);
}

// The text matches the op name in describe; renaming one means renaming the other.
void Splash_Scene_Duration::start() { invoke("Load_Now", Duration); }

// The main menu comes right after the splash in assets/scenes/build.txt.
void Splash_Scene_Duration::Load_Now() { engine().load_scene(engine().scene_index() + 1); }

}  // namespace deuce
