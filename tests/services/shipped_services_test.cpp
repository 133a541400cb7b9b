// The outside services as the shipped scenes place them: one analytics session from the splash on
// for the whole run with a screen event per scene, the promotion panel on the main menu filled from
// the shipped sample feed with no network, and the channel link beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/http.h"
#include "platform/object.h"
#include "platform/settings.h"
#include "platform/widgets.h"
#include "support/frontend_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// Object paths from the canvas down. The second is built from the first, so their order here must
// stay.
const std::string menu = "Canvas_Menu/Panel_Main_Menu/";
const std::string panel = menu + "Promo_Canvas/Promo_Panel";

// A file that is missing gives an empty list, so a caller must check for lines before it takes the
// first.
std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

bool contains(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

// Walks one run through splash, menu, store, menu and match by tapping the real buttons, then
// reads the event file to see what was recorded and in which order.
TEST(Shipped_Services, OneSessionRunsFromTheSplashThroughEverySceneAndEachSaysItWasSeen) {
    // The folder is declared outside the block so that it outlives the fixture. The block ends the
    // fixture before the file is read, so its shutdown cannot add or hold back lines after that.
    Temp_Dir dir;
    {
        Frontend_Fixture f(1, dir.path());
        ASSERT_TRUE(f.load(0));
        ASSERT_TRUE(f.run_until_scene(1, 3.0)) << "the splash leads to the main menu";
        f.run_for(0.6);
        ASSERT_TRUE(f.tap(menu + "Button_Store"));
        ASSERT_TRUE(f.run_until_scene(3, 1.0));
        f.run_for(0.6);
        ASSERT_TRUE(f.tap("Canvas_Store/Button_Menu"));
        ASSERT_TRUE(f.run_until_scene(1, 1.0));
        f.run_for(0.6);
        ASSERT_TRUE(f.tap(menu + "Panel_Quick/Button_Go"));
        ASSERT_TRUE(f.run_until_scene(2, 1.0));
        f.step();
    }
    const std::vector<std::string> lines = lines_of(dir.path() / "events.jsonl");
    std::vector<std::string> screens;
    int sessions = 0;
    for (const std::string& line : lines) {
        // The comma belongs to the pattern: without it, session 10 or 12 would pass as session 1.
        EXPECT_TRUE(contains(line, "\"session\":1,")) << line;
        if (contains(line, "\"session_start\"")) ++sessions;
        // The whole event text is matched, quotes included, so a scene's name elsewhere in a line
        // does not count. Names are added in file order, and Main_Menu appears twice because the
        // walk comes back to it.
        for (const char* name : {"Splash", "Main_Menu", "Store", "Match"})
            if (contains(line, std::string("\"event\":\"ScreenView\",\"params\":{\"") + name + "\":\"Viewed\"}"))
                screens.push_back(name);
    }
    EXPECT_EQ(sessions, 1) << "later scenes go on with the session the splash started";
    EXPECT_EQ(screens, (std::vector<std::string>{"Splash", "Main_Menu", "Store", "Main_Menu", "Match"}));
}

TEST(Shipped_Services, TheAnalyticsServiceKeepsItsDebugLinesOutOfTheLogUnlessTheSettingsAskForThem) {
    struct Logging_Case {
        const char* debug_logging;  // null: as shipped
        const char* log_level;
        const char* session_start;  // in events.jsonl
        bool session_line;          // "session 1 started" in the log
        bool warned;                // about the level's name
    };
    // The start line reaches the log only when debug logging is on and the level lets it through:
    // "verbose" does, "warning" does not. The unknown name "loud" is recorded as "error", which
    // hides the line too, and brings one more warning that names the setting.
    const Logging_Case cases[] = {
        {nullptr, nullptr, "\"debug_logging\":false,\"log_level\":\"verbose\"", false, false},
        {"true", "verbose", "\"debug_logging\":true,\"log_level\":\"verbose\"", true, false},
        {"true", "warning", "\"debug_logging\":true,\"log_level\":\"warning\"", false, false},
        {"true", "loud", "\"debug_logging\":true,\"log_level\":\"error\"", false, true},
    };
    for (const Logging_Case& c : cases) {
        SCOPED_TRACE(c.debug_logging ? c.log_level : "the shipped settings");
        Temp_Dir dir;
        // The capture starts before the fixture exists, so lines written during start-up are
        // caught too.
        Log_Capture log("analytics");
        {
            Frontend_Fixture f(1, dir.path());
            // Both settings are changed together or not at all, so the null level of the first
            // case is not used. They have to be set before the splash loads, because the session
            // starts there.
            if (c.debug_logging) {
                f.engine().settings().set("analytics.debug_logging", c.debug_logging);
                f.engine().settings().set("analytics.log_level", c.log_level);
            }
            ASSERT_TRUE(f.load(0));
            f.step();
        }
        const std::vector<std::string> lines = lines_of(dir.path() / "events.jsonl");
        // Stops here when nothing was written, since the next check reads the first line.
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(contains(lines[0], c.session_start)) << lines[0];
        bool session_line = false;
        bool warned = false;
        for (const Log_Entry& e : log.entries()) {
            session_line = session_line || e.text == "session 1 started";
            warned = warned || (e.level == Log_Level::Warning && contains(e.text, "analytics.log_level"));
        }
        EXPECT_EQ(session_line, c.session_line);
        EXPECT_EQ(warned, c.warned);
    }
}

// Each seed gets a fixture of its own, so the draw starts afresh and the list of opened addresses
// holds just the one tap.
TEST(Shipped_Services, TheMainMenuShowsAGameFromTheShippedFeedAndATapOpensIt) {
    const std::vector<std::string> games = {"SKYLINE GOLF", "HARBOUR SPRINT", "SNOW LANES"};
    std::vector<bool> seen(games.size(), false);  // how often each comes up is the feed's own test
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Frontend_Fixture f(seed);
        ASSERT_TRUE(f.open(1));
        ASSERT_TRUE(f.promotion_shown()) << "no network is needed for the sample feed";
        const std::string text = f.get<Text>(panel + "/PromoText")->text;
        bool known = false;
        // Only the start of the text is compared, so a feed entry may add words after the game's
        // name.
        for (std::size_t k = 0; k < games.size(); ++k)
            if (text.rfind(games[k], 0) == 0) known = seen[k] = true;
        EXPECT_TRUE(known) << text;
        EXPECT_NE(f.get<Raw_Image>(panel + "/PromoImage")->texture, nullptr);
        ASSERT_TRUE(f.tap(panel));
        ASSERT_EQ(f.engine().app().opened_urls().size(), 1u);
        EXPECT_EQ(f.engine().app().opened_urls()[0].rfind("https://", 0), 0u);
        // It belongs to the first panel: the match set-up has the screen to itself.
        ASSERT_TRUE(f.tap(menu + "Button_Play"));
        EXPECT_FALSE(f.object(panel)->active());
    }
    // Two different games are enough. Eight draws need not bring up all three, but a panel stuck
    // on one game would leave the count at 1.
    EXPECT_GT(std::count(seen.begin(), seen.end(), true), 1) << "always the same game";
}

// The shown and hidden cases share one body; a hidden button ends its case early, as there is
// nothing to tap.
TEST(Shipped_Services, TheChannelLinkOpensTheConfiguredPageAndHidesWithoutOne) {
    struct Channel_Case {
        const char* page;  // null: as shipped
        bool shown;
    };
    for (const Channel_Case c :
         {Channel_Case{nullptr, true}, Channel_Case{"", false}, Channel_Case{"file:///etc/passwd", false}}) {
        SCOPED_TRACE(c.page ? c.page : "the shipped setting");
        Frontend_Fixture f;
        // Null leaves the setting alone, while an empty string overwrites it, so the two cases are
        // not the same.
        if (c.page) f.engine().settings().set("links.channel_page", c.page);
        // The page is read back after any override, so the shipped case follows whatever address
        // the settings hold and needs no copy of it here.
        const std::string page = f.engine().settings().text("links.channel_page");
        ASSERT_TRUE(f.open(1));
        ASSERT_EQ(f.object(menu + "Button_Channel")->active(), c.shown);
        if (!c.shown) continue;
        ASSERT_TRUE(f.tap(menu + "Button_Channel"));
        EXPECT_EQ(f.engine().app().opened_urls(), std::vector<std::string>{page});
    }
}

}  // namespace
}  // namespace deuce
