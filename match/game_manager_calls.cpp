// What the banner, the announcer and the scoreboard make of the score: the controller's scoring
// (game_manager_scoring.cpp) decides, these only show and call it.
#include <string>
#include <vector>

#include "match/countries_list.h"
#include "match/game_manager.h"
#include "match/match_partners.h"
#include "match/notification_manager.h"
#include "match/score_ladder.h"
#include "match/score_system.h"
#include "match/winning_celebration.h"
#include "platform/log.h"
#include "platform/object.h"

namespace deuce {

// Puts a decided point, fault, game or match on the scoreboard, the banner and the announcer's
// voice. The scoring stores the new score in state_ before it calls in here, so the texts are read
// from the state as it stands after the point. One country code picks both the name on the banner
// and the voice. A code outside the country list is logged and gives an empty name, so the banner
// then carries only its fixed words.
const char* Game_Manager::country_name(int code) const {
    const std::vector<std::string>& names = countries_->Country_Names;
    if (code < 0 || code >= static_cast<int>(names.size())) {
        log_warning("match", "country code %d has no name in the country list", code);
        return "";
    }
    return names[static_cast<std::size_t>(code)].c_str();
}

// The view returned points into banner_, so the next call overwrites it: pass it on before
// building another. The second part must not itself point into banner_, because the assign
// rewrites the buffer first.
std::string_view Game_Manager::banner_text(std::string_view first, std::string_view second) {
    banner_.assign(first);
    banner_.append(second);
    return banner_;
}

void Game_Manager::show_point(bool player_won, Point_Call call) {
    std::string& winner_text = player_won ? score_system_->Score_Player : score_system_->Score_AI;
    winner_text = score_text(player_won ? state_.Score_Player : state_.Score_AI);
    // The point also took the advantage away from a side that had it, so its text must change too.
    // With the opponent at Advance and the player at 40, a player's point leaves "Advance" for the
    // player and "40" for the opponent.
    if (call == Point_Call::Advantage)
        (player_won ? score_system_->Score_AI : score_system_->Score_Player) = score_text(Score_Value::Score_40);

    const int code = player_won ? state_.Country_Player : state_.Country_AI;
    const std::string_view name = country_name(code);
    switch (call) {
        case Point_Call::Fifteen:
            notifications_->Show_Notification(banner_text(name, " 15"));
            announcer_->Play_Voice_Score(code, 0);
            break;
        case Point_Call::Thirty:
            notifications_->Show_Notification(banner_text(name, " 30"));
            announcer_->Play_Voice_Score(code, 1);
            break;
        // The banner still gives the scorer's name with 40; only the voice calls deuce, through
        // the overload that takes no country.
        case Point_Call::Deuce:
            notifications_->Show_Notification(banner_text(name, " 40"));
            announcer_->Play_Voice_Score(4);  // deuce
            break;
        case Point_Call::Forty:
            notifications_->Show_Notification(banner_text(name, " 40"));
            announcer_->Play_Voice_Score(code, 2);
            break;
        case Point_Call::Advantage:
            notifications_->Show_Notification(banner_text(name, " ADVANCE"));
            announcer_->Play_Voice_Score(code, 3);
            break;
        // On_Scored sends a won game to On_Game_Complete and skips None, so neither is announced
        // here.
        case Point_Call::Game:
        case Point_Call::None:
            break;
    }
}

// On_Game_Complete calls this after setting both sides back to 0, which clears the finished game's
// points from the board.
void Game_Manager::show_scoreboard() {
    score_system_->Score_Player = score_text(state_.Score_Player);
    score_system_->Score_AI = score_text(state_.Score_AI);
}

// Used for a game that does not decide the match; the deciding one goes to show_match instead.
void Game_Manager::show_game(bool player_won) {
    const int code = player_won ? state_.Country_Player : state_.Country_AI;
    announcer_->Play_Game_Sound(code);
    notifications_->Show_Notification(banner_text("GAME ", country_name(code)));
}

void Game_Manager::show_match(bool player_won) {
    if (player_won) {
        announcer_->Play_Win_Voice(state_.Country_Player);
        notifications_->Show_Notification(banner_text(country_name(state_.Country_Player), " WON THE MATCH"));
        // The celebration is looked up on the controller's own object and is skipped if there is
        // none.
        if (Winning_Celebration* celebration = object().get<Winning_Celebration>()) celebration->Start_Celebration();
        log_info("match", "Player won the match");
    } else {
        notifications_->Show_Notification(banner_text(country_name(state_.Country_AI), " WON THE MATCH"));
        announcer_->Play_Win_Voice(state_.Country_AI);
        log_info("match", "Computer won the match");
    }
}

void Game_Manager::show_fault() {
    notifications_->Show_Notification("FAULT", true);
    announcer_->Play_Fault_Voice();
}

// Voice only: On_DoubleFault calls On_Scored next, and the banner comes from the point or game
// scored there.
void Game_Manager::show_double_fault() { announcer_->Play_Double_Fault_Voice(); }

}  // namespace deuce
