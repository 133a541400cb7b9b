#pragma once
// deuce --autoplay in a window (and in the page): the built-in player plays the match on screen, through
// the same pointer path a finger uses, with the player's real store. It watches every frame from
// outside, so the window's driver needs to know nothing of it; another observer (--stats) still sees
// every frame after it.
#include <memory>

#include "app/hint_tap.h"
#include "platform/frame_observer.h"

namespace deuce {

class Auto_Player;
struct Options;

class Window_Autoplay : public Frame_Observer {
public:
    Window_Autoplay(const Options& options, Frame_Observer* next);
    ~Window_Autoplay() override;

    void frame_begun(Engine& engine) override;
    void frame_ended(Engine& engine) override;

private:
    float skill_;
    Frame_Observer* next_;
    std::unique_ptr<Auto_Player> player_;  // made at the first frame, when the engine is there
    Hint_Tap hint_;
};

}  // namespace deuce
