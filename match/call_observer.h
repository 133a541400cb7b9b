#pragma once
// A listener for the calls the partners of the match receive (the announcer, the banner, the
// celebration): the operation's name, its arguments and the game time. Tests attach one to see what
// the match controller asked for; nothing is noted while none is attached.
#include <string_view>

namespace deuce {

struct Call_Note {
    const char* operation = "";  // a string literal: the operation's name
    double time = 0.0;           // game seconds when the call arrived
    int args[2] = {0, 0};        // integer arguments, the first arg_count of them
    int arg_count = 0;
    std::string_view text;  // a text argument, if any; valid during the notice only
    bool flag = false;      // a boolean argument, if any
};

class Call_Observer {
public:
    virtual void on_call(const Call_Note& call) = 0;

protected:
    ~Call_Observer() = default;
};

}  // namespace deuce
