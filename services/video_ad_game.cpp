/*
 * Logs every request for the prompt with the game time before it looks at the panel, so a request
 * with no panel set is still recorded.
 */
#include "services/video_ad_game.h"

#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/object.h"

namespace deuce {

void Video_Ad_Game::describe(Describer<Video_Ad_Game>& d) {
    d.field("Panel_Ok", &Video_Ad_Game::Panel_Ok);
    d.field("Panel_Prompt", &Video_Ad_Game::Panel_Prompt);
    d.op("Show_Panel_Prompt", &Video_Ad_Game::Show_Panel_Prompt);
}

void Video_Ad_Game::Show_Panel_Prompt() {
    log.add("Show_Panel_Prompt", clock().time());
    if (Panel_Prompt) Panel_Prompt->set_active(true);
}

}  // namespace deuce
