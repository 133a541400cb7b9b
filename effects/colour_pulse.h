#pragma once
// The colour pulse shared by Blink_Image and Blink_Text: a widget's colour eased up toward Max_Col
// and down toward Min_Col, turning round on alpha alone. While no pulse runs the widget rests at
// Col_Blank and the behaviour does no per-frame work.
#include "platform/behaviour.h"
#include "platform/class_info.h"
#include "platform/math.h"

namespace deuce {

class Graphic;

class Colour_Pulse : public Behaviour {
public:
    Color Max_Col{1.0f};
    Color Min_Col{1.0f, 1.0f, 1.0f, 0.0f};
    Color Col_Blank{1.0f};
    bool Start_On_Start = false;
    float Speed = 1.0f;  // interpolation rate, per second
    // 0: heading for Max_Col; anything else: heading for Min_Col.
    int Dir = 0;

    void Start_Blink();
    void Stop_Blink();

    bool pulsing() const { return pulsing_; }

protected:
    // The widget on the same object that the member drives; null when there is none.
    virtual Graphic* find_widget() = 0;
    virtual const char* widget_kind() const = 0;

    void start() override;
    void update() override;

private:
    Graphic* graphic_ = nullptr;
    bool pulsing_ = false;
};

// Both members author the same fields and operations.
template <class T>
void describe_colour_pulse(Describer<T>& d) {
    d.field("Max_Col", &T::Max_Col);
    d.field("Min_Col", &T::Min_Col);
    d.field("Col_Blank", &T::Col_Blank);
    d.field("Start_On_Start", &T::Start_On_Start);
    d.field("Speed", &T::Speed);
    d.field("Dir", &T::Dir);
    d.op("Start_Blink", &T::Start_Blink);
    d.op("Stop_Blink", &T::Stop_Blink);
}

}  // namespace deuce
