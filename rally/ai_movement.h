#pragma once
// Minimal partner: puts the opponent's racket home when the match starts and otherwise leaves it
// where the serve set-up places it. The full opponent movement (chase and drift) replaces it.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;

class AI_Movement : public Behaviour {
public:
    static void describe(Describer<AI_Movement>& d);

    Object* Racket = nullptr;
    Object* Racket_Init_Pos = nullptr;

    // The racket home, turned to (0, 90, 0).
    void Reset_Racket();

protected:
    void start() override;
};

}  // namespace deuce
