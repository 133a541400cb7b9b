/*
 * Reports one screen view under the scene's ScreenName when the behaviour starts.
 */
#include "services/screen_view.h"

#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "services/analytics_manager.h"

namespace deuce {

void Screen_View::describe(Describer<Screen_View>& d) { d.field("ScreenName", &Screen_View::ScreenName); }

void Screen_View::start() {
    // The name becomes the key of the event's parameter, so an empty one would identify no screen.
    if (ScreenName.empty()) {
        log_error("analytics", "Screen_View on '%s' has no ScreenName; no screen event", object().path().c_str());
        return;
    }
    AnalyticsManager::LogScreen_GA(engine().analytics(), ScreenName);
}

}  // namespace deuce
