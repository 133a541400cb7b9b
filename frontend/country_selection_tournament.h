#pragma once
// One tile of the tournament ladder: hidden for the player's own country, closed (locked, not
// tappable) above the highest open rung, open otherwise. Tapping an open tile sets up a tournament
// match against the tile's country with the tile's rewards and starts it through the main menu.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Image_Widget;

class Country_Selection_Tournament : public Behaviour {
public:
    static void describe(Describer<Country_Selection_Tournament>& d);

    int My_Number = 0;  // the tile's country code, which is also its rung
    Image_Widget* My_Lock = nullptr;
    int Reward_Win = 0;
    int Reward_Lose = 0;
    int Last_Played_Tournament = 0;  // the highest open rung, as computed at start

    // The tile's tap.
    void OnClick();

protected:
    void start() override;
};

}  // namespace deuce
