#pragma once
// Starts the analytics session whenever a scene that carries it starts, and offers the two logging
// operations to any part of the game. The logging operations need no instance: they take the
// engine's analytics service.
#include <string_view>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Analytics;

class AnalyticsManager : public Behaviour {
public:
    static void describe(Describer<AnalyticsManager>& d);

    // One event "ScreenView" with the single parameter ScreenName = "Viewed".
    static void LogScreen_GA(Analytics& analytics, std::string_view ScreenName);
    // One event named EventCategory with the single parameter EventName = EventValue.
    static void LogEvent_GA(Analytics& analytics, std::string_view EventCategory, std::string_view EventName,
                            std::string_view EventValue);

protected:
    void start() override;
};

}  // namespace deuce
