#pragma once
// When the player wins the match: the fireworks over the court are switched on and, from 1.5 s
// later, three firecracker sounds pop on their own random rhythms until the scene is left. Each pop
// is an instance of a sound template that plays at once and removes itself (Destroy_Fire_Sounds).
#include "match/call_log.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;
struct Object_Template;

class Winning_Celebration : public Behaviour {
public:
    static void describe(Describer<Winning_Celebration>& d);

    Object* Firecrackers = nullptr;  // the firework effect; hidden until the celebration
    // Templates by name (assets/templates/NAME.xml); each plays its sound when created.
    const Object_Template* Firecracker_Sound_1 = nullptr;
    const Object_Template* Firecracker_Sound_2 = nullptr;
    const Object_Template* Firecracker_Sound_3 = nullptr;
    float Min_Delay = 0.5f;  // seconds before a sound repeats, drawn from [Min_Delay, Max_Delay]
    float Max_Delay = 1.5f;

    void Start_Celebration();

    // When set, every start is noted here with its game time (tests, tracing).
    Call_Log* calls = nullptr;

protected:
    void start() override;

private:
    // Delayed calls.
    void Start_Random_Sounds();
    void Play_Fire_1();
    void Play_Fire_2();
    void Play_Fire_3();

    void pop(const Object_Template* sound, const char* operation);
    float next_delay();
};

}  // namespace deuce
