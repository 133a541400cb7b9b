#pragma once
// Teaches the return. The first time the opponent serves to a player (remembered by a preference
// key, written when it shows), a line over the court says what to do, from the serve's set-up until
// the player strikes the ball or the point ends. It never takes a tap.
#include <string>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Match_Controller;
class Object;

class Return_Prompt : public Behaviour {
public:
    static void describe(Describer<Return_Prompt>& d);

    Object* Prompt = nullptr;  // shown and hidden as a whole
    std::string Key = "Return_Hint_Seen";

    bool showing() const { return showing_; }

protected:
    void start() override;
    void update() override;

private:
    void show(bool on);

    const Match_Controller* match_ = nullptr;
    bool seen_ = false;
    bool showing_ = false;
};

}  // namespace deuce
