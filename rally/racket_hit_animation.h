#pragma once
// The short swing of a strike volume: out toward Target_Angle, then back to 0.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class Racket_Hit_Animation : public Behaviour {
public:
    static void describe(Describer<Racket_Hit_Animation>& d);

    float Speed = 0.0f;          // degrees per second
    float Target_Angle = 20.0f;  // local Euler x at the far end of the swing

    void Change_Dir();
    void Deactivate();

protected:
    void awake() override;
    void on_enable() override;
    void start() override;
    void update() override;

private:
    int direction_ = 0;  // 0 swinging out, 1 swinging back
    // A strike enabled us: the first start must not swallow that swing.
    bool swinging_ = false;
};

}  // namespace deuce
