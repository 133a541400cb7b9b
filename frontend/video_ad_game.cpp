#include "frontend/video_ad_game.h"

#include <string>

#include "frontend/ui_manager.h"
#include "game/keys.h"
#include "game/stored_values.h"
#include "match/match_controller.h"
#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/rewarded_video.h"
#include "platform/scene.h"

namespace deuce {

namespace {
const char* const k_tag = "video";
const char* const k_placement = "rewardedVideo";
}  // namespace

void Video_Ad_Game::describe(Describer<Video_Ad_Game>& d) {
    d.field("Panel_Ok", &Video_Ad_Game::Panel_Ok);
    d.field("Panel_Prompt", &Video_Ad_Game::Panel_Prompt);
    d.op("Show_Panel_Prompt", &Video_Ad_Game::Show_Panel_Prompt);
    d.op("Show_Ad_For_Money", &Video_Ad_Game::Show_Ad_For_Money);
    d.op("On_Decline", &Video_Ad_Game::On_Decline);
    d.op("OnPanel_OK", &Video_Ad_Game::OnPanel_OK);
}

void Video_Ad_Game::Show_Panel_Prompt() {
    if (Panel_Prompt) Panel_Prompt->set_active(true);
}

void Video_Ad_Game::Show_Ad_For_Money() {
    Rewarded_Video& video = engine().rewarded_video();
    // Not ready: the prompt stays and the player can try again or decline.
    if (!video.is_ready(k_placement)) return;
    if (Panel_Prompt) Panel_Prompt->set_active(false);
    // The result may come after this behaviour is gone; it is looked up again by handle.
    Scene* owner = &scene();
    const Handle<Video_Ad_Game> self = handle_of(*this);
    video.show(k_placement, [owner, self](Video_Result result) {
        if (Video_Ad_Game* offer = owner->resolve(self)) offer->Give_Free_Money(result);
    });
}

void Video_Ad_Game::On_Decline() {
    if (Panel_Prompt) Panel_Prompt->set_active(false);
    show_lose_screen();
}

void Video_Ad_Game::Give_Free_Money(Video_Result result) {
    if (result == Video_Result::Finished) {
        if (Panel_Ok) Panel_Ok->set_active(true);
        return;
    }
    // No extra time; the match ends as lost.
    show_lose_screen();
}

void Video_Ad_Game::OnPanel_OK() {
    if (Panel_Ok) Panel_Ok->set_active(false);
    const Match_Controller* gm = object().get<Match_Controller>();
    if (!gm) {
        log_error(k_tag, "no Game_Manager on '%s'; no extra time", object().path().c_str());
        return;
    }
    Prefs& prefs = engine().prefs();
    // One game more, within the length a continued match accepts.
    const int total = gm->state().Total_Games < 1 ? 1 : gm->state().Total_Games;
    prefs.write_int(keys::total_games, total < max_total_games ? total + 1 : max_total_games);
    prefs.write_int(keys::game_player, gm->state().Games_Player);
    prefs.write_int(keys::game_ai, gm->state().Games_AI);
    prefs.write_int(keys::is_extra_time, 1);
    prefs.save();
    restart_match();
}

void Video_Ad_Game::show_lose_screen() {
    if (Match_Controller* gm = object().get<Match_Controller>()) gm->Show_Lose_UI();
}

void Video_Ad_Game::restart_match() {
    // The in-match menus' restart restores the time scale, shows the loading screen and reloads.
    if (UI_Manager* menus = object().get<UI_Manager>()) {
        menus->OnRestart();
        return;
    }
    log_error(k_tag, "no UI_Manager on '%s'; reloading the match directly", object().path().c_str());
    clock().set_time_scale(1.0f);
    engine().load_scene(engine().scene_index());
}

}  // namespace deuce
