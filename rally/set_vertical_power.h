#pragma once
// The player's launch pitch: flatter the nearer the racket stands to Racket_Max_Pos.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;

class Set_Vertical_Power : public Behaviour {
public:
    static void describe(Describer<Set_Vertical_Power>& d);

    Object* Racket = nullptr;        // its local x is read
    Object* Power_Vector = nullptr;  // its local pitch is driven
    float Racket_Distance = 0.0f;
    float Max_Angle = 0.0f;        // authored pitch of Power_Vector, signed
    float Racket_Max_Pos = 0.0f;   // racket local x at which the pitch is -5.52 degrees
    float Racket_Min_Pos = 0.0f;   // racket local x at start
    float Vertical_Factor = 0.0f;  // degrees of pitch per unit of local x

protected:
    void start() override;
    void update() override;
};

}  // namespace deuce
