/*
 * Registers the rendering components under the names that Registry::find matches; add runs each
 * class's own describe at that moment.
 */
#include "platform/light.h"
#include "platform/mesh_renderer.h"
#include "platform/particles.h"
#include "platform/registry.h"
#include "platform/render_settings.h"
#include "platform/trail.h"

namespace deuce {

void register_render_components(Registry& registry) {
    registry.add<Mesh_Renderer>("Mesh_Renderer");
    registry.add<Light>("Light");
    registry.add<Render_Settings>("Render_Settings");
    registry.add<Trail>("Trail");
    registry.add<Particle_System>("Particle_System");
}

}  // namespace deuce
