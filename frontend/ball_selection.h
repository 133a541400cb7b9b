#pragma once
// Paints the ball on this object with a ball texture: the store's choice in the store and in single
// matches, a random one in tournament matches.
#include <vector>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
struct Image;

enum class Scene_Type : int { Match = 0, Store = 1 };

class Ball_Selection : public Behaviour {
public:
    static void describe(Describer<Ball_Selection>& d);

    std::vector<const Image*> Tex_Balls;  // its length is the number of balls
    int Current_Ball = 0;
    Scene_Type sceneType = Scene_Type::Match;

    void Set_Ball();

protected:
    void awake() override;
    void start() override;

private:
    // A random ball rather than the stored choice; a bad match type is logged unless `logged`.
    bool draws_at_random(bool& logged);
    bool logged_range_ = false;
};

}  // namespace deuce
