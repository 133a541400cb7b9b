/*
 * Ties the behaviour types of this folder to the names scene files use for them, in one pass over
 * the registry the caller hands in. The strings are what scenes refer to, so renaming a class must
 * leave its string as it is.
 */
#include "services/components.h"

#include "platform/registry.h"
#include "services/analytics_code.h"
#include "services/analytics_manager.h"
#include "services/cross_promo.h"
#include "services/on_facebook_click.h"
#include "services/on_moregames_click.h"
#include "services/on_twitter_click.h"
#include "services/on_youtube_click.h"
#include "services/screen_view.h"
#include "services/show_ad.h"
#include "services/video_spot.h"

namespace deuce {

void register_services_components(Registry& registry) {
    // Promotion panel
    registry.add<CrossPromo>("CrossPromo");
    // Analytics and outbound links
    registry.add<AnalyticsManager>("AnalyticsManager");
    // It has no fields or operations, but scenes that carry it still need the name to be known.
    registry.add<AnalyticsCode>("AnalyticsCode");
    registry.add<Screen_View>("Screen_View");
    registry.add<On_Youtube_Click>("On_Youtube_Click");
    registry.add<On_Facebook_Click>("On_Facebook_Click");
    registry.add<On_Twitter_Click>("On_Twitter_Click");
    registry.add<On_MoreGames_Click>("On_MoreGames_Click");
    // The scene cover and the video spot
    registry.add<Show_Ad>("Show_Ad");
    registry.add<Video_Spot>("Video_Spot");
}

}  // namespace deuce
