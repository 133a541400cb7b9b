#pragma once
// A placeholder kept where scenes carry it; the session is started by AnalyticsManager.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class AnalyticsCode : public Behaviour {
public:
    static void describe(Describer<AnalyticsCode>&) {}
};

}  // namespace deuce
