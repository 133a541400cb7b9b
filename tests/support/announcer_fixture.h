#pragma once
// The announcer on its own (tests/data/scenes/announcer.xml): the real voice bank in a headless
// engine, a controller that never starts, and a transcript of every call the announcer starts, by
// voice and by what it says ("male: welcome match", "female: country 13").
#include <string>
#include <string_view>
#include <vector>

#include "support/engine_fixture.h"

namespace deuce {

class Game_Manager;
class Match_Controller;
class Sound_Source;
class Voice_System;

// What a bank source says: "male: fifteen", "female: country 7"; "?" for a source outside the bank.
std::string call_name(const Sound_Source& source);

struct Said {
    double time;           // game seconds since the fixture's mark
    double unscaled_time;  // real seconds since the mark
    std::string call;
};

class Announcer_Fixture {
public:
    // Voice_Type is stored before the scene loads unless it is `no_voice_type`.
    static constexpr int no_voice_type = 1 << 30;
    explicit Announcer_Fixture(int voice_type = no_voice_type, std::string_view scene = "announcer.xml");

    Test_Engine t;
    Voice_System& vs();
    Game_Manager& gm();
    Match_Controller& controller();

    // Times in `said` count from here; the transcript starts over.
    void mark();
    void run_for(double seconds);
    // The transcript since the mark, calls only.
    std::vector<std::string> calls() const;
    std::vector<Said> said;

private:
    double mark_ = 0.0;
    double mark_unscaled_ = 0.0;
};

}  // namespace deuce
