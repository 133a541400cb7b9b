/*
 * Runs the opening card through delayed calls set going by start(). Get_Data() fills in names,
 * flags and heading from the controller's state, Enable_Me() shows the card and Disable_Me() hides
 * it. The first two are timed independently from start-up, while the hiding is scheduled by
 * Enable_Me() itself. Widgets and objects left unassigned are skipped.
 */
#include "match/startup_announcement.h"

#include <string>

#include "game/main_camera.h"
#include "match/countries_list.h"
#include "match/game_manager.h"
#include "platform/class_info.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace deuce {

void Startup_Announcement::describe(Describer<Startup_Announcement>& d) {
    d.field("T_Player", &Startup_Announcement::T_Player);
    d.field("T_AI", &Startup_Announcement::T_AI);
    d.field("Im_Player", &Startup_Announcement::Im_Player);
    d.field("Im_AI", &Startup_Announcement::Im_AI);
    d.field("GO_Tounament", &Startup_Announcement::GO_Tounament);
    d.field("GO_Vs", &Startup_Announcement::GO_Vs);
    d.field("Delay_Enable", &Startup_Announcement::Delay_Enable);
    d.field("Duration", &Startup_Announcement::Duration);
    d.field("GO_Announcement", &Startup_Announcement::GO_Announcement);
    d.op("Get_Data", &Startup_Announcement::Get_Data);
    d.op("Enable_Me", &Startup_Announcement::Enable_Me);
    d.op("Disable_Me", &Startup_Announcement::Disable_Me);
}

void Startup_Announcement::start() {
    game_manager_ = main_camera_component<Game_Manager>(scene());
    if (!game_manager_)
        log_error("match", "Startup_Announcement on '%s': no Game_Manager on the main camera; the card stays empty",
                  object().path().c_str());
    // With Delay_Enable below 0.5 the card shows its authored content first: at 0.2 that lasts 0.3
    // s.
    invoke("Get_Data", 0.5f);
    invoke("Enable_Me", Delay_Enable);
    if (GO_Announcement) GO_Announcement->set_active(false);
}

void Startup_Announcement::Get_Data() {
    // Returns before the headings are touched, so both stay as authored; the card is still shown
    // and hidden on time.
    if (!game_manager_) return;
    // Taken from the main camera, whereas Score_System looks for the list on its own object.
    const Countries_List* countries = main_camera_component<Countries_List>(scene());
    if (countries) {
        // A code outside the lists leaves that name or flag as authored (the lookup logs it).
        if (const std::string* name = countries->name(game_manager_->state().Country_Player, "announcement card");
            name && T_Player)
            T_Player->text = *name;
        if (const std::string* name = countries->name(game_manager_->state().Country_AI, "announcement card");
            name && T_AI)
            T_AI->text = *name;
        if (const Image* flag = countries->flag(game_manager_->state().Country_Player, "announcement card");
            flag && Im_Player)
            Im_Player->picture = flag;
        if (const Image* flag = countries->flag(game_manager_->state().Country_AI, "announcement card"); flag && Im_AI)
            Im_AI->picture = flag;
    } else {
        log_error("match", "Startup_Announcement: no Countries_List on the main camera; no names or flags");
    }
    // Both go off first, so at most one heading shows, whatever the scene had active.
    if (GO_Tounament) GO_Tounament->set_active(false);
    if (GO_Vs) GO_Vs->set_active(false);
    // Match type 0 picks GO_Vs and any other value GO_Tounament; this runs even when the country
    // list is absent.
    Object* heading = game_manager_->state().Match_Type != 0 ? GO_Tounament : GO_Vs;
    if (heading) heading->set_active(true);
}

void Startup_Announcement::Enable_Me() {
    if (GO_Announcement) GO_Announcement->set_active(true);
    // Counted from the showing, not from start-up: Delay_Enable 1 and Duration 3 hide the card at
    // 4 s.
    invoke("Disable_Me", Duration);
}

void Startup_Announcement::Disable_Me() {
    if (GO_Announcement) GO_Announcement->set_active(false);
}

}  // namespace deuce
