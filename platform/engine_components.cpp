/*
 * Registers the engine's own component classes: Camera directly, the rest through one register
 * function per group.
 */
#include "platform/camera.h"
#include "platform/registry.h"

namespace deuce {

void register_engine_components(Registry& registry) {
    registry.add<Camera>("Camera");
    register_physics_components(registry);
    register_audio_components(registry);
    register_ui_components(registry);
    register_render_components(registry);
}

}  // namespace deuce
