// The voice bank: which voice a stored choice gives, how the slots and country calls are filled,
// and what an unevenly authored bank does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "announcer/voice_system.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "support/announcer_fixture.h"
#include "support/log_capture.h"

namespace deuce {
namespace {

struct Voice_Choice {
    int stored;  // Announcer_Fixture::no_voice_type: nothing stored
    const char* voice;
};

TEST(VoiceBank, TheStoredChoicePicksTheVoiceAndOnlyZeroIsMale) {
    const Voice_Choice cases[] = {
        {Announcer_Fixture::no_voice_type, "male"}, {0, "male"}, {1, "female"}, {2, "female"}, {-1, "female"},
    };
    for (const Voice_Choice& c : cases) {
        SCOPED_TRACE(c.stored);
        Announcer_Fixture f(c.stored);
        const std::string voice = c.voice;
        EXPECT_EQ(f.vs().Voice_Type, c.stored == Announcer_Fixture::no_voice_type ? 0 : c.stored);

        const std::vector<Sound_Source*>& countries = f.vs().voice_countries();
        ASSERT_EQ(countries.size(), 20u);
        for (std::size_t k = 0; k < countries.size(); ++k)
            EXPECT_EQ(call_name(*countries[k]), voice + ": country " + std::to_string(k));
        // Every slot from its own position, "out" included, so the calls after it do not shift.
        ASSERT_NE(f.vs().slot(5), nullptr);
        EXPECT_EQ(call_name(*f.vs().slot(5)), voice + ": out");
        ASSERT_NE(f.vs().slot(14), nullptr);
        EXPECT_EQ(call_name(*f.vs().slot(14)), voice + ": to serve");

        f.vs().Play_Fault_Voice();
        f.vs().Play_Double_Fault_Voice();
        EXPECT_EQ(f.calls(), (std::vector<std::string>{voice + ": fault", voice + ": double fault"}));
    }
}

TEST(VoiceBank, TheCallsPlayTheirClips) {
    Announcer_Fixture f(1);
    f.vs().Play_Fault_Voice();
    const Sound_Source* fault = f.vs().slot(6);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->clip_path, "voices/female/others_06.ogg");
    EXPECT_TRUE(fault->is_playing());
    EXPECT_GT(fault->clip_length(), 0.2f);
}

TEST(VoiceBank, AnUnevenBankUsesWhatTheChosenVoiceHas) {
    {
        // Male: a sixteenth fixed call is ignored, and only three countries are known.
        Announcer_Fixture f(0, "announcer_uneven_bank.xml");
        EXPECT_EQ(f.vs().voice_countries().size(), 3u);
        ASSERT_NE(f.vs().slot(14), nullptr);
        EXPECT_EQ(call_name(*f.vs().slot(14)), "male: to serve");
        EXPECT_EQ(f.vs().slot(15), nullptr);
    }
    {
        Log_Capture logs("announcer");
        Announcer_Fixture f(1, "announcer_uneven_bank.xml");
        EXPECT_EQ(f.vs().voice_countries().size(), 20u);
        EXPECT_NE(f.vs().slot(9), nullptr);
        EXPECT_EQ(f.vs().slot(10), nullptr);
        EXPECT_EQ(logs.entries().size(), 1u) << "the short list is reported once, at creation";
    }
}

TEST(VoiceBank, AMissingCallIsSkippedWithOneLogLineAndTheRestGoesOn) {
    {
        // Country 7 has no call in this male voice; the to-serve call still follows.
        Log_Capture logs("announcer");
        Announcer_Fixture f(0, "announcer_uneven_bank.xml");
        f.vs().Play_Service_Sound(7);
        f.run_for(1.5);
        EXPECT_EQ(f.calls(), std::vector<std::string>{"male: to serve"});
        ASSERT_EQ(logs.entries().size(), 1u);
        EXPECT_NE(logs.entries()[0].text.find("country 7"), std::string::npos) << logs.entries()[0].text;
    }
    {
        // The female voice stops after ten fixed calls: no congratulations, won the match or to
        // serve; the winner's name is still said at its time.
        Log_Capture logs("announcer");
        Announcer_Fixture f(1, "announcer_uneven_bank.xml");
        logs.clear();
        f.vs().Play_Win_Voice(4);
        f.vs().Play_Service_Sound(-3);
        f.run_for(4.0);
        ASSERT_EQ(f.said.size(), 1u);
        EXPECT_EQ(f.said[0].call, "female: country 4");
        EXPECT_NEAR(f.said[0].time, 2.5, 2.5 / 60.0);
        // congratulations, country -3, to serve, won the match
        EXPECT_EQ(logs.entries().size(), 4u);
    }
}

TEST(VoiceBank, AMissingClipIsSilentWithOneLogLine) {
    Announcer_Fixture f(0);
    Sound_Source* fault = f.t.find<Sound_Source>("Voice_Bank/Male/Others_06");
    ASSERT_NE(fault, nullptr);
    Log_Capture logs;
    fault->set_clip("voices/male/no_such_call.ogg");
    f.vs().Play_Fault_Voice();
    f.vs().Play_Fault_Voice();
    f.vs().Play_Service_Sound(2);
    f.run_for(1.5);
    EXPECT_FALSE(fault->is_playing());
    int lines = 0;
    for (const Log_Entry& e : logs.entries()) lines += e.text.find("no_such_call") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    // The rest of the bank speaks on.
    EXPECT_EQ(f.calls(), (std::vector<std::string>{"male: country 2", "male: to serve"}));
}

}  // namespace
}  // namespace deuce
