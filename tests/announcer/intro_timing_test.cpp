// The real match scene's opening, as it sounds: the welcome with both countries, then the first
// service call. For both voices, both kinds of match, every country as the welcome's last name and
// either side serving first, no announcer call starts while another is still sounding (a source
// restarted before its clip ended counts as cut).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "announcer/voice_system.h"
#include "match/match_controller.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

struct Heard {
    double start;
    double end;
    std::string call;  // the source's object path
};

struct Intro_Case {
    int voice;
    int match_type;
    Service_Player first;
};

std::string name_of(const Intro_Case& c) {
    return std::string(c.voice == 0 ? "male" : "female") + (c.match_type == 0 ? " single" : " tournament") +
           (c.first == Service_Player::Player ? " player serves" : " opponent serves");
}

class Intro : public ::testing::TestWithParam<Intro_Case> {};

TEST_P(Intro, NoCallStartsWhileAnotherIsSounding) {
    const Intro_Case& c = GetParam();
    double closest = 1e9;
    for (int opponent = 0; opponent < 20; ++opponent) {
        const int player = (opponent + 7) % 20;  // every player country once as well
        SCOPED_TRACE("player " + std::to_string(player) + ", opponent " + std::to_string(opponent));
        // A tournament draws its stadium before the opening server, so seeds are tried in turn.
        std::unique_ptr<Match_Fixture> fixture;
        for (std::uint64_t seed = 1; seed < 40; ++seed) {
            fixture = std::make_unique<Match_Fixture>(seed);
            Prefs& prefs = fixture->prefs();
            prefs.write_int("Voice_Type", c.voice);
            prefs.write_int("Match_Type", c.match_type);
            prefs.write_int("Country_Player", player);
            prefs.write_int(c.match_type == 0 ? "Country_AI_Match" : "Country_AI_Tournament", opponent);
            prefs.write_int("Hint_Seen", 1);
            ASSERT_TRUE(fixture->load());
            if (fixture->controller().state().ServicePlayer == c.first) break;
        }
        Match_Fixture& f = *fixture;
        ASSERT_EQ(f.controller().state().ServicePlayer, c.first);
        ASSERT_EQ(f.controller().state().Country_AI, opponent);
        std::vector<Heard> heard;
        f.voice().on_call = [&](const Sound_Source& s) {
            heard.push_back(Heard{f.now(), f.now() + s.clip_length(), s.object().path()});
        };
        ASSERT_TRUE(f.run_until([&] { return f.voice_calls.count("Play_Service_Sound") > 0; }, 15.0));
        f.run_for(2.0);  // the server's name, then "to serve"

        ASSERT_EQ(heard.size(), 6u) << "the welcome's four calls and the service call's two";
        for (std::size_t k = 1; k < heard.size(); ++k) {
            EXPECT_GE(heard[k].start, heard[k - 1].end)
                << heard[k].call << " starts while " << heard[k - 1].call << " still sounds";
        }
        // Between the welcome's last name and the server's.
        closest = std::min(closest, heard[4].start - heard[3].end);
        // The service call names the server.
        const int server = c.first == Service_Player::Player ? player : opponent;
        EXPECT_EQ(f.voice_calls.last("Play_Service_Sound")->args[0], server);
    }
    // A breath before the first serve's call, not just no overlap.
    EXPECT_GE(closest, 0.2);
}

std::vector<Intro_Case> intro_cases() {
    std::vector<Intro_Case> out;
    for (int voice : {0, 1})
        for (int type : {0, 1})
            for (Service_Player first : {Service_Player::Player, Service_Player::AI})
                out.push_back({voice, type, first});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Voices, Intro, ::testing::ValuesIn(intro_cases()),
                         [](const ::testing::TestParamInfo<Intro_Case>& param) {
                             std::string name = name_of(param.param);
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace deuce
