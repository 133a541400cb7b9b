#pragma once
// How many frames a second are drawn. Where nothing moves that needs 60 (the main menu, the pause
// overlay) the window draws Idle_Rate; with the player's battery saver on, Saver_Rate also on the
// other menus, between points, in replays and on the result screens. Rallies, from the serve to the point,
// are always drawn at the display's rate. The game's steps stay fixed whatever is drawn.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Match_Controller;
class Object;

class Frame_Pacer : public Behaviour {
public:
    static void describe(Describer<Frame_Pacer>& d);

    int Idle_Rate = 0;        // frames a second on this scene's still screen; 0: as any menu
    int Saver_Rate = 30;      // with the battery saver, outside rallies
    Object* Pause = nullptr;  // the pause overlay of a match scene; a still screen while it shows

    // The cap this frame asks for (0 for none).
    int wanted_cap() const;

protected:
    void start() override;
    void update() override;
    void on_disable() override;

private:
    const Match_Controller* match_ = nullptr;  // null outside the match scene
    mutable bool logged_ = false;
};

}  // namespace deuce
