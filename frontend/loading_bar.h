#pragma once
// The progress bar of a loading screen: while the screen is up, its fill grows from empty to full
// over Duration seconds of game time (by default the delay before the next scene replaces this one).
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Widget;

// Seconds of game time a loading screen stays up before the next scene replaces it: the menus wait
// this long and the bar fills over it.
inline constexpr float loading_delay = 0.2f;

class Loading_Bar : public Behaviour {
public:
    static void describe(Describer<Loading_Bar>& d);

    Widget* Fill = nullptr;          // stretched from its left edge by its right anchor
    float Duration = loading_delay;  // seconds

    float progress() const { return progress_; }

protected:
    void on_enable() override;
    void update() override;

private:
    void show();
    float progress_ = 0.0f;
};

}  // namespace deuce
