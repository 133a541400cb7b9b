#pragma once
// Keeps the screen awake while the game runs: a match is watched more than it is touched.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class Never_Sleep : public Behaviour {
public:
    static void describe(Describer<Never_Sleep>& d);

protected:
    void start() override;
};

}  // namespace deuce
