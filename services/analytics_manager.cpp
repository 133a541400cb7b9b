/*
 * Builds the analytics session from the settings when the behaviour starts, and packs screen views
 * and named events into events of one parameter. The log level goes from its settings text through
 * log_level_named into the session settings, which start_session takes together with the key. The
 * two logging operations are static and keep no state, so they do not check that a session has
 * been started.
 */
#include "services/analytics_manager.h"

#include <string>

#include "platform/analytics.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace deuce {

namespace {

// The service's level named in the settings; its quietest level for a name it does not know.
Analytics_Log_Level log_level_named(std::string_view name) {
    struct Named {
        std::string_view name;
        Analytics_Log_Level level;
    };
    static constexpr Named levels[] = {{"verbose", Analytics_Log_Level::Verbose},
                                       {"debug", Analytics_Log_Level::Debug},
                                       {"info", Analytics_Log_Level::Info},
                                       {"warning", Analytics_Log_Level::Warning},
                                       {"error", Analytics_Log_Level::Error}};
    // The match is exact and case-sensitive: "info" gives Info, while "Info" or an empty name
    // falls through to the warning and Error.
    for (const Named& n : levels)
        if (n.name == name) return n.level;
    // A string_view need not end in a zero byte, so its length is passed as the precision, which
    // has to be an int.
    log_warning("analytics", "analytics.log_level '%.*s' is not verbose, debug, info, warning or error; using error",
                static_cast<int>(name.size()), name.data());
    return Analytics_Log_Level::Error;
}

}  // namespace

void AnalyticsManager::describe(Describer<AnalyticsManager>&) {}

void AnalyticsManager::start() {
    Analytics_Session_Settings session;
    const Settings& settings = engine().settings();
    session.debug_logging = settings.flag("analytics.debug_logging", false);
    // With no setting the level is Warning; a misspelt one ends up at the quieter Error.
    session.log_level = log_level_named(settings.text("analytics.log_level", "warning"));
    session.crash_reporting = true;
    session.count_background_sessions = true;
    session.continue_session_ms = 6000;  // a return within 6 s goes on with the same session
    engine().analytics().start_session(session, settings.text("analytics.key"));
}

void AnalyticsManager::LogScreen_GA(Analytics& analytics, std::string_view ScreenName) {
    analytics.log_event("ScreenView", Analytics_Params{{std::string(ScreenName), "Viewed"}});
}

void AnalyticsManager::LogEvent_GA(Analytics& analytics, std::string_view EventCategory, std::string_view EventName,
                                   std::string_view EventValue) {
    analytics.log_event(EventCategory, Analytics_Params{{std::string(EventName), std::string(EventValue)}});
}

}  // namespace deuce
