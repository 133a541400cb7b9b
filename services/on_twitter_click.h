#pragma once
// A link control that is there in the layout but leads nowhere: a tap on it does nothing.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class On_Twitter_Click : public Behaviour {
public:
    static void describe(Describer<On_Twitter_Click>&) {}
};

}  // namespace deuce
