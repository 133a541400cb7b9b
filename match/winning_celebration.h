#pragma once
// When the player wins the match: the fireworks over the court are switched on and, from 1.5 s
// later, three firecracker sounds pop on their own random rhythms until the scene is left. Each pop
// is an object made from a sound template that plays as it is shown and is hidden again 1.1 s later
// (Destroy_Fire_Sounds); the objects are made when the behaviour starts and shown again for later
// pops, so the celebration makes and destroys nothing while it runs.
#include <array>
#include <vector>

#include "match/call_observer.h"
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/math.h"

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

    // When set, told of every start with its game time (tests listen here).
    Call_Observer* calls = nullptr;

protected:
    void start() override;
    void update() override;

private:
    // Delayed calls.
    void Start_Random_Sounds();
    void Play_Fire_1();
    void Play_Fire_2();
    void Play_Fire_3();

    void pop(int sound, const char* operation);
    void show_fireworks();
    float next_delay();
    // The sound objects of one template; a new one joins only when every one is still sounding.
    Object* free_sound(int sound, const Vec3& position);
    Object* add_sound(int sound, const Vec3& position);
    const Object_Template* sound_template(int sound) const;

    std::array<std::vector<Handle<Object>>, 3> sounds_;
    bool celebrating_ = false;
    bool logged_motion_ = false;
};

}  // namespace deuce
