#pragma once
// Cameras: perspective for the court, orthographic for the interface.
// A camera looks along its object's +z with its +y up; the world is left-handed (+x to the right).
// Screen positions are pixels with the origin at the bottom-left corner, y up.
#include "platform/component.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera : public Component {
public:
    static void describe(Describer<Camera>& d);

    bool orthographic = false;
    float field_of_view = 60.0f;  // vertical, degrees (perspective)
    // Degrees; 0 = none. On screens narrow enough that field_of_view would show less than this
    // across, the vertical angle widens to keep it (a phone held upright still sees the court's width).
    float min_horizontal_fov = 0.0f;
    // Screens taller than wide: the camera moves by tall_offset (metres along its own axes) and looks
    // tall_pitch degrees further down, with tall_min_horizontal_fov across in place of
    // min_horizontal_fov (0 keeps it); whole at tall_aspect (width / height) and taller, blended
    // from nothing at a square screen. So a phone held upright sees the court from higher up and
    // narrower, filling its width, instead of the landscape view shrunk to fit.
    Vec3 tall_offset{0.0f};
    float tall_pitch = 0.0f;
    float tall_min_horizontal_fov = 0.0f;
    float tall_aspect = 0.46f;
    float orthographic_size = 5.0f;  // half the view height in world units (orthographic)
    // Orthographic: orthographic_size is half the shorter side instead, so a screen turned upright
    // keeps its units per pixel (the same gesture measures the same either way).
    bool size_on_shorter_side = false;
    float near_plane = 0.1f;
    float far_plane = 500.0f;
    Color background{0.45f, 0.62f, 0.85f, 1.0f};
    int depth = 0;  // cameras draw in increasing depth

    // How much of the tall pose a screen of this shape takes (0 to 1).
    float tall_share(float aspect) const;
    // The pose drawn from on the engine's screen: the object's, moved for a tall screen.
    Vec3 eye() const;
    Quat view_rotation() const;
    Vec3 view_forward() const;
    // GL-style matrices; the view for the engine's screen, the projection for a screen of this size.
    Mat4 view_matrix() const;
    Mat4 projection_matrix(const Vec2& screen_size) const;
    // The vertical angle in degrees actually used at this width / height.
    float vertical_fov(float aspect) const;
    // The ray from the camera through a screen point (pixels, origin bottom-left).
    Ray screen_ray(const Vec2& screen_point, const Vec2& screen_size) const;
    // The world point under a screen point at a distance `depth` in front of the camera along its
    // axis (0 = on the near side of the camera itself; for an orthographic camera it varies with the
    // pointer, for a perspective one a depth of 0 gives the camera's position).
    Vec3 screen_to_world(const Vec2& screen_point, float depth, const Vec2& screen_size) const;
    // Pixels of a world point; z is the distance in front of the camera.
    Vec3 world_to_screen(const Vec3& world, const Vec2& screen_size) const;
};

}  // namespace deuce
