/*
 * Compares the size the object would have on screen at its full scale with the minimum, and
 * enlarges it by the shortfall. update() scales from the value awake() stored, not from the
 * current scale, which it has itself changed; otherwise the growth would compound from frame to
 * frame.
 */
#include "effects/min_screen_size.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"

namespace deuce {

void Min_Screen_Size::describe(Describer<Min_Screen_Size>& d) {
    d.field("Camera_Object", &Min_Screen_Size::Camera_Object);
    d.field("Min_Pixels", &Min_Screen_Size::Min_Pixels);
}

void Min_Screen_Size::awake() { full_scale_ = object().local_scale(); }

void Min_Screen_Size::update() {
    const Camera* camera = Camera_Object ? Camera_Object->get<Camera>() : nullptr;
    const Vec2 screen = engine().screen_size();
    float grow = 1.0f;
    if (camera && !camera->orthographic && screen.x > 0.0f && screen.y > 0.0f) {
        const float distance = glm::dot(object().position() - camera->eye(), camera->view_forward());
        const float half_angle = glm::radians(camera->vertical_fov(screen.x / screen.y)) * 0.5f;
        if (distance > 0.0f && half_angle > 0.0f) {
            // With a screen 800 pixels high, a half-angle tangent of 0.5, a distance of 20 and a
            // pixel ratio of 2 this gives 20; an object 0.1 across then covers 2 pixels and
            // doubles for a minimum of 4.
            const float pixels_a_metre = screen.y * 0.5f / std::tan(half_angle) / distance / engine().pixel_ratio();
            const float across = full_scale_.x * pixels_a_metre;
            if (across > 0.0f && across < Min_Pixels) grow = Min_Pixels / across;
        }
    }
    const Vec3 wanted = full_scale_ * grow;
    if (wanted != object().local_scale()) object().set_local_scale(wanted);
}

}  // namespace deuce
