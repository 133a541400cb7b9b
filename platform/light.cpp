#include "platform/light.h"

#include "platform/class_info.h"
#include "platform/object.h"

namespace deuce {

void Light::describe(Describer<Light>& d) {
    d.field("kind", &Light::kind);
    d.field("color", &Light::color);
    d.field("intensity", &Light::intensity);
    d.field("shadows", &Light::shadows);
    d.field("shadow_strength", &Light::shadow_strength);
    d.field("shadow_distance", &Light::shadow_distance);
    d.field("shadow_resolution", &Light::shadow_resolution);
}

Vec3 Light::direction() const { return glm::normalize(object().forward()); }

}  // namespace deuce
