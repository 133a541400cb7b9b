#include "rally/auto_player.h"

#include <algorithm>
#include <cmath>

#include "game/main_camera.h"
#include "match/match_controller.h"
#include "match/service_manager.h"
#include "person/intercept.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/widgets.h"
#include "rally/extra_bounce.h"
#include "rally/input_script.h"

namespace deuce {

namespace {

constexpr float gravity = 9.81f;
constexpr float step = Physics::fixed_step;
constexpr float frame = 1.0f / 60.0f;
// The flick follower keeps up with 15 units a second of the flick camera; these speeds are the finger's, in the same
// units.
constexpr float calm_speed = 14.0f;  // never leaves the follower behind
// Shorter sides of the screen a second that the finger travels while no strike is near; the flick it
// leaves behind dies away before the ball arrives.
constexpr float travel_speed = 0.7f;
constexpr float settle_time = 0.4f;    // seconds before a strike from which the finger moves calmly
constexpr float light_speed = 16.5f;   // half a unit of flick a frame: light for about 8 frames
constexpr float strong_speed = 30.0f;  // strong from the second frame on
constexpr int light_lead_frames = 4;
constexpr int strong_lead_frames = 2;
// Heights of the ball, metres, at which a strike clears the net and stays in.
constexpr float low_strike = 1.0f;
constexpr float high_strike = 1.85f;
constexpr float sweet_strike = 1.35f;

Object* find_tagged(Object& root, std::string_view tag) {
    if (root.has_tag(tag)) return &root;
    for (Object* child : root.children())
        if (Object* o = find_tagged(*child, tag)) return o;
    return nullptr;
}

Object* find_tagged(const Scene& scene, std::string_view tag) {
    for (Object* root : scene.roots())
        if (Object* o = find_tagged(*root, tag)) return o;
    return nullptr;
}

// The world box a collider covers, as corners of its object's frame.
void world_bounds(const Box_Collider& box, Vec3& lo, Vec3& hi) {
    const Mat4 m = box.object().world_matrix();
    const Vec3 half = box.size * 0.5f;
    lo = Vec3(1e9f);
    hi = Vec3(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        const Vec3 w = Vec3(m * Vec4(box.center + corner, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
}

float sign_of(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// A control showing under this screen point, if any: a finger put down there would press it.
const Widget* control_at(const Object& o, const Vec2& point) {
    if (const Button* b = o.get<Button>())
        if (b->usable())
            if (const Widget* w = o.get<Widget>())
                if (w->screen_rect().contains(point)) return w;
    for (const Object* child : o.children())
        if (const Widget* w = control_at(*child, point)) return w;
    return nullptr;
}

}  // namespace

struct Auto_Player::Scene_View {
    const Match_Controller* gm = nullptr;
    Input_Script* is = nullptr;
    Camera* cam = nullptr;
    Camera* ui_cam = nullptr;
    Object* racket = nullptr;
    const Box_Collider* volume = nullptr;
    Object* ball = nullptr;
    Rigid_Body* body = nullptr;
    Object* opponent = nullptr;
    float radius = 0.0335f;
    float push = 0.0f;  // upward speed the extra bounce adds at a ground touch
    float input_height = 0.0f;
    float left = 0.0f, right = 0.0f, near = 0.0f, far = 0.0f;  // the racket's rectangle
    float home_z = 0.0f;                                       // the depth it waits at
    float centre_x = 0.0f;                                     // the centre line
    // The strike volume around the racket, world axes: offsets of its faces from the racket.
    Vec3 box_lo{0.0f}, box_hi{0.0f};
};

Auto_Player::Auto_Player(Engine& engine, const Auto_Player_Settings& settings)
    : engine_(&engine), settings_(settings), random_(settings.seed ^ 0x9a11e7ULL) {}

void Auto_Player::release() {
    if (down_) engine_->input().inject_pointer(Pointer_Event_Kind::Up, pointer_);
    down_ = false;
    plan_ = Plan::Idle;
    swinging_ = false;
}

bool Auto_Player::look(Scene_View& view) {
    if (!engine_->has_scene()) return false;
    const Scene& scene = engine_->scene();
    view.gm = match_controller(scene);
    view.is = main_camera_component<Input_Script>(scene);
    if (!view.gm || !view.is || !view.is->Cam || !view.is->UI_Cam || !view.is->Racket || !view.gm->ball()) return false;
    view.cam = view.is->Cam;
    view.ui_cam = view.is->UI_Cam;
    view.racket = view.is->Racket;
    view.volume = view.gm->player_volume();
    view.ball = view.gm->ball();
    view.body = view.ball->get<Rigid_Body>();
    if (!view.volume || !view.body || !view.is->Limit_Up_Left || !view.is->Limit_Down_Right) return false;
    if (const Service_Manager* sm = main_camera_component<Service_Manager>(scene)) view.opponent = sm->Racket_AI;
    // What does not change during a match is read once per match scene.
    if (court_.controller != handle_of(*view.gm) || court_.scene != &scene) {
        const Object* surface = find_tagged(scene, "Input_C");
        if (!surface) return false;
        court_.input_height = surface->position().y;
        if (const Box_Collider* box = surface->get<Box_Collider>()) {
            Vec3 lo, hi;
            world_bounds(*box, lo, hi);
            court_.input_height = hi.y;
        }
        court_.radius = 0.0335f;
        if (const Sphere_Collider* sphere = view.ball->get<Sphere_Collider>()) court_.radius = sphere->radius;
        court_.push = 0.0f;
        if (const Extra_Bounce* extra = view.ball->get<Extra_Bounce>())
            court_.push = extra->Bounce_Force * step / std::max(view.body->mass, 1e-3f);
        // A bounce keeps the larger bounciness of ball and court.
        float bounciness = 0.0f;
        if (const Sphere_Collider* sphere = view.ball->get<Sphere_Collider>()) bounciness = sphere->bounciness;
        if (const Object* ground = find_tagged(scene, "Ground"))
            if (const Box_Collider* box = ground->get<Box_Collider>())
                bounciness = std::max(bounciness, box->bounciness);
        court_.restitution = bounciness;
        // The strike volume as the racket carries it, untilted and unswung.
        Vec3 lo, hi;
        world_bounds(*view.volume, lo, hi);
        const Vec3 at = view.racket->position();
        court_.box_lo = lo - at;
        court_.box_hi = hi - at;
        court_.controller = handle_of(*view.gm);
        court_.scene = &scene;
    }
    view.radius = court_.radius;
    view.push = court_.push;
    view.input_height = court_.input_height;
    view.box_lo = court_.box_lo;
    view.box_hi = court_.box_hi;
    view.home_z = view.is->Racket_Init_Pos ? view.is->Racket_Init_Pos->position().z : view.racket->position().z;
    view.centre_x = view.is->Center_Reference ? view.is->Center_Reference->position().x : 0.0f;
    view.left = view.is->Limit_Up_Left->position().x;
    view.far = view.is->Limit_Up_Left->position().z;
    view.right = view.is->Limit_Down_Right->position().x;
    view.near = view.is->Limit_Down_Right->position().z;
    return true;
}

void Auto_Player::calibrate(const Scene_View& view) {
    // The horizontal speed a bounce keeps, learnt from the bounces it sees.
    const Vec3 v = view.body->kinematic ? Vec3(0.0f) : view.body->velocity();
    const bool consecutive = have_last_velocity_ && engine_->frames() == last_frame_ + 1;
    if (consecutive && last_ball_velocity_.y < -1.0f && v.y > 0.0f && view.ball->position().y < 0.5f) {
        const float before = glm::length(Vec2(last_ball_velocity_.x, last_ball_velocity_.z));
        const float after = glm::length(Vec2(v.x, v.z));
        if (before > 2.0f) keep_horizontal_ = 0.7f * keep_horizontal_ + 0.3f * std::clamp(after / before, 0.3f, 1.0f);
    }
    last_ball_velocity_ = v;
    have_last_velocity_ = true;
    last_frame_ = engine_->frames();
}

Auto_Player::Prediction Auto_Player::predict_return(const Scene_View& view) const {
    Prediction best;
    const Vec3 at = view.racket->position();
    const float speed = view.is->Move_Speed;
    const float half_width = 0.5f * (view.box_hi.x - view.box_lo.x);
    Flight_Rules rules;
    rules.gravity = gravity;
    rules.drag = view.body->drag;
    rules.radius = view.radius;
    rules.bounce_up = court_.restitution;
    rules.push = view.push;
    rules.bounce_keep = keep_horizontal_;
    Reach reach;
    reach.near_z = view.near;
    reach.far_z = view.far;
    reach.front = view.box_hi.z + view.radius;  // the ball comes through the volume's front face
    const float box_bottom = at.y + view.box_lo.y;
    const float box_top = at.y + view.box_hi.y;
    const Meeting m = intercept(
        view.ball->position(), view.body->kinematic ? Vec3(0.0f) : view.body->velocity(), rules, reach, step,
        200.0f * step, [&](const Meeting& c) {
            const float h = c.ball.y;
            if (h < box_bottom || h > box_top) return -1.0f;
            const float rx = std::clamp(c.ball.x, view.left, view.right);
            const float lateral = std::max(0.0f, std::fabs(rx - at.x) - half_width * 0.6f);
            const float late = std::max(lateral, std::fabs(c.racket_z - at.z)) / std::max(speed, 0.1f) - c.time;
            float cost = std::fabs(h - sweet_strike) * 2.0f + std::fabs(c.racket_z - view.home_z) * 0.1f;
            if (h < low_strike || h > high_strike) cost += 4.0f;
            if (c.bounces == 0) cost += 2.0f;  // a volley is harder to place
            if (late > 0.0f) cost += 10.0f + late * 20.0f;
            return cost;
        });
    if (!m.found) return best;
    best.found = true;
    best.time = m.time;
    best.ball = m.ball;
    best.racket_z = m.racket_z;
    return best;
}

void Auto_Player::plan_shot(const Scene_View& view, bool serve) {
    const float skill = std::clamp(settings_.skill, 0.0f, 1.0f);
    // Now and then it misreads the ball by most of a racket's width; otherwise only slightly.
    const float side = random_.range(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f;
    if (random_.range(0.0f, 1.0f) < 0.7f * (1.0f - skill))
        aim_error_ = side * random_.range(0.5f, 1.4f);
    else
        aim_error_ = side * random_.range(0.0f, 0.3f) * (1.0f - skill);
    reaction_ = (1.0f - skill) * 0.35f + random_.range(0.0f, 0.1f);
    swipe_frames_ = 0;
    swinging_ = false;
    if (serve) {
        // A light sweep into the ball goes into the right box either way; a careless one does not.
        flick_ = random_.range(0.0f, 1.0f) < (1.0f - skill) * 0.35f ? Flick::Strong : Flick::Light;
        flick_direction_ = sign_of(view.ball->position().x - view.racket->position().x);
        return;
    }
    const float chance = 0.15f + 0.35f * skill;
    if (random_.range(0.0f, 1.0f) >= chance) {
        flick_ = Flick::None;
        return;
    }
    flick_ = random_.range(0.0f, 1.0f) < 0.3f + 0.4f * skill ? Flick::Strong : Flick::Light;
    // Mostly away from the opponent, to make it run; the better it plays, the more often.
    const float opponent_x = view.opponent ? view.opponent->position().x : 0.0f;
    flick_direction_ = opponent_x > 0.0f ? -1.0f : 1.0f;
    if (random_.range(0.0f, 1.0f) > 0.5f + 0.4f * skill) flick_direction_ = -flick_direction_;
}

Vec2 Auto_Player::screen_point_for(const Scene_View& view, float x, float z) const {
    const Vec2 size = engine_->screen_size();
    // Where the finger has to be, which is below the point when the lower screen is spread over the reach.
    const Vec2 s = view.is->finger_for(Vec3(x, view.input_height, z));
    return Vec2(std::clamp(s.x, 1.0f, size.x - 1.0f), std::clamp(s.y, 1.0f, size.y - 1.0f));
}

float Auto_Player::ui_pixels_per_unit(const Scene_View& view) const {
    const Vec2 size = engine_->screen_size();
    const Vec3 a = view.ui_cam->screen_to_world(Vec2(0.0f, 0.0f), 0.0f, size);
    const Vec3 b = view.ui_cam->screen_to_world(Vec2(100.0f, 0.0f), 0.0f, size);
    const float units = glm::length(b - a);
    return units > 1e-6f ? 100.0f / units : 1.0f;
}

void Auto_Player::point_at(const Vec2& target, float max_pixels) {
    Input& input = engine_->input();
    if (!down_) {
        // Not on a control (the pause button, say): just below it.
        pointer_ = target;
        for (const Object* root : engine_->scene().roots())
            if (const Widget* w = control_at(*root, pointer_)) {
                pointer_.y = std::max(1.0f, w->screen_rect().min.y - 8.0f);
                break;
            }
        input.inject_pointer(Pointer_Event_Kind::Down, pointer_);
        down_ = true;
        return;
    }
    const Vec2 d = target - pointer_;
    const float length = glm::length(d);
    pointer_ = length <= max_pixels ? target : pointer_ + d / length * max_pixels;
    input.inject_pointer(Pointer_Event_Kind::Move, pointer_);
}

void Auto_Player::before_frame() {
    Scene_View view;
    if (!look(view) || !view.is->live()) {
        release();
        have_last_velocity_ = false;
        return;
    }
    calibrate(view);
    const Match_Controller& gm = *view.gm;
    const Vec3 ball = view.ball->position();
    const Vec3 at = view.racket->position();
    const float ppu = ui_pixels_per_unit(view);
    const float calm = calm_speed * ppu * frame;
    const Vec2 screen = engine_->screen_size();
    const float travel = std::max(calm, travel_speed * std::min(screen.x, screen.y) * frame);
    const bool our_volume_on = view.volume->live();
    const float ready_z = std::clamp(view.home_z + 0.4f, view.near, view.far);

    // A new strike starts a new shot.
    const int strikes = gm.state().lastHit == Last_Hit::None ? -1 : static_cast<int>(gm.state().lastHit);
    if (strikes != shot_id_) {
        shot_id_ = strikes;
        since_strike_ = 0.0f;
        if (gm.state().lastHit == Last_Hit::AI) {
            plan_ = Plan::Return;
            plan_shot(view, false);
        } else if (gm.state().lastHit == Last_Hit::Player) {
            plan_ = Plan::Recover;
        }
    }
    since_strike_ += frame;
    if (gm.state().lastHit == Last_Hit::None) {
        if (ball.z < 0.0f && our_volume_on) {
            if (plan_ != Plan::Serve) {
                plan_ = Plan::Serve;
                plan_shot(view, true);
            }
        } else {
            plan_ = Plan::Idle;
        }
    }

    float tx = at.x;
    float tz = at.z;
    float max_pixels = calm;
    switch (plan_) {
        case Plan::Idle:
        case Plan::Recover:
            tx = view.centre_x;
            tz = ready_z;
            max_pixels = travel;
            break;
        case Plan::Serve: {
            const bool released = !view.body->kinematic;
            const float vy = released ? view.body->velocity().y : 0.0f;
            // Beside the ball until it rises toward the top of its bounce, then sweep through it.
            const float side = flick_direction_;
            tz = ball.z;
            if (!swinging_ && released && ball.y > 0.9f && vy > 0.0f && vy < 3.0f) swinging_ = true;
            if (!swinging_) {
                tx = ball.x - side * (0.5f * (view.box_hi.x - view.box_lo.x) + 0.35f);
                break;
            }
            tx = ball.x + side * 1.5f;
            max_pixels = (flick_ == Flick::Strong ? strong_speed : light_speed) * ppu * frame;
            break;
        }
        case Plan::Return: {
            if (since_strike_ < reaction_) {
                tx = at.x;
                tz = at.z;
                break;
            }
            const Prediction meet = predict_return(view);
            if (!meet.found) {
                tx = std::clamp(ball.x, view.left, view.right);
                tz = ready_z;
                break;
            }
            tx = std::clamp(meet.ball.x + aim_error_, view.left, view.right);
            tz = meet.racket_z;
            if (meet.time > settle_time) max_pixels = travel;
            if (flick_ == Flick::None) break;
            const int lead = flick_ == Flick::Light ? light_lead_frames : strong_lead_frames;
            const float swipe_time = static_cast<float>(lead + 1) * frame;
            if (!swinging_ && meet.time <= swipe_time) swinging_ = true;
            if (!swinging_) {
                // Wait a little to one side so that the swipe carries the racket onto the ball.
                tx -= flick_direction_ * 0.3f;
                break;
            }
            ++swipe_frames_;
            tx += flick_direction_ * 2.0f;
            max_pixels = (flick_ == Flick::Strong ? strong_speed : light_speed) * ppu * frame;
            break;
        }
    }
    Vec2 target = screen_point_for(view, tx, tz);
    if (swinging_ && (plan_ == Plan::Return || plan_ == Plan::Serve)) {
        // The swipe is a straight sideways move of the finger; keep its height on screen.
        target.y = pointer_.y;
        if (target.x == pointer_.x) target.x += flick_direction_ * max_pixels;
    }
    point_at(target, max_pixels);
}

}  // namespace deuce
