#pragma once
// The full-screen control of the menu: shows whether the game fills the screen and asks for the other
// state when tapped. Where the screen cannot be filled (a browser that refuses it) the control hides.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
struct Image;

class Fullscreen_Switch : public Behaviour {
public:
    static void describe(Describer<Fullscreen_Switch>& d);

    const Image* Enter = nullptr;  // shown while windowed: the tap fills the screen
    const Image* Leave = nullptr;  // shown while full screen

    // The control's tap.
    void OnFullscreen();

protected:
    void update() override;
};

}  // namespace deuce
