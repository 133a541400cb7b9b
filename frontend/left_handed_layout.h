#pragma once
// The left-handed layout: while the player's setting is on, the listed controls sit mirrored across
// the screen (anchors, pivot and offset turned about the vertical centre line) and the listed
// pictures are drawn mirrored (a left hand for the hints). Follows the setting from frame to frame,
// so a change on the settings screen shows at once.
#include <vector>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;

class Left_Handed_Layout : public Behaviour {
public:
    static void describe(Describer<Left_Handed_Layout>& d);

    std::vector<Object*> Mirrored;  // placed on the other side
    std::vector<Object*> Flipped;   // drawn as in a mirror, where they stand

protected:
    void awake() override;
    void update() override;

private:
    void follow_setting();
    void mirror_all();

    bool applied_ = false;
    bool logged_ = false;
};

}  // namespace deuce
