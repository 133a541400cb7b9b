#pragma once
// A developer's trigger for the banner: the space key puts a test text in a banner in progress (an
// idle banner, whose behaviour sleeps, is left alone). Placed anywhere in the match scene by a
// developer, never by a shipped scene.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class Debug_Test_Key : public Behaviour {
public:
    static void describe(Describer<Debug_Test_Key>& d);

protected:
    void update() override;
};

}  // namespace deuce
