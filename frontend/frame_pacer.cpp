/*
 * Works out a frame cap from the match state, the pause overlay and the battery saver setting, and
 * hands it to the app again on every update, so a change in any of them takes effect without a
 * notification.
 */
#include "frontend/frame_pacer.h"

#include "game/player_settings.h"
#include "match/match_controller.h"
#include "platform/app.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"

namespace deuce {

void Frame_Pacer::describe(Describer<Frame_Pacer>& d) {
    d.field("Idle_Rate", &Frame_Pacer::Idle_Rate);
    d.field("Saver_Rate", &Frame_Pacer::Saver_Rate);
    d.field("Pause", &Frame_Pacer::Pause);
}

void Frame_Pacer::start() {
    match_ = match_controller(scene());
    engine().app().set_frame_rate_cap(wanted_cap());
}

void Frame_Pacer::update() { engine().app().set_frame_rate_cap(wanted_cap()); }

// The next scene's pacer sets its own; until then nothing is held back.
void Frame_Pacer::on_disable() { engine().app().set_frame_rate_cap(0); }

int Frame_Pacer::wanted_cap() const {
    const bool saver = setting_on(engine().prefs(), Setting::Battery_Saver, logged_);
    const bool paused = Pause && Pause->active();
    // The idle rate wins over the saver: with 20 and 30 the cap is 20 either way, and with an idle
    // rate of 0 it is 30 or none.
    if (!match_ || paused) return Idle_Rate > 0 ? Idle_Rate : (saver ? Saver_Rate : 0);
    const Game_State s = match_->state().GameStatus;
    const bool rally = !match_->state().IsGameOver &&
                       (s == Game_State::Service_Player || s == Game_State::Service_AI || s == Game_State::Playing);
    if (rally) return 0;
    return saver ? Saver_Rate : 0;
}

}  // namespace deuce
