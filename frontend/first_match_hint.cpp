#include "frontend/first_match_hint.h"

#include <cmath>

#include "match/match_controller.h"
#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace deuce {

void First_Match_Hint::describe(Describer<First_Match_Hint>& d) {
    d.field("Key", &First_Match_Hint::Key);
    d.field("Hand", &First_Match_Hint::Hand);
    d.field("Hand_Travel", &First_Match_Hint::Hand_Travel);
    d.field("Hand_Period", &First_Match_Hint::Hand_Period);
    d.field("Row_Serve", &First_Match_Hint::Row_Serve);
    d.field("Row_Return", &First_Match_Hint::Row_Return);
    d.op("On_Dismiss", &First_Match_Hint::On_Dismiss);
}

void First_Match_Hint::awake() {
    seen_ = engine().prefs().read_int(Key, 0) == 1;
    object().set_active(!seen_);
    if (const Widget* w = Hand ? Hand->get<Widget>() : nullptr) hand_x_ = w->anchored_position.x;
    match_ = match_controller(engine().scene());
    if (seen_) return;
    // Created in scene order after the controller, which has not started yet: holding only counts.
    if (match_) {
        match_->Hold_Service();
        holding_ = true;
    }
}

void First_Match_Hint::on_enable() {
    // Each time the card comes up, before it is drawn: by then the controller has drawn the opening
    // server (it starts first, and the card shows with the in-game interface after the intro).
    const bool returning = match_ && match_->state().ServicePlayer == Service_Player::AI;
    if (Row_Serve && Row_Return) {
        Row_Serve->set_active(!returning);
        Row_Return->set_active(returning);
    }
}

void First_Match_Hint::update() {
    Widget* w = Hand ? Hand->get<Widget>() : nullptr;
    if (!w || Hand_Period <= 0.0f) return;
    // Under the pause overlay (the clock stopped) the hand stands still: a paused screen has nothing
    // to draw anew. Otherwise real time, so the hint reads the same whatever the game's time scale.
    if (clock().time_scale() == 0.0f) return;
    phase_ = std::fmod(phase_ + clock().unscaled_delta_time(), Hand_Period);
    w->anchored_position.x = hand_x_ + Hand_Travel * std::sin(2.0f * pi * phase_ / Hand_Period);
}

void First_Match_Hint::On_Dismiss() {
    object().set_active(false);
    if (holding_) {
        holding_ = false;
        if (match_) match_->Release_Service();
    }
    if (seen_) return;
    seen_ = true;
    Prefs& prefs = engine().prefs();
    prefs.write_int(Key, 1);
    prefs.save();
}

}  // namespace deuce
