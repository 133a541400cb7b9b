#include "frontend/return_prompt.h"

#include "match/match_controller.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/prefs.h"

namespace deuce {

void Return_Prompt::describe(Describer<Return_Prompt>& d) {
    d.field("Prompt", &Return_Prompt::Prompt);
    d.field("Key", &Return_Prompt::Key);
}

void Return_Prompt::start() {
    match_ = match_controller(engine().scene());
    if (!match_ || !Prompt)
        log_error("frontend", "Return_Prompt on '%s' lacks the match controller or its prompt; it stays hidden",
                  object().path().c_str());
    seen_ = engine().prefs().read_int(Key, 0) == 1;
    if (Prompt) Prompt->set_active(false);
}

void Return_Prompt::show(bool on) {
    if (on == showing_) return;
    showing_ = on;
    Prompt->set_active(on);
}

void Return_Prompt::update() {
    if (!match_ || !Prompt) return;
    if (!showing_) {
        // The opponent's serve is set up: the ball is at its spot, nobody has struck it yet.
        if (seen_ || match_->state().GameStatus != Game_State::Service_AI || match_->state().lastHit != Last_Hit::None)
            return;
        show(true);
        seen_ = true;
        Prefs& prefs = engine().prefs();
        prefs.write_int(Key, 1);
        prefs.save();
        return;
    }
    // Until the player's racket meets the ball, or the point is over without it.
    const bool ended =
        match_->state().GameStatus == Game_State::Scored || match_->state().GameStatus == Game_State::Service_Player;
    if (match_->state().lastHit == Last_Hit::Player || ended) show(false);
}

}  // namespace deuce
