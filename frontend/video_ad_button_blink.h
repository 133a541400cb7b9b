#pragma once
// The store's video button: enabled and pulsing between its own size and Max_Scale while a video
// is ready, disabled (and held at its size) otherwise.
#include "platform/behaviour.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class Button;
class Object;
class Video_Ad_Store;

class Video_Ad_Button_Blink : public Behaviour {
public:
    static void describe(Describer<Video_Ad_Button_Blink>& d);

    Video_Ad_Store* VAS = nullptr;
    bool Should_Show = false;  // set when the behaviour first starts
    Object* Button_Ad = nullptr;
    float Max_Scale = 1.0f;
    float Interval = 1.0f;  // seconds between changes of the target
    float Speed = 1.0f;     // fraction of the remaining difference, per second

    const Vec3& target_scale() const { return target_scale_; }

protected:
    void start() override;
    void update() override;

private:
    void Change_Target();
    void Enable_Button();
    void Disable_Button();

    Vec3 target_scale_{1.0f};
    Button* button_ = nullptr;
};

}  // namespace deuce
