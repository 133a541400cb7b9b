#pragma once
// The look of a whole scene, on one object of it: the sky, the ambient light and fog.
// Scene fields: sky_material (a shared material's name), sky_lowest, ambient, fog, fog_color,
// fog_start, fog_end. Without a sky material the cameras clear to their background colour.
// sky_lowest: how far below the horizon, in degrees, the sky can be seen between the scene's own
// surfaces (90: anywhere). The dome is drawn only down to there; a software rasteriser pays for
// every pixel the dome covers, hidden or not, so a scene closed in by its ground and walls sets
// it low. Below it the camera's background shows where nothing else is drawn.
#include "platform/component.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class Scene;
struct Material;

class Render_Settings : public Component {
public:
    static void describe(Describer<Render_Settings>& d);

    Material* sky = nullptr;
    float sky_lowest = 90.0f;
    Color ambient{0.4f, 0.4f, 0.45f, 1.0f};
    bool fog = false;
    Color fog_color{0.7f, 0.75f, 0.8f, 1.0f};
    float fog_start = 60.0f;  // metres from the camera
    float fog_end = 300.0f;

    void set_sky(Material* material) { sky = material; }
};

// The first live Render_Settings of the scene, or null.
Render_Settings* find_render_settings(const Scene& scene);

}  // namespace deuce
