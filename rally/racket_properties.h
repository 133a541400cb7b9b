#pragma once
// Keeps two aim nodes turned toward their shot targets, once per frame.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;

class Racket_Properties : public Behaviour {
public:
    static void describe(Describer<Racket_Properties>& d);

    Object* Left_Angle = nullptr;
    Object* Right_Angle = nullptr;
    Object* Left_Target = nullptr;
    Object* Right_Target = nullptr;

protected:
    void update() override;
};

}  // namespace deuce
