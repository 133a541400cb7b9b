#include "frontend/serve_prompt.h"

#include <algorithm>
#include <cmath>

#include "game/main_camera.h"
#include "match/match_controller.h"
#include "match/match_partners.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace deuce {

void Serve_Prompt::describe(Describer<Serve_Prompt>& d) {
    d.field("Prompt", &Serve_Prompt::Prompt);
    d.field("Hand", &Serve_Prompt::Hand);
    d.field("Racket_Head", &Serve_Prompt::Racket_Head);
    d.field("Ball", &Serve_Prompt::Ball);
    d.field("Key", &Serve_Prompt::Key);
    d.field("First_Delay", &Serve_Prompt::First_Delay);
    d.field("Idle_Delay", &Serve_Prompt::Idle_Delay);
    d.field("Rest_Time", &Serve_Prompt::Rest_Time);
    d.field("Swipe_Delay", &Serve_Prompt::Swipe_Delay);
    d.field("Sweep_Time", &Serve_Prompt::Sweep_Time);
    d.field("Hold_Time", &Serve_Prompt::Hold_Time);
    d.field("Start_Gap", &Serve_Prompt::Start_Gap);
    d.field("Follow_Through", &Serve_Prompt::Follow_Through);
}

void Serve_Prompt::start() {
    match_ = match_controller(engine().scene());
    input_ = main_camera_component<Match_Input>(engine().scene());
    ball_body_ = Ball ? Ball->get<Rigid_Body>() : nullptr;
    for (const Object* o = Hand; o && !canvas_; o = o->parent()) canvas_ = o->get<Canvas>();
    if (!match_ || !input_ || !ball_body_ || !Prompt || !Hand || !Racket_Head || !canvas_)
        log_error("frontend",
                  "Serve_Prompt on '%s' lacks the match controller, the racket control, the ball, its "
                  "prompt, hand, head or canvas; it stays hidden",
                  object().path().c_str());
    learned_ = engine().prefs().read_int(Key, 0) == 1;
    if (Prompt) Prompt->set_active(false);
}

void Serve_Prompt::show(bool on) {
    if (on == showing_) return;
    showing_ = on;
    rest_ = 0.0f;
    swipe_ = -1.0f;
    // The swipe goes from the racket's side of the ball through it, as the racket has to.
    side_ = Ball->position().x >= Racket_Head->position().x ? 1.0f : -1.0f;
    Prompt->set_active(on);
}

void Serve_Prompt::update() {
    if (!match_ || !input_ || !ball_body_ || !Prompt || !Hand || !Racket_Head || !canvas_) return;
    const bool serving = match_->state().GameStatus == Game_State::Service_Player;
    // The serve's strike turns the state to Playing with the player as the last to hit.
    if (was_serving_ && !serving && match_->state().lastHit == Last_Hit::Player && !learned_) {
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
    const bool waiting =
        serving && match_->state().lastHit == Last_Hit::None && Ball->active() && !ball_body_->kinematic;
    if (!waiting) idle_ = 0.0f;
    // Once up it stays until the serve is struck, so that a finger can follow the hand.
    show(waiting && (showing_ || idle_ >= (learned_ ? Idle_Delay : First_Delay)));
    follow_bounce();
    if (!showing_) return;
    const float dt = delta_time();
    if (swipe_ < 0.0f) {
        rest_ += dt;
        if (rest_ >= Rest_Time && since_bounce_ >= Swipe_Delay && since_bounce_ < Swipe_Delay + dt) swipe_ = 0.0f;
    } else if ((swipe_ += dt) >= Sweep_Time + Hold_Time) {
        swipe_ = -1.0f;
        rest_ = 0.0f;
    }
    place_hand();
}

void Serve_Prompt::follow_bounce() {
    // Physics moves the ball in steps of its own, so a frame may find it where it was.
    const float y = Ball->position().y;
    if (since_bounce_ >= 0.0f) since_bounce_ += delta_time();
    if (y < ball_y_) {
        ball_falling_ = true;
    } else if (y > ball_y_ && ball_falling_) {
        ball_falling_ = false;
        since_bounce_ = 0.0f;
    }
    ball_y_ = y;
}

void Serve_Prompt::place_hand() {
    const Vec2 screen = engine().screen_size();
    // Beside the ball and past it at the head's height: where the finger has to put the racket.
    const Vec3 ball = Ball->position();
    const float height = Racket_Head->position().y;
    const Vec2 from = input_->finger_for(Vec3(ball.x - side_ * Start_Gap, height, ball.z));
    const Vec2 to = input_->finger_for(Vec3(ball.x + side_ * Follow_Through, height, ball.z));
    // Eased in and out, as a hand moves, between a rest before and a hold after.
    const float t = swipe_ < 0.0f ? 0.0f : std::min(swipe_ / std::max(Sweep_Time, 0.05f), 1.0f);
    const float eased = t * t * (3.0f - 2.0f * t);
    const float scale = canvas_->scale_factor(screen);
    if (Widget* w = Hand->get<Widget>()) w->anchored_position = (from + (to - from) * eased) / std::max(scale, 1e-3f);
}

}  // namespace deuce
