#pragma once
// Minimal partner: the player's racket control as the match controller and serve set-up use it, its
// enabled state and Reset_Racket. Records Reset_Racket. The full pointer control replaces it.
#include "match/call_log.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;

class Input_Script : public Behaviour {
public:
    static void describe(Describer<Input_Script>& d);

    Object* Racket = nullptr;
    Object* Racket_Init_Pos = nullptr;

    // The racket home, turned to (0, -90, 0).
    void Reset_Racket();

    Call_Log log;

protected:
    void start() override;
};

}  // namespace deuce
