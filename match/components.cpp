#include "announcer/voice_system.h"
#include "app/game_components.h"
#include "frontend/ui_manager.h"
#include "match/check_service_fault.h"
#include "match/countries_list.h"
#include "match/game_manager.h"
#include "match/notification_manager.h"
#include "match/score_collider.h"
#include "match/score_system.h"
#include "match/service_manager.h"
#include "match/winning_celebration.h"
#include "platform/registry.h"
#include "rally/ai_movement.h"
#include "rally/input_script.h"
#include "rally/replay_system.h"
#include "services/video_ad_game.h"

namespace deuce {

void register_match_components(Registry& registry) {
    registry.add<Game_Manager>("Game_Manager");
    registry.add<Service_Manager>("Service_Manager");
    registry.add<Score_Collider>("Score_Collider");
    registry.add<Check_Service_Fault>("Check_Service_Fault");
    // Minimal partners of the match, registered here until their full versions take them over and
    // register them in their own folders.
    registry.add<Notification_Manager>("Notification_Manager");
    registry.add<Score_System>("Score_System");
    registry.add<Countries_List>("Countries_List");
    registry.add<Winning_Celebration>("Winning_Celebration");
    registry.add<Voice_System>("Voice_System");
    registry.add<UI_Manager>("UI_Manager");
    registry.add<Video_Ad_Game>("Video_Ad_Game");
    registry.add<Replay_System>("Replay_System");
    registry.add<Input_Script>("Input_Script");
    registry.add<AI_Movement>("AI_Movement");
}

}  // namespace deuce
