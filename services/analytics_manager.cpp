/*
 * Starts the analytics session from the component's start and wraps two common kinds of event. The
 * session options are filled in locally and handed over together with the key read from the
 * settings. The two log methods use no state of the component and turn their arguments into an
 * event with one name and value pair.
 */
#include "services/analytics_manager.h"

#include <string>

#include "platform/analytics.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/settings.h"

namespace deuce {

void AnalyticsManager::describe(Describer<AnalyticsManager>&) {}

void AnalyticsManager::start() {
    Analytics_Session_Settings session;
    session.debug_logging = true;
    session.log_level = Analytics_Log_Level::Verbose;
    session.crash_reporting = true;
    session.count_background_sessions = true;
    session.continue_session_ms = 6000;  // a return within 6 s goes on with the same session
    engine().analytics().start_session(session, engine().settings().text("analytics.key"));
}

void AnalyticsManager::LogScreen_GA(Analytics& analytics, std::string_view ScreenName) {
    // The screen's name is the parameter's key, not its value: "Shop" is logged as Shop =
    // "Viewed".
    analytics.log_event("ScreenView", Analytics_Params{{std::string(ScreenName), "Viewed"}});
}

void AnalyticsManager::LogEvent_GA(Analytics& analytics, std::string_view EventCategory, std::string_view EventName,
                                   std::string_view EventValue) {
    analytics.log_event(EventCategory, Analytics_Params{{std::string(EventName), std::string(EventValue)}});
}

}  // namespace deuce
