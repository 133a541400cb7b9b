#pragma once
// A light. Only directional lights are drawn (the first live one of a scene): it shines along its
// object's +z with colour x intensity and, with shadows on, casts real shadows within
// shadow_distance metres of the camera. A lit surface shows
//   albedo x (ambient + colour x intensity x facing x lit)
// with facing the cosine of the angle between its normal and the light (0 when turned away) and
// lit 1 in the open, 1 - shadow_strength in shadow. The ambient colour is the scene's
// (Render_Settings).
#include "platform/component.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;

enum class Light_Kind { Directional = 0 };

class Light : public Component {
public:
    static void describe(Describer<Light>& d);

    Light_Kind kind = Light_Kind::Directional;
    Color color{1.0f};
    float intensity = 1.0f;
    bool shadows = true;
    float shadow_strength = 0.8f;   // 0: no darkening, 1: only ambient light in the shadow
    float shadow_distance = 40.0f;  // metres in front of the camera that shadows cover
    // Texels along each side of the shadow map (256 to 4096): sharper shadows for more work;
    // software renderers pay for every texel each frame.
    int shadow_resolution = 2048;

    // Direction the light travels in (world, unit length).
    Vec3 direction() const;
};

}  // namespace deuce
