#include "rally/human_player.h"

#include <algorithm>
#include <cmath>

#include "game/main_camera.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "rally/ai_movement.h"
#include "rally/input_script.h"

namespace deuce {

namespace {

// What a person carries in their head about tennis and this court, not read from the game.
constexpr float gravity = 9.81f;
constexpr float home_z = -11.6f;      // a step inside the baseline
constexpr float near_limit = -13.0f;  // how far back and forward the racket goes, about
constexpr float far_limit = -5.5f;
constexpr float side_limit = 5.0f;
constexpr float reach_ahead = 0.45f;   // the ball is met this far in front of the head
constexpr float sweet_height = 1.15f;  // a comfortable height to meet it
constexpr float racket_speed = 6.0f;   // roughly how fast the racket follows the finger, m/s
constexpr float serve_gap = 1.3f;      // waits this far beside its bouncing serve
constexpr int fit_samples = 10;

// A standard normal draw.
float gauss(Random& r) {
    const float u = std::max(r.range(0.0f, 1.0f), 1e-6f);
    const float v = r.range(0.0f, 1.0f);
    return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
}

Object* find_named(Object& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (Object* child : root.children())
        if (Object* o = find_named(*child, name)) return o;
    return nullptr;
}

Object* find_tagged(const Scene& scene, std::string_view tag) {
    for (Object* root : scene.roots()) {
        if (root->has_tag(tag)) return root;
        for (Object* child : root->children())
            if (child->has_tag(tag)) return child;
    }
    return nullptr;
}

// Where a screen ray meets the level plane at this height; false when it points away from it.
bool on_plane(const Ray& ray, float height, Vec3& out) {
    if (std::fabs(ray.direction.y) < 1e-5f) return false;
    const float t = (height - ray.origin.y) / ray.direction.y;
    if (t <= 0.0f) return false;
    out = ray.origin + ray.direction * t;
    return true;
}

}  // namespace

struct Human_Player::View {
    const Camera* cam = nullptr;
    Object* ball = nullptr;
    const Rigid_Body* ball_body = nullptr;
    Object* own_head = nullptr;
    Object* opponent_head = nullptr;
    Vec2 screen{0.0f};
};

Human_Player::Human_Player(Engine& engine, const Human_Player_Settings& settings)
    : engine_(&engine), settings_(settings), random_(settings.seed ^ 0x4b1d5eedULL) {
    // Skill 0 is someone who has just picked the phone up, not someone who cannot play at all, and 1 a
    // practised player, not a machine: every effect below is drawn from this narrower band.
    ability_ = 0.25f + 0.6f * std::clamp(settings.skill, 0.0f, 1.0f);
    settings_.reaction_ms = std::max(settings_.reaction_ms, 0.0f);
}

void Human_Player::release() {
    if (down_) engine_->input().inject_pointer(Pointer_Event_Kind::Up, finger_);
    down_ = false;
    finger_velocity_ = Vec2(0.0f);
    swiping_ = false;
    plan_ = Plan::Ready;
    serve_moment_ = -1.0;
}

bool Human_Player::find(View& view) const {
    if (!engine_->has_scene()) return false;
    const Scene& scene = engine_->scene();
    const Object* camera = main_camera(scene);
    const Input_Script* is = main_camera_component<Input_Script>(scene);
    const AI_Movement* opponent = main_camera_component<AI_Movement>(scene);
    view.cam = camera ? camera->get<Camera>() : nullptr;
    view.ball = find_tagged(scene, "Ball");
    if (!view.cam || !is || !is->Racket || !opponent || !opponent->Racket || !view.ball) return false;
    view.ball_body = view.ball->get<Rigid_Body>();
    view.own_head = find_named(*is->Racket, "Head");
    view.opponent_head = find_named(*opponent->Racket, "Head");
    if (!view.own_head) view.own_head = is->Racket;
    if (!view.opponent_head) view.opponent_head = opponent->Racket;
    view.screen = engine_->screen_size();
    return true;
}

// The screen as a person reads it: each thing where it is drawn, in whole pixels, a little off.
void Human_Player::look(const View& view) {
    const double now = engine_->clock().time();
    if (now == last_look_) return;
    last_look_ = now;
    const float blur = 0.4f + 1.6f * (1.0f - ability_);  // pixels of misjudgement
    auto seen = [&](const Vec3& world) {
        const Vec3 s = view.cam->world_to_screen(world, view.screen);
        return Vec3(std::round(s.x) + blur * gauss(random_), std::round(s.y) + blur * gauss(random_), s.z);
    };
    Sight sight;
    sight.time = now;
    const float head_height = view.own_head->position().y;  // the racket moves at one height
    const Vec3 own = seen(view.own_head->position());
    const Vec3 other = seen(view.opponent_head->position());
    Vec3 p;
    if (on_plane(view.cam->screen_ray(Vec2(own), view.screen), head_height, p)) sight.own = Vec2(p.x, p.z);
    if (on_plane(view.cam->screen_ray(Vec2(other), view.screen), head_height, p)) sight.opponent = Vec2(p.x, p.z);
    sight.own_pixels = Vec2(own);
    if (view.ball->active()) {
        // The ball as drawn between physics steps, and its shadow straight below it on the court.
        const Vec3 drawn = view.ball_body ? view.ball_body->render_position() : view.ball->position();
        const Vec3 ball = seen(drawn);
        const Vec3 shadow = seen(Vec3(drawn.x, 0.0f, drawn.z));
        const bool on_screen =
            ball.z > 0.0f && ball.x >= 0.0f && ball.y >= 0.0f && ball.x <= view.screen.x && ball.y <= view.screen.y;
        Vec3 ground;
        if (on_screen && on_plane(view.cam->screen_ray(Vec2(shadow), view.screen), 0.0f, ground)) {
            // Its height: where the ray through the ball passes over the shadow.
            const Ray r = view.cam->screen_ray(Vec2(ball), view.screen);
            const Vec2 d(r.direction.x, r.direction.z);
            const Vec2 to(ground.x - r.origin.x, ground.z - r.origin.z);
            const float t = glm::dot(d, d) > 1e-8f ? glm::dot(to, d) / glm::dot(d, d) : 0.0f;
            sight.ball = true;
            sight.ball_at = Vec3(ground.x, std::max(0.0f, r.origin.y + r.direction.y * t), ground.z);
        }
    }
    newest_ = (newest_ + 1) % memory;
    sights_[static_cast<std::size_t>(newest_)] = sight;
    count_ = std::min(count_ + 1, memory);
}

const Human_Player::Sight* Human_Player::seen_at(double time) const {
    for (int k = 0; k < count_; ++k) {
        const Sight& s = sights_[static_cast<std::size_t>((newest_ - k + memory) % memory)];
        if (s.time <= time + 1e-9) return &s;
    }
    return nullptr;
}

// A fit over the sightings up to `until`, back to the last bounce, strike or jump: the ball's place
// and speed then. Straight over the court, a parabola in height.
Human_Player::Flight Human_Player::estimate(double until) const {
    Flight f;
    std::array<const Sight*, fit_samples> used{};
    int n = 0;
    const Sight* later = nullptr;
    float later_vy = 0.0f;
    float later_vz = 0.0f;
    for (int k = 0; k < count_ && n < fit_samples; ++k) {
        const Sight& s = sights_[static_cast<std::size_t>((newest_ - k + memory) % memory)];
        if (s.time > until + 1e-9) continue;
        if (!s.ball) break;
        if (later) {
            const float dt = static_cast<float>(later->time - s.time);
            if (dt <= 0.0f) continue;
            const Vec3 d = later->ball_at - s.ball_at;
            if (glm::length(d) > 2.0f) break;  // put somewhere else: a new serve
            const float vy = d.y / dt;
            const float vz = d.z / dt;
            if (n >= 2) {
                // Rising after falling, low down: a bounce lies between. Turned round: a strike.
                if (later_vy > 0.5f && vy < -0.5f && s.ball_at.y < 0.5f) break;
                if (later_vz * vz < 0.0f && std::fabs(later_vz) > 1.0f && std::fabs(vz) > 1.0f) break;
            }
            later_vy = vy;
            later_vz = vz;
        }
        used[static_cast<std::size_t>(n++)] = &s;
        later = &s;
    }
    if (n < 3) return f;
    // Least squares against time since the newest sighting used.
    const double t0 = used[0]->time;
    double st = 0, stt = 0, sx = 0, stx = 0, sz = 0, stz = 0, sy = 0, sty = 0;
    for (int i = 0; i < n; ++i) {
        const Sight& s = *used[static_cast<std::size_t>(i)];
        const double t = s.time - t0;
        const double y = s.ball_at.y + 0.5 * gravity * t * t;  // what is left after gravity
        st += t;
        stt += t * t;
        sx += s.ball_at.x;
        stx += t * s.ball_at.x;
        sz += s.ball_at.z;
        stz += t * s.ball_at.z;
        sy += y;
        sty += t * y;
    }
    const double denom = n * stt - st * st;
    if (std::fabs(denom) < 1e-12) return f;
    auto slope = [&](double s, double ts) { return (n * ts - st * s) / denom; };
    auto intercept = [&](double s, double ts) { return (s - slope(s, ts) * st) / n; };
    f.known = true;
    f.time = t0;
    f.at = Vec3(static_cast<float>(intercept(sx, stx)), static_cast<float>(intercept(sy, sty)),
                static_cast<float>(intercept(sz, stz)));
    f.velocity = Vec3(static_cast<float>(slope(sx, stx)), static_cast<float>(slope(sy, sty)),
                      static_cast<float>(slope(sz, stz)));
    f.at.y = std::max(f.at.y, 0.0f);
    return f;
}

// A bounce just seen: compares the flight after it with the one before, and keeps a running share.
void Human_Player::learn_bounces() {
    const double now = engine_->clock().time() - settings_.reaction_ms / 1000.0;
    const Flight after = estimate(now);
    if (!after.known || after.velocity.y < 1.0f || after.at.y > 1.2f) return;
    // The bounce is where the flight after it left the ground.
    const float up = after.velocity.y;
    const float rise = (up - std::sqrt(std::max(0.0f, up * up - 2.0f * gravity * after.at.y))) / gravity;
    const double bounced = after.time - rise;
    if (bounced <= last_bounce_seen_ + 0.2) return;
    const Flight before = estimate(bounced - 0.03);
    if (!before.known || before.velocity.y > -1.0f) return;
    last_bounce_seen_ = bounced;
    const float fall = std::sqrt(before.velocity.y * before.velocity.y + 2.0f * gravity * before.at.y);
    const float over_before = glm::length(Vec2(before.velocity.x, before.velocity.z));
    const float over_after = glm::length(Vec2(after.velocity.x, after.velocity.z));
    bounce_up_ = 0.7f * bounce_up_ + 0.3f * std::clamp(up / std::max(fall, 0.1f), 0.3f, 1.2f);
    if (over_before > 2.0f)
        bounce_keep_ = 0.7f * bounce_keep_ + 0.3f * std::clamp(over_after / over_before, 0.3f, 1.0f);
}

// Follows the estimated flight ahead, through at most two bounces, to the depths the racket can
// stand at, and picks the one where the ball comes through at the nicest height soon enough.
Human_Player::Meeting Human_Player::meet(const Flight& flight, float own_z) const {
    Meeting best;
    if (!flight.known || flight.velocity.z > -1.0f) return best;
    const float skill = ability_;
    const double now = engine_->clock().time();
    float best_cost = 1e9f;
    // The flight in pieces between bounces.
    Vec3 p = flight.at;
    Vec3 v = flight.velocity;
    double t = flight.time;
    for (int piece = 0; piece < 3; ++piece) {
        // Time to the ground from here.
        const float ground = (v.y + std::sqrt(std::max(0.0f, v.y * v.y + 2.0f * gravity * p.y))) / gravity;
        for (float z = near_limit; z <= far_limit + 1e-3f; z += 0.25f) {
            const float front = z + reach_ahead;
            const float dt = (front - p.z) / v.z;
            if (dt < 0.0f || dt > ground) continue;
            const float h = p.y + v.y * dt - 0.5f * gravity * dt * dt;
            if (h < 0.1f || h > 2.3f) continue;
            const double when = t + dt;
            const float x = p.x + v.x * dt;
            if (std::fabs(x) > side_limit + 0.5f) continue;
            // Too late to get there, as far as a person can tell.
            const float travel = std::max(std::fabs(z - own_z), 0.0f) / racket_speed;
            const float late = travel - static_cast<float>(when - now) + 0.15f;
            // A practised player picks the height; a new one mostly stays where it stands.
            float cost = skill * std::fabs(h - sweet_height) * 2.0f + (1.2f - skill) * std::fabs(z - own_z) +
                         0.15f * std::fabs(z - home_z);
            if (piece == 0) cost += 1.0f;  // before the bounce: a volley, harder
            if (late > 0.0f) cost += 3.0f + late * 10.0f;
            if (cost < best_cost) {
                best_cost = cost;
                best.found = true;
                best.x = x;
                best.z = z;
                best.height = h;
                best.time = when;
            }
        }
        // On through the bounce, as the bounces seen so far went.
        p = p + v * ground + Vec3(0.0f, -0.5f * gravity * ground * ground, 0.0f);
        p.y = 0.0f;
        const float fall = v.y - gravity * ground;
        v = Vec3(v.x * bounce_keep_, -fall * bounce_up_, v.z * bounce_keep_);
        t += ground;
        if (v.y < 0.5f) break;
    }
    return best;
}

Vec2 Human_Player::pixels_for(const View& view, float x, float z) const {
    const float head_height = view.own_head->position().y;
    const Vec3 s = view.cam->world_to_screen(Vec3(x, head_height, z), view.screen);
    return Vec2(std::clamp(s.x, 2.0f, view.screen.x - 2.0f), std::clamp(s.y, 2.0f, view.screen.y - 2.0f));
}

void Human_Player::new_shot() {
    const float skill = ability_;
    // Each shot it is a little off; now and then, for a new player, a lot.
    aim_error_ = (0.2f + 0.2f * (1.0f - skill)) * gauss(random_);
    if (random_.range(0.0f, 1.0f) < 0.03f + 0.08f * (1.0f - skill))
        aim_error_ += (random_.range(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f) * 0.9f;
    depth_error_ = (0.1f + 0.3f * (1.0f - skill)) * gauss(random_);
    flick_ = random_.range(0.0f, 1.0f) < 0.15f + 0.3f * skill;
    flick_lead_ = 0.09f + (0.02f + 0.05f * (1.0f - skill)) * gauss(random_);
    swiping_ = false;
}

// A finger moves like a damped spring toward where it is sent, no faster than a hand, and never quite
// still.
void Human_Player::move_finger(const View& view, const Vec2& target, float speed) {
    Input& input = engine_->input();
    const float dt = 1.0f / 60.0f;
    const float skill = ability_;
    const float shake = (0.3f + 1.5f * (1.0f - skill)) * view.screen.y / 720.0f;
    tremor_ = 0.85f * tremor_ + 0.15f * Vec2(gauss(random_), gauss(random_)) * shake * 3.0f;
    if (!down_) {
        // The finger goes down on its racket, as a person picks it up.
        finger_ = sights_[static_cast<std::size_t>(newest_)].own_pixels;
        finger_velocity_ = Vec2(0.0f);
        input.inject_pointer(Pointer_Event_Kind::Down, finger_);
        down_ = true;
        return;
    }
    const float omega = 12.0f + 10.0f * skill;
    const Vec2 pull = (target + tremor_ - finger_) * (omega * omega) - finger_velocity_ * (2.0f * omega);
    finger_velocity_ += pull * dt;
    const float v = glm::length(finger_velocity_);
    if (v > speed) finger_velocity_ *= speed / v;
    finger_ += finger_velocity_ * dt;
    finger_.x = std::clamp(finger_.x, 1.0f, view.screen.x - 1.0f);
    finger_.y = std::clamp(finger_.y, 1.0f, view.screen.y - 1.0f);
    input.inject_pointer(Pointer_Event_Kind::Move, finger_);
}

void Human_Player::before_frame() {
    View view;
    if (!find(view)) {
        release();
        count_ = 0;
        return;
    }
    if (&engine_->scene() != scene_) {
        // A new match scene: what it saw before belongs to another court.
        scene_ = &engine_->scene();
        count_ = 0;
        newest_ = -1;
        release();
    }
    look(view);
    learn_bounces();

    const double now = engine_->clock().time();
    const double seen_time = now - settings_.reaction_ms / 1000.0;
    const Sight* sight = seen_at(seen_time);
    if (!sight) return;
    const Flight flight = estimate(seen_time);
    const float skill = ability_;
    const float height = view.screen.y;
    // Pixels a second: an easy drag, and a hand in a hurry.
    const float calm = (0.55f + 0.15f * skill) * height;
    const float hurry = (1.0f + 0.5f * skill) * height;

    const bool ball_seen = sight->ball && flight.known;
    const float over_court = ball_seen ? glm::length(Vec2(flight.velocity.x, flight.velocity.z)) : 0.0f;
    const bool my_serve = ball_seen && flight.at.z < -9.5f && over_court < 0.8f;
    const bool coming = ball_seen && flight.velocity.z < -1.5f && flight.at.z > near_limit - 1.0f;

    if (!sight->ball) {
        // Nothing to play: after a while the finger comes off the screen.
        if (down_ && now - idle_since_ > 1.5) release();
        if (!down_) return;
    } else {
        idle_since_ = now;
    }
    if (coming && !was_coming_) new_shot();
    was_coming_ = coming;

    Vec2 target = finger_;
    float speed = calm;
    if (my_serve) {
        if (plan_ != Plan::Serve) {
            plan_ = Plan::Serve;
            serve_moment_ = -1.0;
            serve_side_ = flight.at.x >= sight->own.x ? 1.0f : -1.0f;
            new_shot();
        }
        const Vec2 beside(flight.at.x - serve_side_ * serve_gap, flight.at.z - 0.1f);
        const bool ready = glm::length(sight->own - beside) < 0.25f;
        if (serve_moment_ < 0.0 && ready && flight.velocity.y > 0.0f) {
            // The moment to sweep: a practised player just before the top of the bounce, a new one
            // whenever it feels right.
            const float to_top = flight.velocity.y / gravity;
            const float lead = 0.12f + 0.3f * (1.0f - skill) * random_.range(-1.0f, 1.0f);
            serve_moment_ = flight.time + std::max(0.0f, to_top - lead);
            if (serve_moment_ < now) serve_moment_ = now;
        }
        if (serve_moment_ >= 0.0 && now >= serve_moment_) {
            // Through the ball and on, fast enough to carry a light flick.
            target = pixels_for(view, flight.at.x + serve_side_ * (serve_gap + aim_error_ * 0.3f), beside.y);
            speed = (0.9f + 0.25f * skill) * height;
            if (now - serve_moment_ > 0.7) serve_moment_ = -1.0;  // missed: set up again
        } else {
            target = pixels_for(view, beside.x, beside.y);
        }
    } else if (coming) {
        plan_ = Plan::Return;
        const Meeting m = meet(flight, sight->own.y);
        if (m.found) {
            const float x = std::clamp(m.x + aim_error_, -side_limit, side_limit);
            const float z = std::clamp(m.z + depth_error_, near_limit, far_limit);
            target = pixels_for(view, x, z);
            speed = hurry;
            const float to_go = static_cast<float>(m.time - now);
            if (flick_ && !swiping_ && to_go < flick_lead_ && to_go > -0.05f) {
                swiping_ = true;
                swipe_left_ = 0.14f;
                // Mostly away from where the opponent stands.
                flick_side_ = sight->opponent.x > 0.0f ? -1.0f : 1.0f;
                if (random_.range(0.0f, 1.0f) > 0.55f + 0.4f * skill) flick_side_ = -flick_side_;
            }
        } else {
            target = pixels_for(view, std::clamp(flight.at.x, -side_limit, side_limit), home_z);
        }
    } else {
        plan_ = Plan::Ready;
        // Back to the middle, a step inside the baseline.
        target = pixels_for(view, 0.0f, home_z);
    }
    if (swiping_) {
        // A flick is a quick sideways stroke of the finger across the screen.
        target = Vec2(finger_.x + flick_side_ * 0.5f * height, finger_.y);
        speed = (1.4f + 0.8f * skill) * height;
        swipe_left_ -= 1.0f / 60.0f;
        if (swipe_left_ <= 0.0f) swiping_ = false;
    }
    move_finger(view, target, speed);
}

}  // namespace deuce
