/*
 * Loads a scene with the announcer in it and writes down each call it starts as text with two
 * times. The constructor hooks on_call, lets one frame run and marks; after that the hook puts the
 * source into words through call_name and appends it to said. Times count from the last mark, so
 * mark() resets the zero point of both clocks and the transcript together.
 */
#include "support/announcer_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "announcer/voice_system.h"
#include "app/game_components.h"
#include "game/main_camera.h"
#include "match/game_manager.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/prefs.h"

namespace deuce {

namespace {

const char* const fixed_calls[] = {
    "fifteen",       "thirty",       "forty",         "advantage",          "deuce",           "out",
    "fault",         "double fault", "welcome match", "welcome tournament", "congratulations", "versus",
    "won the match", "game",         "to serve",
};

}  // namespace

std::string call_name(const Sound_Source& source) {
    const Object& o = source.object();
    const Object* voice = o.parent();
    if (!voice) return "?";
    const std::string prefix = voice->name() == "Male" ? "male: " : voice->name() == "Female" ? "female: " : "?: ";
    const std::string& name = o.name();
    if (name.rfind("Others_", 0) == 0) {
        // The number after the seven characters of "Others_" indexes fixed_calls, so "Others_4"
        // under "Male" reads "male: deuce"; a number outside 0 to 14 falls through to the raw
        // name.
        const int k = std::atoi(name.c_str() + 7);
        if (k >= 0 && k < 15) return prefix + fixed_calls[k];
    }
    if (name.rfind("Country_", 0) == 0) return prefix + "country " + std::to_string(std::atoi(name.c_str() + 8));
    return prefix + name;
}

Announcer_Fixture::Announcer_Fixture(int voice_type, std::string_view scene) {
    register_game_components(t.registry());
    if (voice_type != no_voice_type) t.engine().prefs().write_int("Voice_Type", voice_type);
    if (!t.load(scene)) return;
    vs().on_call = [this](const Sound_Source& source) {
        const Clock& c = t.clock();
        said.push_back(Said{c.time() - mark_, c.unscaled_time() - mark_unscaled_, call_name(source)});
    };
    // Calls started in this first frame are dropped by the mark that follows.
    t.step();
    mark();
}

Voice_System& Announcer_Fixture::vs() { return *main_camera_component<Voice_System>(t.scene()); }
Game_Manager& Announcer_Fixture::gm() { return *main_camera_component<Game_Manager>(t.scene()); }
Match_Controller& Announcer_Fixture::controller() { return *match_controller(t.scene()); }

void Announcer_Fixture::mark() {
    mark_ = t.clock().time();
    mark_unscaled_ = t.clock().unscaled_time();
    said.clear();
}

void Announcer_Fixture::run_for(double seconds) {
    // The small allowance keeps rounding in the summed frame times from costing an extra frame.
    const double end = t.clock().time() + seconds - 1e-6;
    while (t.clock().time() < end) t.step();
}

std::vector<std::string> Announcer_Fixture::calls() const {
    std::vector<std::string> out;
    for (const Said& s : said) out.push_back(s.call);
    return out;
}

}  // namespace deuce
