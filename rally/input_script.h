#pragma once
// The player's racket control: the primary pointer drives the racket over the court, tilts it with its sideways
// offset, and measures sideways flicks that turn the next shot left or right.
#include "match/match_partners.h"
#include "platform/math.h"
#include "platform/physics.h"

namespace deuce {

template <class T>
class Describer;
class Camera;
class Object;

class Input_Script : public Match_Input {
public:
    static void describe(Describer<Input_Script>& d);
    Input_Script();

    Object* Racket = nullptr;
    float Move_Speed = 0.0f;                // world units per second along each ground axis
    Camera* Cam = nullptr;                  // casts the pointer ray onto the input surface
    Object* Limit_Up_Left = nullptr;        // smallest x, largest z
    Object* Limit_Down_Right = nullptr;     // largest x, smallest z
    Object* Center_Reference = nullptr;     // its world x is the centre line of the tilt
    float Angle = 0.0f;                     // tilt degrees per world unit of sideways offset
    float Speed_Rotation = 0.0f;            // tilt degrees per second
    float Horizontal_Distance = 0.0f;       // the flick measure; 0 while no flick is live
    Camera* UI_Cam = nullptr;               // converts the pointer for the flick measure
    Object* Direction_Transform = nullptr;  // its yaw gives the player's shot its direction
    bool IsHorizontal = false;              // the flick measure is live
    Object* Racket_Init_Pos = nullptr;
    Object* Left_Angle = nullptr;  // aim node of a strong flick to the left (yaw only)
    Object* Right_Angle = nullptr;
    Object* Left_Angle_Light = nullptr;  // aim node of a light flick to the left
    Object* Right_Angle_Light = nullptr;
    float Swipe_Intensity = 30.0f;  // follower lag to flick measure
    // A finger that goes down below the rectangle's near edge on screen, where a thumb rests, plays
    // the whole reach from there: for that drag the lower part of the screen, from its bottom edge up
    // to where the far edge shows, is spread over the rectangle's depth, and the head stands straight
    // above the finger (the more so the lower the finger; not at all from the far edge up). A finger
    // that goes down higher, on the racket or the court, keeps the head under it. Off, every drag
    // keeps the head under the finger and the screen below the near edge moves nothing.
    bool Spread_Reach = false;

    // Where on screen (pixels, origin bottom-left) a finger puts the head over this point of the input
    // surface, in the drag under way or else in one that starts there: what a hand that teaches a
    // gesture has to show.
    Vec2 finger_for(const Vec3& surface_point) const override;
    // The drag under way spreads the lower screen over the reach (it went down below the near edge).
    bool spreading() const { return spreading_; }

    void Reset_Racket() override;
    void Check_Force_Direction();
    void Reset_Horizontal_Value();
    void Start_Horizontal_Value();

protected:
    void start() override;
    void update() override;

private:
    Vec3 pointer_on_ui_camera() const;
    // Where the ray from Cam through a screen point meets the input surface; false if it meets
    // nothing or another collider first.
    bool surface_under(const Vec2& screen_point, Vec3& hit);
    // The screen heights (pixels) of the rectangle's near and far edges on the input surface at this
    // height; false when the near edge is off the bottom or the two cross.
    bool reach_on_screen(float height, float& near_y, float& far_y) const;

    Vec3 target_position_{0.0f};
    Vec3 input_position_{0.0f};
    Raycast_Hit hit_;
    float elastic_value_ = 15.0f;  // follower speed, flick camera units per second
    Vec3 screen_touch_pos_{0.0f};
    Vec3 screen_follower_pos_{0.0f};
    bool spreading_ = false;
};

}  // namespace deuce
