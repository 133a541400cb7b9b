// The screenshot mode driven to a state of the game: with --autoplay the built-in player plays the
// match (dismissing the first-time hint as a new player would) and --when counts --at from the
// moment the named object shows, so the README's result and replay pictures need no guessed times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "platform/prefs.h"
#include "support/child_process.h"
#include "support/png_size.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

TEST(Screenshot_When, TheResultScreenOfAnAutoplayedMatchIsPhotographedOnceItShows) {
    Temp_Dir dir;
    const std::filesystem::path shot = dir.path() / "result.png";
    const std::filesystem::path data = dir.path() / "data";
    const Child_Result r =
        run_child(DEUCE_BINARY,
                  {"--screenshot", shot.string(), "--scene", "2", "--autoplay", "--seed", "3", "--when",
                   "Canvas_WinLose", "--at", "0.5", "--size", "320x180", "--data-dir", data.string()},
                  dir.path());
    if (r.status != 0 && r.err.find("OpenGL") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("SCREENSHOT " + shot.string() + " 320x180"), std::string::npos) << r.out;
    EXPECT_EQ(png_size(shot), std::make_pair(320, 180));
    EXPECT_EQ(r.err.find("[ERROR]"), std::string::npos) << r.err;

    // The picture came after the match: the reward was paid into the store the menu set up, and the
    // first-time hint had been dismissed on the way.
    Prefs prefs;
    prefs.open(data);
    EXPECT_EQ(prefs.read_int("Match_Type", -1), 0);
    EXPECT_NE(prefs.read_int("Country_AI_Match", 0), 0) << "the menu's opponent, not the player's own country";
    EXPECT_GT(prefs.read_int("Current_Money", 0), 800);
    EXPECT_EQ(prefs.read_int("Hint_Seen", 0), 1);
}

TEST(Screenshot_When, NeedsAScreenshotAndAnObject) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {{"--screenshot", "a.png", "--when", "Canvas_WinLose", "--at", "2"}, ""},
        {{"--when", "Canvas_WinLose"}, "deuce: --when needs --screenshot (try --help)"},
        {{"--screenshot", "a.png", "--when"}, "deuce: --when needs a value (try --help)"},
        {{"--screenshot", "a.png", "--when", ""}, "deuce: bad value '' for --when (try --help)"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        const bool ok = parse_options(c.args, o, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << error;
        EXPECT_EQ(error, c.error);
        if (ok) {
            EXPECT_EQ(o.screenshot_when, "Canvas_WinLose");
        }
    }
}

}  // namespace
}  // namespace deuce
