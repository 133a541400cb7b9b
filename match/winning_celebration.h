#pragma once
// Minimal partner: records the start of the celebration and shows the fireworks object; the full
// celebration (with its firecracker sounds) replaces it.
#include "match/call_log.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;

class Winning_Celebration : public Behaviour {
public:
    static void describe(Describer<Winning_Celebration>& d);

    Object* Firecrackers = nullptr;  // hidden until the celebration
    float Min_Delay = 0.5f;
    float Max_Delay = 1.5f;

    void Start_Celebration();

    Call_Log log;  // "Start_Celebration"

protected:
    void start() override;
};

}  // namespace deuce
