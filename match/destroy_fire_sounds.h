#pragma once
// Carried by the firecracker sound templates: an instance removes itself 1.1 s after it first
// starts, whatever the length of its sound.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class Destroy_Fire_Sounds : public Behaviour {
public:
    static void describe(Describer<Destroy_Fire_Sounds>&) {}

protected:
    void start() override;
};

}  // namespace deuce
