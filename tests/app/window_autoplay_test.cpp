// The built-in player as a window drives it: frame after frame, with no driver that ends matches,
// it dismisses the first match's hint, plays the match out, turns down the extra-time offer after a
// loss and starts the next match from the result screen, all through taps on the real controls.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/autoplay.h"
#include "app/game_components.h"
#include "app/hint_tap.h"
#include "app/options.h"
#include "game/main_camera.h"
#include "game/scenes.h"
#include "match/match_controller.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

struct Window_Match {
    const char* what;
    float skill;
    int difficulty;
};

TEST(Window_Autoplay, TheBuiltInPlayerGoesFromOneMatchToTheNextOnItsOwn) {
    const Window_Match cases[] = {
        {"a won match", 0.85f, 0},
        {"a lost match, extra time turned down", 0.0f, 2},
    };
    for (const Window_Match& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Dir dir;
        Engine_Options eo;
        eo.data_dir = dir.path();
        eo.seed = 5;
        Engine engine(eo);
        register_game_components(engine.registry());
        Options options;
        options.autoplay = true;
        options.scene = scenes::match;
        options.skill = c.skill;
        options.difficulty = c.difficulty;
        store_match_settings(engine, options);
        std::string error;
        ASSERT_TRUE(engine.load_scene_now(scenes::match, error)) << error;
        const std::unique_ptr<Built_In_Player> player = make_built_in_player(engine, options);
        Hint_Tap taps{k_after_match_controls};

        const std::uint64_t first = engine.scene_loads();
        bool decided = false;
        bool won = false;
        // An hour of play at most; a finished match takes minutes.
        for (long frame = 0; frame < 60L * 3600L && engine.scene_loads() == first; ++frame) {
            if (!taps.before_frame(engine, *player)) player->before_frame();
            engine.frame(1.0f / 60.0f);
            ASSERT_TRUE(engine.fatal_error().empty()) << engine.fatal_error();
            if (const Match_Controller* gm = main_camera_component<Match_Controller>(engine.scene());
                gm && gm->state().IsGameOver) {
                decided = true;
                won = gm->state().MatchResults == Match_Results::PlayerWin;
            }
        }
        ASSERT_TRUE(decided);
        EXPECT_EQ(won, c.skill > 0.5f);
        ASSERT_GT(engine.scene_loads(), first) << "the result screen's restart was never tapped";
        for (int frame = 0; frame < 60; ++frame) {
            if (!taps.before_frame(engine, *player)) player->before_frame();
            engine.frame(1.0f / 60.0f);
        }
        EXPECT_EQ(engine.scene_index(), scenes::match);
        const Match_Controller* gm = main_camera_component<Match_Controller>(engine.scene());
        ASSERT_NE(gm, nullptr);
        EXPECT_FALSE(gm->state().IsGameOver);
        EXPECT_EQ(gm->state().Games_Player + gm->state().Games_AI, 0) << "a fresh match, not the old one continued";
        EXPECT_EQ(engine.prefs().read_int("Hint_Seen", 0), 1);
        EXPECT_EQ(engine.prefs().read_int("IsExtraTime", -1), 0);
    }
}

}  // namespace
}  // namespace deuce
