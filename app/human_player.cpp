/*
 * Turns the running scene into what a viewer could see, and a simulated finger back into pointer
 * events. Each frame, before_frame looks the scene's objects up, projects them to pixels, steps
 * the person with that sighting and queues the touch that results; deliver then injects the
 * touches whose delay has run out. The queue is a ring that release shares, so touches reach the
 * input in the order they were made. A new scene load flushes it and clears the person's memory
 * before the first sighting.
 */
#include "app/human_player.h"

#include <algorithm>
#include <cmath>

#include "effects/ground_shadow.h"
#include "game/main_camera.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/mesh_renderer.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/widgets.h"
#include "rally/ai_movement.h"
#include "rally/input_script.h"
#include "rally/racket_follower.h"

namespace deuce {

namespace {

// Where the court's picture draws the corners of the singles lines (metres; match.xml).
constexpr float singles_half_width = 4.115f;
constexpr float half_length = 11.885f;
constexpr float racket_head_across = 0.6f;  // the drawn head, about

// Depth first, an object before its children, in child order; null when nothing under o passes
// pick.
template <class T>
T* find_in(Object& o, const auto& pick) {
    if (T* c = o.get<T>())
        if (pick(*c)) return c;
    for (Object* child : o.children())
        if (T* c = find_in<T>(*child, pick)) return c;
    return nullptr;
}

template <class T>
T* find_in(const Scene& scene, const auto& pick) {
    for (Object* root : scene.roots())
        if (T* c = find_in<T>(*root, pick)) return c;
    return nullptr;
}

Object* find_tagged(Object& o, std::string_view tag) {
    if (o.has_tag(tag)) return &o;
    for (Object* child : o.children())
        if (Object* f = find_tagged(*child, tag)) return f;
    return nullptr;
}

Object* find_named(Object& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (Object* child : root.children())
        if (Object* o = find_named(*child, name)) return o;
    return nullptr;
}

// The first drawn thing under a follower: the shadow disc it carries.
Object* drawn_child(Object& o) {
    for (Object* child : o.children())
        if (child->get<Mesh_Renderer>()) return child;
    return &o;
}

// The first column's length is the scale along the object's own x axis, so this equals the width
// for a mesh one unit across.
float world_width(const Object& o) { return glm::length(Vec3(o.world_matrix()[0])); }

void collect_overlays(Object& o, std::vector<const Image_Widget*>& out) {
    if (const Image_Widget* w = o.get<Image_Widget>()) out.push_back(w);
    for (Object* child : o.children()) collect_overlays(*child, out);
}

Pointer_Event_Kind kind_of(Touch::Kind k) {
    switch (k) {
        case Touch::Kind::Down:
            return Pointer_Event_Kind::Down;
        case Touch::Kind::Up:
            return Pointer_Event_Kind::Up;
        default:
            return Pointer_Event_Kind::Move;
    }
}

}  // namespace

// Borrowed pointers, looked up again each frame. Once find returns true, cam, ball and own_head
// are set; ball_body and the shadows may still be null.
struct Human_Player::Drawn {
    const Camera* cam = nullptr;
    Object* ball = nullptr;
    const Rigid_Body* ball_body = nullptr;
    Object* ball_shadow = nullptr;
    Object* own_head = nullptr;
    Object* own_shadow = nullptr;
    Object* opponent_shadow = nullptr;
};

Human_Player::Human_Player(Engine& engine, const Human_Player_Settings& settings)
    : engine_(&engine),
      settings_(settings),
      person_(Person_Settings{settings.skill, settings.reaction_ms, settings.seed}) {
    settings_.input_delay_ms = std::max(settings_.input_delay_ms, 0.0f);
}

// Stops at the first touch not yet due, so a later one cannot overtake it. With a 70 ms delay and
// 1/60 s frames, a touch waits through the fourth frame after it (66.7 ms) and goes in on the
// fifth (83.3 ms). The 1e-9 absorbs rounding when the delay is a whole number of frames. With all
// set, times are ignored.
void Human_Player::deliver(double now, bool all) {
    Input& input = engine_->input();
    const double delay = settings_.input_delay_ms / 1000.0;
    while (count_ > 0) {
        const Pending& p = pending_[static_cast<std::size_t>(first_)];
        if (!all && p.time + delay > now + 1e-9) break;
        input.inject_pointer(kind_of(p.touch.kind), p.touch.at);
        first_ = (first_ + 1) % room;
        --count_;
    }
}

void Human_Player::release() {
    // What the finger did reaches the game at once: the driver is moving on.
    const Touch up = person_.lift();
    if (up.kind != Touch::Kind::None && count_ < room) {
        // The lift queues behind the waiting moves, so the game sees them before the finger comes
        // up. Its time of 0.0 is not read, because the whole queue is flushed below.
        pending_[static_cast<std::size_t>((first_ + count_) % room)] = Pending{0.0, up};
        ++count_;
    }
    deliver(0.0, true);
}

// Expects a freshly made Drawn, since optional parts that are not found are left as they were.
// False means there is no court to look at, and before_frame then lifts the finger.
bool Human_Player::find(Drawn& d) {
    if (!engine_->has_scene()) return false;
    const Scene& scene = engine_->scene();
    const Object* camera = main_camera(scene);
    const Input_Script* is = main_camera_component<Input_Script>(scene);
    const AI_Movement* opponent = main_camera_component<AI_Movement>(scene);
    d.cam = camera ? camera->get<Camera>() : nullptr;
    if (!d.cam || !is || !is->Racket || !opponent || !opponent->Racket) return false;
    for (Object* root : scene.roots())
        if ((d.ball = find_tagged(*root, "Ball"))) break;
    if (!d.ball) return false;
    d.ball_body = d.ball->get<Rigid_Body>();
    const Object* ball = d.ball;
    if (Ground_Shadow* g = find_in<Ground_Shadow>(scene, [&](const Ground_Shadow& s) { return s.Target == ball; }))
        d.ball_shadow = g->Disc;
    d.own_head = find_named(*is->Racket, "Head");
    if (!d.own_head) d.own_head = is->Racket;
    const Object* own = is->Racket;
    const Object* other = opponent->Racket;
    if (Racket_Follower* f =
            find_in<Racket_Follower>(scene, [&](const Racket_Follower& r) { return r.Target_Racket == own; }))
        d.own_shadow = drawn_child(f->object());
    if (Racket_Follower* f =
            find_in<Racket_Follower>(scene, [&](const Racket_Follower& r) { return r.Target_Racket == other; }))
        d.opponent_shadow = drawn_child(f->object());
    if (engine_->scene_loads() != scene_) {
        // A new match scene: what it saw before belongs to another court.
        scene_ = engine_->scene_loads();
        // These pointers belong to the earlier scene, so they are replaced before sight can reach
        // hidden, which reads them.
        overlays_.clear();
        for (Object* root : scene.roots()) collect_overlays(*root, overlays_);
        release();
        person_.forget();
    }
    return true;
}

// A picture on the screen over this point: the ball there is not seen.
bool Human_Player::hidden(const Vec2& pixel) const {
    for (const Image_Widget* w : overlays_) {
        const Object& o = w->object();
        if (!o.active() || w->color.a < 0.6f) continue;
        const Widget* box = o.get<Widget>();
        if (!box || !box->screen_rect().contains(pixel)) continue;
        // Group opacity multiplies up the parents: a picture at 0.9 in a group at 0.8 gives 0.72
        // and hides the ball, while in a group at 0.5 it gives 0.45 and does not.
        float alpha = w->color.a;
        for (const Object* up = &o; up; up = up->parent())
            if (const Canvas_Group* g = up->get<Canvas_Group>()) alpha *= g->alpha;
        if (alpha >= 0.6f) return true;
    }
    return false;
}

Sighting Human_Player::sight(const Drawn& d) const {
    Sighting s;
    s.time = engine_->clock().time();
    s.screen = engine_->screen_size();
    const Camera& cam = *d.cam;
    const Vec3 across = cam.object().right();
    // Size in pixels comes from projecting a second point, metres away along the camera's right,
    // and measuring the gap. A spot counts as seen when it is in front of the camera, inside the
    // screen and, if occludable, not under a picture; at and size are filled either way.
    auto spot = [&](const Vec3& world, float metres, bool occludable) {
        Spot p;
        const Vec3 at = cam.world_to_screen(world, s.screen);
        const Vec3 side = cam.world_to_screen(world + across * metres, s.screen);
        p.at = Vec2(at);
        p.size = glm::length(Vec2(side) - Vec2(at));
        p.seen = at.z > 0.0f && at.x >= 0.0f && at.y >= 0.0f && at.x <= s.screen.x && at.y <= s.screen.y &&
                 !(occludable && hidden(p.at));
        return p;
    };
    // The corners go round the court: (-x, -z), (+x, -z), (+x, +z), (-x, +z).
    for (int i = 0; i < 4; ++i) {
        const float x = (i == 0 || i == 3) ? -singles_half_width : singles_half_width;
        const float z = i < 2 ? -half_length : half_length;
        s.court[static_cast<std::size_t>(i)] = Vec2(cam.world_to_screen(Vec3(x, 0.0f, z), s.screen));
    }
    s.court_seen = true;
    if (d.ball->active()) {
        // The ball where the renderer draws it this frame, between physics steps.
        const Vec3 at = d.ball_body ? d.ball_body->render_position() : d.ball->position();
        // Stands in when no direct child of the ball is drawn.
        float across_ball = 0.067f;
        for (const Object* child : d.ball->children())
            if (child->get<Mesh_Renderer>()) across_ball = world_width(*child);
        s.ball = spot(at, across_ball, true);
        if (d.ball_shadow && d.ball_shadow->active())
            s.ball_shadow = spot(d.ball_shadow->position(), world_width(*d.ball_shadow), true);
    }
    s.own_head = spot(d.own_head->position(), racket_head_across, false);
    if (d.own_shadow) s.own_shadow = spot(d.own_shadow->position(), world_width(*d.own_shadow), false);
    if (d.opponent_shadow)
        s.opponent_shadow = spot(d.opponent_shadow->position(), world_width(*d.opponent_shadow), false);
    return s;
}

void Human_Player::before_frame() {
    Drawn d;
    if (!find(d)) {
        release();
        return;
    }
    const double now = engine_->clock().time();
    const Touch t = person_.step(sight(d));
    if (t.kind != Touch::Kind::None) {
        // Looking an hour ahead makes the queued touches due, which frees the slot written next.
        // At one touch a frame and 60 frames a second, the ring lasts 128 / 60, about 2.1 seconds.
        if (count_ == room) deliver(now + 3600.0, false);  // more than a second of touches: the oldest go now
        pending_[static_cast<std::size_t>((first_ + count_) % room)] = Pending{now, t};
        ++count_;
    }
    deliver(now, false);
}

}  // namespace deuce
