/*
 * Turns the pointer into racket movement, and a sideways flick into the direction of the shot. In
 * update() the pointer is cast onto the input surface, the hit is kept in input_position_ and
 * limited to the court rectangle as target_position_, and the racket steps there at a bounded
 * speed. Beside that, a follower chases the touch point on the UI camera, and its lag becomes
 * Horizontal_Distance. Check_Force_Direction reads that measure, so it has to run before
 * Reset_Horizontal_Value zeroes it. finger_for runs the pointer mapping backwards, so the two
 * formulas must change together.
 */
#include "rally/input_script.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/object.h"

namespace deuce {

namespace {
// Flick measure bounds: beyond strong_flick a flick is strong, within dead_zone the shot goes straight.
constexpr float strong_flick = 4.0f;
constexpr float dead_zone = 0.1f;
const Vec3 home_euler{0.0f, -90.0f, 0.0f};
}  // namespace

void Input_Script::describe(Describer<Input_Script>& d) {
    d.field("Racket", &Input_Script::Racket);
    d.field("Move_Speed", &Input_Script::Move_Speed);
    d.field("Cam", &Input_Script::Cam);
    d.field("Limit_Up_Left", &Input_Script::Limit_Up_Left);
    d.field("Limit_Down_Right", &Input_Script::Limit_Down_Right);
    d.field("Center_Reference", &Input_Script::Center_Reference);
    d.field("Angle", &Input_Script::Angle);
    d.field("Speed_Rotation", &Input_Script::Speed_Rotation);
    d.field("UI_Cam", &Input_Script::UI_Cam);
    d.field("Direction_Transform", &Input_Script::Direction_Transform);
    d.field("Racket_Init_Pos", &Input_Script::Racket_Init_Pos);
    d.field("Left_Angle", &Input_Script::Left_Angle);
    d.field("Right_Angle", &Input_Script::Right_Angle);
    d.field("Left_Angle_Light", &Input_Script::Left_Angle_Light);
    d.field("Right_Angle_Light", &Input_Script::Right_Angle_Light);
    d.field("Swipe_Intensity", &Input_Script::Swipe_Intensity);
    d.field("Spread_Reach", &Input_Script::Spread_Reach);
    d.op("Reset_Racket", &Input_Script::Reset_Racket);
    d.op("Check_Force_Direction", &Input_Script::Check_Force_Direction);
    d.op("Reset_Horizontal_Value", &Input_Script::Reset_Horizontal_Value);
    d.op("Start_Horizontal_Value", &Input_Script::Start_Horizontal_Value);
}

Input_Script::Input_Script() = default;

void Input_Script::start() { Reset_Racket(); }

// Both stored positions go home with the racket; otherwise the next update() would pull it back
// toward the last finger point.
void Input_Script::Reset_Racket() {
    const Vec3 home = Racket_Init_Pos->position();
    Racket->set_position(home);
    target_position_ = home;
    input_position_ = home;
    Racket->set_euler(home_euler);
}

// A measure of 3 takes the yaw of the light right node, 5 that of the strong one. The two sides
// differ at the limit: exactly -4 is strong, exactly 4 is still light.
void Input_Script::Check_Force_Direction() {
    const float h = Horizontal_Distance;
    float yaw = 0.0f;
    if (h <= -strong_flick)
        yaw = Left_Angle->euler().y;
    else if (h < -dead_zone)
        yaw = Left_Angle_Light->euler().y;
    else if (h <= dead_zone)
        yaw = 0.0f;
    else if (h <= strong_flick)
        yaw = Right_Angle_Light->euler().y;
    else
        yaw = Right_Angle->euler().y;
    const Vec3 e = Direction_Transform->euler();
    Direction_Transform->set_euler(Vec3(e.x, yaw, e.z));
}

// With the flag down update() leaves the measure at 0, until Start_Horizontal_Value or a new press
// raises it.
void Input_Script::Reset_Horizontal_Value() {
    Horizontal_Distance = 0.0f;
    screen_follower_pos_ = screen_touch_pos_;
    IsHorizontal = false;
}

// The follower jumps to the touch point, so finger travel from before this call adds nothing to
// the new measure.
void Input_Script::Start_Horizontal_Value() {
    Horizontal_Distance = 0.0f;
    screen_follower_pos_ = screen_touch_pos_;
    IsHorizontal = true;
}

bool Input_Script::reach_on_screen(float height, float& near_y, float& far_y) const {
    const Vec2 screen = engine().screen_size();
    // Seen at the racket's own x, so that the spread and its inverse agree within a frame.
    const float x = Racket->position().x;
    const Vec3 near_edge(x, height, Limit_Down_Right->position().z);
    const Vec3 far_edge(x, height, Limit_Up_Left->position().z);
    near_y = Cam->world_to_screen(near_edge, screen).y;
    far_y = Cam->world_to_screen(far_edge, screen).y;
    // Callers divide by far_y and by far_y - near_y; this test keeps both above zero.
    return near_y > 0.0f && far_y > near_y;
}

// Inverse of the spread in update(). With the edges at 200 and 1000 pixels, a point drawn at 600
// needs the finger at 1000 * 400 / 800 = 500.
Vec2 Input_Script::finger_for(const Vec3& surface_point) const {
    const Vec2 drawn = Vec2(Cam->world_to_screen(surface_point, engine().screen_size()));
    float near_y = 0.0f;
    float far_y = 0.0f;
    if (!Spread_Reach || !reach_on_screen(surface_point.y, near_y, far_y) || drawn.y >= far_y) return drawn;
    // The spread undone: the finger's share of the way up to the far edge is the point's share of
    // the way from the near edge.
    const Vec2 spread(drawn.x, std::max(0.0f, far_y * (drawn.y - near_y) / (far_y - near_y)));
    if (engine().input().pointer_held()) return spreading_ ? spread : drawn;
    // A new drag spreads only if it starts below the near edge.
    return spread.y < near_y ? spread : drawn;
}

// hit is written only on success, so a miss leaves the caller's value as it was.
bool Input_Script::surface_under(const Vec2& screen_point, Vec3& hit) {
    const Ray ray = Cam->screen_ray(screen_point, engine().screen_size());
    // A nearer collider with another tag hides the input surface.
    if (!engine().physics().raycast(ray.origin, ray.direction, hit_) || !hit_.object ||
        !hit_.object->has_tag("Input_C"))
        return false;
    hit = hit_.point;
    return true;
}

Vec3 Input_Script::pointer_on_ui_camera() const {
    return UI_Cam->screen_to_world(engine().input().pointer_position(), 0.0f, engine().screen_size());
}

void Input_Script::update() {
    const Input& input = engine().input();
    const float dt = delta_time();

    if (input.pointer_went_down()) {
        spreading_ = false;
        screen_touch_pos_ = pointer_on_ui_camera();
        screen_follower_pos_ = screen_touch_pos_;
        Horizontal_Distance = 0.0f;
        IsHorizontal = true;
    }
    if (input.pointer_held()) {
        screen_touch_pos_ = pointer_on_ui_camera();
        // Only a finger quicker than the follower builds up lag. From no lag, a move of 0.34 units
        // in a 0.02 s frame leaves the follower at 0.3; the lag of 0.04 times an intensity of 30
        // gives 1.2, a light flick.
        screen_follower_pos_ = step_toward(screen_follower_pos_, screen_touch_pos_, elastic_value_ * dt);
        const Vec2 finger = input.pointer_position();
        Vec3 hit;
        // On a miss input_position_ keeps the last good point and the racket goes on toward it. A
        // press that misses also leaves the whole drag unspread.
        if (surface_under(finger, hit)) {
            float near_y = 0.0f;
            float far_y = 0.0f;
            const bool reach = Spread_Reach && reach_on_screen(hit.y, near_y, far_y);
            // Where it goes down decides the drag: below the near edge it is a resting thumb's.
            if (input.pointer_went_down() && reach && finger.y < near_y) spreading_ = true;
            // The spread meets the plain mapping at the far edge, so the head does not jump there:
            // with edges at 200 and 1000, finger heights 0, 500 and 1000 stand for 200, 600 and
            // 1000.
            if (spreading_ && reach && finger.y < far_y) {
                // The point the finger's share of the way up to the far edge stands for.
                const Vec2 spread(finger.x, near_y + (far_y - near_y) * std::max(finger.y, 0.0f) / far_y);
                if (surface_under(spread, hit)) input_position_ = hit;
            } else {
                input_position_ = hit;
            }
        }
    }
    if (input.pointer_came_up()) {
        Horizontal_Distance = 0.0f;
        IsHorizontal = false;
        screen_follower_pos_ = screen_touch_pos_;
    } else if (IsHorizontal) {
        Horizontal_Distance = Swipe_Intensity * (screen_touch_pos_.x - screen_follower_pos_.x);
    }

    // Equal to a bound: the target stays where it was on that axis.
    const float left = Limit_Up_Left->position().x;
    const float right = Limit_Down_Right->position().x;
    const float x = input_position_.x;
    if (left < x && x < right)
        target_position_.x = x;
    else if (x < left)
        target_position_.x = left;
    else if (x > right)
        target_position_.x = right;

    const float up = Limit_Up_Left->position().z;
    const float down = Limit_Down_Right->position().z;
    const float z = input_position_.z;
    if (down < z && z < up)
        target_position_.z = z;
    else if (z > up)
        target_position_.z = up;
    else if (z < down)
        target_position_.z = down;

    Vec3 p = Racket->position();
    // Each axis has its own step, so a diagonal run can be up to about 1.4 times as fast as a
    // straight one.
    p.x = step_toward(p.x, target_position_.x, Move_Speed * dt);
    p.z = step_toward(p.z, target_position_.z, Move_Speed * dt);
    Racket->set_position(p);

    const Vec3 e = Racket->euler();
    // Uses the racket's new place, not its target, so the tilt follows the real offset. With Angle
    // 10 and the racket 1.5 units to the +x side, the target is -15 degrees.
    const float tilt_target = Angle * (Center_Reference->position().x - p.x);
    Racket->set_euler(Vec3(step_toward_angle(e.x, tilt_target, Speed_Rotation * dt), e.y, e.z));
}

}  // namespace deuce
