#pragma once
// Slides the texture of two board renderers one whole texture height at a time: the first slide
// 2 s after the start, then one every 4 s, eased at Speed. It writes the shared material, so every
// board drawn with it scrolls in step.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Mesh_Renderer;

class Banner_Scroll : public Behaviour {
public:
    static void describe(Describer<Banner_Scroll>& d);

    Mesh_Renderer* Sample_Obj = nullptr;
    Mesh_Renderer* Sample_Obj_2 = nullptr;
    float Speed = 1.0f;  // easing rate, per second

    float target_offset() const { return target_offset_; }
    float current_offset() const { return current_offset_; }

protected:
    void start() override;
    void update() override;

private:
    void Scroll_Now();

    float target_offset_ = 0.0f;
    float current_offset_ = 0.0f;
};

}  // namespace deuce
