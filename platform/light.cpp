/*
 * Publishes a light's settings by name, binding most straight to members but checking the kind
 * first, and derives the light's direction from its object.
 */
#include "platform/light.h"

#include "platform/class_info.h"
#include "platform/object.h"

namespace deuce {

void Light::describe(Describer<Light>& d) {
    d.custom("kind", "light kind (0: directional)",
             [](Light& l, std::string_view text, Load_Context&, std::string& error) {
                 int k = -1;
                 // Text that is no integer and any kind but 0 are refused alike: "1" parses to k =
                 // 1, fails the comparison and leaves l.kind as it was.
                 if (!parse_int(text, k) || k != static_cast<int>(Light_Kind::Directional)) {
                     error = "only directional lights (kind 0) are drawn";
                     return false;
                 }
                 l.kind = Light_Kind::Directional;
                 return true;
             });
    d.field("color", &Light::color);
    d.field("intensity", &Light::intensity);
    d.field("shadows", &Light::shadows);
    d.field("shadow_strength", &Light::shadow_strength);
    d.field("shadow_distance", &Light::shadow_distance);
    d.field("shadow_resolution", &Light::shadow_resolution);
}

Vec3 Light::direction() const { return glm::normalize(object().forward()); }

}  // namespace deuce
