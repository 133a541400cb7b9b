#include "frontend/serve_prompt.h"

#include <algorithm>
#include <cmath>

#include "match/game_manager.h"
#include "platform/camera.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace deuce {

namespace {
// How far the sweep starts before the head and ends past the ball, as a share of the gap between them.
constexpr float sweep_overshoot = 0.35f;
}  // namespace

void Serve_Prompt::describe(Describer<Serve_Prompt>& d) {
    d.field("Prompt", &Serve_Prompt::Prompt);
    d.field("Hand", &Serve_Prompt::Hand);
    d.field("Racket_Head", &Serve_Prompt::Racket_Head);
    d.field("Ball", &Serve_Prompt::Ball);
    d.field("Cam", &Serve_Prompt::Cam);
    d.field("Key", &Serve_Prompt::Key);
    d.field("First_Delay", &Serve_Prompt::First_Delay);
    d.field("Idle_Delay", &Serve_Prompt::Idle_Delay);
    d.field("Sweep_Time", &Serve_Prompt::Sweep_Time);
}

void Serve_Prompt::start() {
    gm_ = main_camera_component<Game_Manager>(engine().scene());
    ball_body_ = Ball ? Ball->get<Rigid_Body>() : nullptr;
    for (const Object* o = Hand; o && !canvas_; o = o->parent()) canvas_ = o->get<Canvas>();
    if (!gm_ || !ball_body_ || !Prompt || !Hand || !Racket_Head || !Cam || !canvas_)
        log_error("frontend",
                  "Serve_Prompt on '%s' lacks the match controller, the ball, its prompt, hand, head, "
                  "camera or canvas; it stays hidden",
                  object().path().c_str());
    learned_ = engine().prefs().read_int(Key, 0) == 1;
    if (Prompt) Prompt->set_active(false);
}

void Serve_Prompt::show(bool on) {
    if (on == showing_) return;
    showing_ = on;
    sweep_ = 0.0f;
    Prompt->set_active(on);
}

void Serve_Prompt::update() {
    if (!gm_ || !ball_body_ || !Prompt || !Hand || !Racket_Head || !Cam || !canvas_) return;
    const bool serving = gm_->GameStatus == Game_State::Service_Player;
    // The serve's strike turns the state to Playing with the player as the last to hit.
    if (was_serving_ && !serving && gm_->lastHit == Last_Hit::Player && !learned_) {
        learned_ = true;
        Prefs& prefs = engine().prefs();
        prefs.write_int(Key, 1);
        prefs.save();
    }
    was_serving_ = serving;

    const Input& input = engine().input();
    const Vec2 pointer = input.pointer_position();
    const bool moved = input.pointer_went_down() || (input.pointer_held() && pointer != last_pointer_);
    last_pointer_ = pointer;
    idle_ = moved ? 0.0f : idle_ + delta_time();

    // The ball is in play for the serve once it is let go and bouncing at the spot.
    const bool waiting = serving && gm_->lastHit == Last_Hit::None && Ball->active() && !ball_body_->kinematic;
    if (!waiting) idle_ = 0.0f;
    show(waiting && idle_ >= (learned_ ? Idle_Delay : First_Delay));
    if (!showing_) return;
    sweep_ = std::fmod(sweep_ + delta_time(), std::max(Sweep_Time, 0.1f));
    place_hand();
}

void Serve_Prompt::place_hand() {
    const Vec2 screen = engine().screen_size();
    const Vec3 head = Cam->world_to_screen(Racket_Head->position(), screen);
    const Vec3 ball = Cam->world_to_screen(Ball->position(), screen);
    const Vec2 from = Vec2(head) + (Vec2(head) - Vec2(ball)) * sweep_overshoot;
    const Vec2 to = Vec2(ball) + (Vec2(ball) - Vec2(head)) * sweep_overshoot;
    // Eased in and out, as a hand moves.
    const float t = sweep_ / std::max(Sweep_Time, 0.1f);
    const float eased = t * t * (3.0f - 2.0f * t);
    const float scale = canvas_->scale_factor(screen);
    if (Widget* w = Hand->get<Widget>()) w->anchored_position = (from + (to - from) * eased) / std::max(scale, 1e-3f);
}

}  // namespace deuce
