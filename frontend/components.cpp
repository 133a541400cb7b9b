/*
 * Ties each behaviour class of this folder to the string it is looked up by, in one function that
 * fills the registry it is handed. The includes supply the class definitions that the add calls
 * are instantiated with, so a new behaviour needs both its header and its own line here. Nothing
 * is created at this point; the function keeps no state and only passes types and names on.
 */
#include "frontend/components.h"

#include "frontend/audio_manager.h"
#include "frontend/ball_selection.h"
#include "frontend/country_selection_tournament.h"
#include "frontend/first_match_hint.h"
#include "frontend/frame_pacer.h"
#include "frontend/fullscreen_switch.h"
#include "frontend/left_handed_layout.h"
#include "frontend/loading_bar.h"
#include "frontend/main_menu_ui.h"
#include "frontend/racket_selection.h"
#include "frontend/return_prompt.h"
#include "frontend/serve_prompt.h"
#include "frontend/settings_menu.h"
#include "frontend/stadium_selection.h"
#include "frontend/store_script.h"
#include "frontend/ui_manager.h"
#include "frontend/video_ad_button_blink.h"
#include "frontend/video_ad_game.h"
#include "frontend/video_ad_store.h"
#include "frontend/weather_system.h"
#include "platform/registry.h"

namespace deuce {

void register_frontend_components(Registry& registry) {
    // The string is what ties a scene file to the class. A class can be renamed in C++ without
    // touching the scenes as long as its string stays, while a changed string has to be changed in
    // the scene files too.
    registry.add<Main_Menu_UI>("Main_Menu_UI");
    registry.add<Country_Selection_Tournament>("Country_Selection_Tournament");
    registry.add<Store_Script>("Store_Script");
    registry.add<Weather_System>("Weather_System");
    registry.add<Stadium_Selection>("Stadium_Selection");
    registry.add<Racket_Selection>("Racket_Selection");
    registry.add<Ball_Selection>("Ball_Selection");
    registry.add<Audio_Manager>("Audio_Manager");
    registry.add<Fullscreen_Switch>("Fullscreen_Switch");
    registry.add<Loading_Bar>("Loading_Bar");
    registry.add<UI_Manager>("UI_Manager");
    registry.add<First_Match_Hint>("First_Match_Hint");
    registry.add<Serve_Prompt>("Serve_Prompt");
    registry.add<Return_Prompt>("Return_Prompt");
    // The rewarded videos: coins in the store, extra time at the end of a lost match
    registry.add<Video_Ad_Store>("Video_Ad_Store");
    registry.add<Video_Ad_Button_Blink>("Video_Ad_Button_Blink");
    registry.add<Video_Ad_Game>("Video_Ad_Game");
    registry.add<Settings_Menu>("Settings_Menu");
    registry.add<Left_Handed_Layout>("Left_Handed_Layout");
    registry.add<Frame_Pacer>("Frame_Pacer");
}

}  // namespace deuce
