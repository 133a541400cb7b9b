#pragma once
// The game's own rewarded video: a short spot drawn with widgets inside the clip that the local
// video service plays (assets/templates/Rewarded_Video.xml). A ball bounces across the court,
// the title pops in and breathes, a row of flags rolls by and the captions follow a timeline.
// It counts real frame time, like the clip's countdown, so a paused game does not stop it.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class Object;
class Text;
class Widget;

class Video_Spot : public Behaviour {
public:
    static void describe(Describer<Video_Spot>& d);

    Object* Title = nullptr;
    float Title_Pop = 0.0f;     // seconds the title takes to pop in
    float Title_Breath = 0.0f;  // scale swing afterwards
    Object* Ball = nullptr;
    float Ball_Speed = 0.0f;     // canvas units a second, sideways
    float Ball_Span = 0.0f;      // canvas units the ball crosses before it comes round again
    float Ball_Floor = 0.0f;     // canvas units, the lowest point of a bounce
    float Bounce_Height = 0.0f;  // canvas units
    float Bounce_Period = 0.0f;  // seconds from one bounce to the next
    Object* Flags = nullptr;
    float Flag_Speed = 0.0f;  // canvas units a second
    float Flag_Span = 0.0f;   // width of one set of flags; the row holds two so the wrap is seamless
    Text* Caption = nullptr;
    std::vector<std::string> Captions;
    std::vector<float> Caption_Times;  // seconds into the spot at which each caption comes on

    float played() const { return played_; }

protected:
    void start() override;
    void update() override;

private:
    void pose();

    Widget* ball_ = nullptr;
    Widget* flags_ = nullptr;
    Vec2 ball_home_{0.0f};
    Vec2 flags_home_{0.0f};
    float played_ = 0.0f;
    int caption_ = -1;
};

}  // namespace deuce
