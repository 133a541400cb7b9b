#pragma once
// The card at the start of the match: both countries' names and flags under a heading that tells a
// single match from a tournament match. Hidden at start-up, filled at 0.5 s, shown at Delay_Enable
// and hidden again Duration later; timed only by its own two values, once per scene load.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Game_Manager;
class Image_Widget;
class Object;
class Text;

class Startup_Announcement : public Behaviour {
public:
    static void describe(Describer<Startup_Announcement>& d);

    Text* T_Player = nullptr;
    Text* T_AI = nullptr;
    Image_Widget* Im_Player = nullptr;
    Image_Widget* Im_AI = nullptr;
    Object* GO_Tounament = nullptr;     // heading of a tournament match
    Object* GO_Vs = nullptr;            // heading of a single match
    float Delay_Enable = 0.0f;          // seconds from start-up to showing the card
    float Duration = 0.0f;              // seconds the card stays up
    Object* GO_Announcement = nullptr;  // the card itself

    // Hides the card (also the target of a control that closes it).
    void Disable_Me();

protected:
    void start() override;

private:
    // Delayed calls.
    void Get_Data();
    void Enable_Me();

    Game_Manager* game_manager_ = nullptr;
};

}  // namespace deuce
