/*
 * Ties each behaviour class of the match to a string in the registry passed in. It keeps no state
 * of its own and creates no behaviour here.
 */
#include "match/components.h"

#include "match/check_service_fault.h"
#include "match/countries_list.h"
#include "match/destroy_fire_sounds.h"
#include "match/game_manager.h"
#include "match/notification_manager.h"
#include "match/score_collider.h"
#include "match/score_system.h"
#include "match/service_manager.h"
#include "match/startup_announcement.h"
#include "match/winning_celebration.h"
#include "platform/registry.h"

namespace deuce {

// Each string matches its class name today, but the two are separate: a renamed class needs its
// old string kept here, or scenes that use it no longer match.
void register_match_components(Registry& registry) {
    registry.add<Game_Manager>("Game_Manager");
    registry.add<Service_Manager>("Service_Manager");
    registry.add<Score_Collider>("Score_Collider");
    registry.add<Check_Service_Fault>("Check_Service_Fault");
    // Presentation: scoreboard, announcement card, banner, celebration.
    registry.add<Countries_List>("Countries_List");
    registry.add<Score_System>("Score_System");
    registry.add<Startup_Announcement>("Startup_Announcement");
    registry.add<Notification_Manager>("Notification_Manager");
    registry.add<Winning_Celebration>("Winning_Celebration");
    registry.add<Destroy_Fire_Sounds>("Destroy_Fire_Sounds");
}

}  // namespace deuce
