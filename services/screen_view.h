#pragma once
// On a scene's analytics object, after AnalyticsManager: says once, when the scene starts, that the
// player saw this screen (the event "ScreenView" with the single parameter ScreenName = "Viewed").
#include <string>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class Screen_View : public Behaviour {
public:
    static void describe(Describer<Screen_View>& d);

    std::string ScreenName;  // as the analytics reports show it: "Main_Menu", "Match", ...

protected:
    void start() override;
};

}  // namespace deuce
