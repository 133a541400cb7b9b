// A new player's whole first session, on a fresh data directory, through the real scenes and only
// through taps on the real widgets (pointer events at their laid-out rectangles) and the built-in
// player for the rallies: splash, menu, a first single match with its hint, the result and its coins,
// a store video and a purchase, a tournament rung, pause, resume and restart, a lost match continued
// in extra time after a finished video, and back to the main menu. Nothing may log an error.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frontend/store_script.h"
#include "frontend/ui_manager.h"
#include "game/scenes.h"
#include "match/match_controller.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/settings.h"
#include "platform/widgets.h"
#include "rally/auto_player.h"
#include "support/child_process.h"
#include "support/frontend_fixture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// Game seconds a whole match may take before the test calls it stalled.
constexpr double longest_match = 1500.0;

bool showing(Frontend_Fixture& f, std::string_view path) {
    const Object* o = f.scene().find_path(path);
    return o && o->active();
}

bool usable(Frontend_Fixture& f, std::string_view path) {
    const Object* o = f.scene().find_path(path);
    const Button* b = o ? o->get<Button>() : nullptr;
    return b && b->usable();
}

// Steps until the object at the path shows (and one frame more, so it is laid out where it shows).
bool wait_for(Frontend_Fixture& f, std::string_view path, double max_seconds) {
    const double until = f.now() + max_seconds;
    while (f.now() < until) {
        if (showing(f, path)) {
            f.step();
            return true;
        }
        f.step();
    }
    return false;
}

// The scene's first frame is run too, so every behaviour of it has started.
bool wait_for_scene(Frontend_Fixture& f, int index, double max_seconds) {
    const double until = f.now() + max_seconds;
    while (f.now() < until && f.engine().scene_index() != index) f.step();
    if (f.engine().scene_index() != index) return false;
    f.step();
    return true;
}

// The kinds of sound a match makes, by the clip each source plays.
struct Heard {
    bool hit = false;
    bool bounce = false;
    bool crowd = false;
    bool announcer = false;
    bool celebration = false;

    void listen(const Object& o) {
        if (!o.active()) return;
        if (const Sound_Source* s = o.get<Sound_Source>())
            if (s->is_playing()) {
                const std::string& clip = s->clip_path;
                hit = hit || clip.find("racket_hit") != std::string::npos;
                bounce = bounce || clip.find("ball_bounce") != std::string::npos;
                crowd = crowd || clip.find("crowd") != std::string::npos;
                announcer = announcer || clip.find("voices/") != std::string::npos;
                celebration = celebration || clip.find("firecracker") != std::string::npos;
            }
        for (const Object* child : o.children()) listen(*child);
    }
};

enum class Match_End { Result, Offer, Stalled };

// The built-in player plays the match through the pointer path until the result overlay or the
// extra-time offer shows; what it hears on the way goes to heard.
Match_End play_out(Frontend_Fixture& f, float skill, std::uint64_t seed, Heard* heard = nullptr) {
    Auto_Player player(f.engine(), Auto_Player_Settings{skill, seed});
    const double until = f.now() + longest_match;
    while (f.now() < until) {
        if (heard)
            for (const Object* root : f.scene().roots()) heard->listen(*root);
        const bool result = showing(f, "Canvas_WinLose");
        if (result || usable(f, "UI/Panel_Prompt/Card/Button_Watch")) {
            player.release();
            f.step(2);
            return result ? Match_End::Result : Match_End::Offer;
        }
        player.before_frame();
        f.step();
    }
    return Match_End::Stalled;
}

// A rewarded video watched to its end (no skip), then closed with its own control.
void watch_whole_video(Frontend_Fixture& f) {
    ASSERT_TRUE(showing(f, "Rewarded_Video"));
    const double length = f.engine().settings().real("video.length", 15.0);
    f.run_for(length - 0.5);
    EXPECT_TRUE(showing(f, "Rewarded_Video")) << "the clip ended early";
    EXPECT_FALSE(usable(f, "Rewarded_Video/Button_Close")) << "closable before its end";
    ASSERT_TRUE(wait_for(f, "Rewarded_Video/Button_Close", 2.0));
    ASSERT_TRUE(f.tap("Rewarded_Video/Button_Close"));
    EXPECT_FALSE(showing(f, "Rewarded_Video"));
}

// Everything the log says during the journey, in the data directory as the game keeps it.
class New_Player_Journey : public ::testing::Test {
protected:
    void SetUp() override {
        log_open_file(dir_.path() / "deuce.log");
        errors_before_ = log_error_count();
    }
    void TearDown() override { log_close_file(); }

    int errors_logged() const { return log_error_count() - errors_before_; }
    std::string log_file() const { return read_file(dir_.path() / "deuce.log"); }
    const Temp_Dir& dir() const { return dir_; }

private:
    Temp_Dir dir_;
    int errors_before_ = 0;
};

TEST_F(New_Player_Journey, FromTheSplashThroughMatchesStoreLadderPauseAndExtraTimeBackToTheMenu) {
    Frontend_Fixture f(11, dir().path());
    Prefs& p = f.prefs();
    ASSERT_FALSE(p.has_key("Current_Money")) << "not a fresh data directory";

    // Splash, then the main menu on its own.
    ASSERT_TRUE(f.load(scenes::splash));
    ASSERT_TRUE(wait_for_scene(f, scenes::main_menu, 10.0)) << "the splash never handed over to the menu";
    f.run_for(0.6);  // the menu's cover lifts

    // A single match at the first difficulty.
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Main_Menu/Button_Play"));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Single"));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Match_Selection/Panel_Select_Vs/Button_Rookie"));
    const int reward_win = p.read_int("Reward_Win_Match", -1);
    const int reward_lose = p.read_int("Reward_Lose_Match", -1);
    ASSERT_GT(reward_win, reward_lose);
    ASSERT_TRUE(wait_for_scene(f, scenes::match, 1.0));

    // The first match explains the controls once, and the hint goes at a tap.
    ASSERT_TRUE(wait_for(f, "UI/InGame_UI/First_Hint", 10.0)) << "no first-time hint";
    ASSERT_TRUE(f.tap("UI/InGame_UI/First_Hint/Button_Hint_OK"));
    EXPECT_FALSE(showing(f, "UI/InGame_UI/First_Hint"));
    EXPECT_EQ(p.read_int("Hint_Seen", 0), 1);

    // Played out by the built-in player; a loss's extra-time offer is turned down.
    Heard heard;
    Match_End end = play_out(f, 0.7f, 11, &heard);
    if (end == Match_End::Offer) {
        ASSERT_TRUE(f.tap("UI/Panel_Prompt/Card/Button_Decline"));
        ASSERT_TRUE(wait_for(f, "Canvas_WinLose", 5.0));
        end = Match_End::Result;
    }
    ASSERT_EQ(end, Match_End::Result) << "the first match did not finish";
    const Match_Controller* gm = f.get<Match_Controller>("Main Camera");
    ASSERT_TRUE(gm);
    const bool won = gm->state().MatchResults == Match_Results::PlayerWin;
    // The match sounds like one: strikes, bounces, the crowd, the announcer and, for a win, the fireworks.
    EXPECT_TRUE(heard.hit);
    EXPECT_TRUE(heard.bounce);
    EXPECT_TRUE(heard.crowd);
    EXPECT_TRUE(heard.announcer);
    EXPECT_EQ(heard.celebration, won);
    int coins = 800 + (won ? reward_win : reward_lose);
    EXPECT_EQ(p.read_int("Current_Money", -1), coins);
    EXPECT_EQ(f.get<Text>("Canvas_WinLose/Card/You_Have/T_You_Have")->text, "YOU HAVE : $" + std::to_string(coins));

    // The store: a video for coins, then the second ball.
    ASSERT_TRUE(f.tap("Canvas_WinLose/Card/Buttons/Button_Store"));
    ASSERT_TRUE(wait_for_scene(f, scenes::store, 1.0));
    f.run_for(0.6);
    Store_Script* store = f.get<Store_Script>("Main Camera");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Current_Money, coins);
    ASSERT_TRUE(wait_for(f, "Canvas_Store/Tabs/Button_Video", 10.0));
    const double until_ready = f.now() + 10.0;
    while (!usable(f, "Canvas_Store/Tabs/Button_Video") && f.now() < until_ready) f.step();
    ASSERT_TRUE(f.tap("Canvas_Store/Tabs/Button_Video")) << "no video offered in the store";
    ASSERT_NO_FATAL_FAILURE(watch_whole_video(f));
    ASSERT_TRUE(wait_for(f, "Canvas_Store/Panel_Reward_Ok", 2.0));
    ASSERT_TRUE(f.tap("Canvas_Store/Panel_Reward_Ok/Card/Button_OK"));
    coins += 150;
    EXPECT_EQ(p.read_int("Current_Money", -1), coins);
    ASSERT_GE(coins, store->price(Store_Script::Category::Ball));
    ASSERT_TRUE(f.tap("Canvas_Store/Tabs/Tab_Gear"));
    ASSERT_TRUE(f.tap("Canvas_Store/Panel_Racket/Card_Ball/Arrow_Next"));
    ASSERT_TRUE(f.tap("Canvas_Store/Panel_Racket/Card_Ball/Button_Purchase"));
    coins -= store->price(Store_Script::Category::Ball);
    EXPECT_EQ(p.read_int("Current_Money", -1), coins);
    EXPECT_EQ(p.read_int("IsPurchase_Ball_1", -1), 1);
    ASSERT_TRUE(f.tap("Canvas_Store/Panel_Racket/Card_Ball/Button_Select"));
    EXPECT_EQ(p.read_int("Selected_Ball", -1), 1);

    // Back to the menu, and the ladder's first open rung (1: the player's own country is 0).
    ASSERT_TRUE(f.tap("Canvas_Store/Button_Menu"));
    ASSERT_TRUE(wait_for_scene(f, scenes::main_menu, 1.0));
    f.run_for(0.6);
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Main_Menu/Button_Play"));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Tournament"));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Match_Selection/Panel_Select_Tournament/Grid/Tile_01"));
    ASSERT_TRUE(wait_for_scene(f, scenes::match, 1.0));
    gm = f.get<Match_Controller>("Main Camera");
    ASSERT_TRUE(gm);
    EXPECT_EQ(gm->state().Match_Type, 1);
    EXPECT_EQ(gm->state().Country_AI, 1);

    // The hint does not come back. Pause stops the clock, resume starts it again.
    ASSERT_TRUE(wait_for(f, "UI/InGame_UI/Button_Pause", 10.0));
    EXPECT_FALSE(showing(f, "UI/InGame_UI/First_Hint"));
    ASSERT_TRUE(f.tap("UI/InGame_UI/Button_Pause"));
    EXPECT_TRUE(showing(f, "Canvas_Pause"));
    const double paused_at = f.now();
    f.step(30);
    EXPECT_EQ(f.now(), paused_at) << "game time runs while paused";
    // The sound switch on the pause card silences everything and brings it back.
    ASSERT_TRUE(f.tap("Canvas_Pause/Card/Button_Sound"));
    EXPECT_EQ(f.engine().audio().master_volume(), 0.0f);
    EXPECT_EQ(p.read_int("Audio_Status", -1), 0);
    ASSERT_TRUE(f.tap("Canvas_Pause/Card/Button_Sound"));
    EXPECT_EQ(f.engine().audio().master_volume(), 1.0f);
    EXPECT_EQ(p.read_int("Audio_Status", -1), 1);
    ASSERT_TRUE(f.tap("Canvas_Pause/Card/Button_Resume"));
    EXPECT_FALSE(showing(f, "Canvas_Pause"));
    f.step(30);
    EXPECT_GT(f.now(), paused_at);

    // Restart from the pause menu: the same rung from its start.
    const std::uint64_t loads = f.engine().scene_loads();
    ASSERT_TRUE(f.tap("UI/InGame_UI/Button_Pause"));
    ASSERT_TRUE(f.tap("Canvas_Pause/Card/Buttons/Button_Restart"));
    const double until_reload = f.now() + 1.0;
    while (f.engine().scene_loads() == loads && f.now() < until_reload) f.step();
    ASSERT_GT(f.engine().scene_loads(), loads) << "restart did not reload the match";
    ASSERT_EQ(f.engine().scene_index(), scenes::match);
    f.step();
    gm = f.get<Match_Controller>("Main Camera");
    ASSERT_TRUE(gm);
    EXPECT_EQ(gm->state().Country_AI, 1);
    EXPECT_EQ(gm->state().Games_Player + gm->state().Games_AI, 0);

    // A weak game loses it; a video watched to its end gives one more game to play. The draws start
    // from a known seed here: how many menu frames went before depends on when the downloads' thread
    // delivered the promotion.
    f.engine().random().reseed(14);
    ASSERT_EQ(play_out(f, 0.0f, 14), Match_End::Offer) << "no extra-time offer after the loss";
    const int games_player = gm->state().Games_Player;
    const int total_games = gm->state().Total_Games;
    ASSERT_TRUE(f.tap("UI/Panel_Prompt/Card/Button_Watch"));
    ASSERT_NO_FATAL_FAILURE(watch_whole_video(f));
    ASSERT_TRUE(wait_for(f, "UI/Panel_Ok", 2.0));
    ASSERT_TRUE(f.tap("UI/Panel_Ok/Card/Button_OK"));
    ASSERT_TRUE(wait_for_scene(f, scenes::match, 1.0));
    f.run_for(0.5);
    gm = f.get<Match_Controller>("Main Camera");
    ASSERT_TRUE(gm);
    EXPECT_EQ(gm->state().Total_Games, total_games + 1);
    EXPECT_EQ(gm->state().Games_Player, games_player);
    EXPECT_EQ(gm->state().Games_AI, total_games);

    // And from the pause menu back to the main menu.
    ASSERT_TRUE(wait_for(f, "UI/InGame_UI/Button_Pause", 10.0));
    ASSERT_TRUE(f.tap("UI/InGame_UI/Button_Pause"));
    ASSERT_TRUE(f.tap("Canvas_Pause/Card/Buttons/Button_Menu"));
    ASSERT_TRUE(wait_for_scene(f, scenes::main_menu, 1.0));
    f.run_for(0.6);
    EXPECT_TRUE(showing(f, "Canvas_Menu/Panel_Main_Menu"));
    // The continued match was left unfinished: no reward for it.
    EXPECT_EQ(p.read_int("Current_Money", -1), coins);

    EXPECT_EQ(errors_logged(), 0);
    const std::string log = log_file();
    EXPECT_NE(log.find("loaded scene 1"), std::string::npos) << "the log file was not written";
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
}

}  // namespace
}  // namespace deuce
