/*
 * Ties each effect class to the string that scene files use for it, so that a loader holding the
 * registry can create behaviours by name.
 */
#include "effects/components.h"

#include "effects/banner_scroll.h"
#include "effects/blink_image.h"
#include "effects/blink_text.h"
#include "effects/firework_show.h"
#include "effects/frame_rate.h"
#include "effects/ground_shadow.h"
#include "effects/instantiate_from_resources.h"
#include "effects/min_screen_size.h"
#include "effects/never_sleep.h"
#include "effects/rotate_object.h"
#include "effects/splash_scene_duration.h"
#include "platform/registry.h"

namespace deuce {

// Call it before loading a scene that uses these names. Each string is a key in scene data, so
// changing one means changing those scenes too; a new behaviour needs its include above and an add
// line here.
void register_effects_components(Registry& registry) {
    // Pulses and motion
    registry.add<Blink_Image>("Blink_Image");
    registry.add<Blink_Text>("Blink_Text");
    registry.add<Banner_Scroll>("Banner_Scroll");
    registry.add<Rotate_Object>("Rotate_Object");
    registry.add<Firework_Show>("Firework_Show");
    registry.add<Ground_Shadow>("Ground_Shadow");
    registry.add<Min_Screen_Size>("Min_Screen_Size");
    // Scene start-up
    registry.add<FrameRate>("FrameRate");
    registry.add<Never_Sleep>("Never_Sleep");
    registry.add<Instantiate_From_Resources>("Instantiate_From_Resources");
    registry.add<Splash_Scene_Duration>("Splash_Scene_Duration");
}

}  // namespace deuce
