#pragma once
// Keeps this object at a racket's position; its rotation is left alone.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;

class Racket_Follower : public Behaviour {
public:
    static void describe(Describer<Racket_Follower>& d);

    Object* Target_Racket = nullptr;

protected:
    void update() override;
};

}  // namespace deuce
