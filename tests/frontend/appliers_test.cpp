// The cosmetic appliers: which weather, stadium, rackets and ball a match dresses itself with for
// each kind of match, what they change on screen, and a stored index outside its list.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frontend/ball_selection.h"
#include "frontend/racket_selection.h"
#include "frontend/stadium_selection.h"
#include "frontend/video_ad_game.h"
#include "frontend/weather_system.h"
#include "game/main_camera.h"
#include "match/countries_list.h"
#include "match/match_controller.h"
#include "platform/image.h"
#include "platform/light.h"
#include "platform/material.h"
#include "platform/mesh_renderer.h"
#include "platform/prefs.h"
#include "platform/render_settings.h"
#include "support/frontend_fixture.h"
#include "support/log_capture.h"
#include "support/match_state_rig.h"

namespace deuce {
namespace {

// The kinds differ only in the preferences written before the load: Single leaves "Match_Type"
// alone, both tournament kinds set it to 1, and "IsExtraTime" (0 or 1) tells those two apart.
enum class Kind { Single, Tournament_Fresh, Tournament_Extra_Time };

// What one match load applied.
struct Applied {
    // Every field starts at -1, which is no valid index, so a load that failed cannot pass for one
    // that applied item 0.
    int weather = -1;
    int stadium = -1;
    int player_racket = -1;
    int ai_racket = -1;
    int ball = -1;
    int previous_weather = -1;  // the keys after the load (-1: absent)
    int previous_stadium = -1;
};

// None of these is 0, the item an index outside its list falls back to, and the kept values differ
// from the selected ones. A result therefore shows where it came from: weather 2 is the store's
// choice, 7 the kept draw and 0 the fallback.
constexpr int selected_weather = 2;
constexpr int selected_stadium = 1;
constexpr int selected_racket = 3;
constexpr int selected_ball = 4;
constexpr int kept_weather = 7;
constexpr int kept_stadium = 3;

// Loads the appliers' scene in f with the random generator at `seed`; one engine serves many loads,
// so its pictures are read once.
Applied load_match(Frontend_Fixture& f, Kind kind, std::uint64_t seed) {
    // Reseeding before the load ties the draws to `seed`, however many loads the same fixture has
    // already served.
    f.engine().random().reseed(seed);
    Prefs& p = f.prefs();
    p.write_int("Selected_Weather", selected_weather);
    p.write_int("Selected_Stadium", selected_stadium);
    p.write_int("Selected_Racket", selected_racket);
    p.write_int("Selected_Ball", selected_ball);
    // Preferences outlive a load, and nothing here puts "Match_Type" back for Single. When kinds
    // share a fixture, Single has to be loaded before the tournament kinds, or it would still find
    // the 1 they wrote.
    if (kind != Kind::Single) {
        p.write_int("Match_Type", 1);
        p.write_int("IsExtraTime", kind == Kind::Tournament_Extra_Time ? 1 : 0);
        if (kind == Kind::Tournament_Extra_Time) {
            // Written again for each load, so the expected values do not rest on what an earlier
            // load in the same fixture left under these keys.
            p.write_int("Previous_Weather", kept_weather);
            p.write_int("Previous_Stadium", kept_stadium);
        }
    }
    Applied a;
    // A failed load returns the untouched -1 fields instead of stopping the test; the callers'
    // comparisons with the selected or kept values then fail.
    if (!f.load_file("frontend_appliers.xml")) return a;
    // The load itself dresses the stadium; the step lets the components start before the other
    // results are read.
    f.step();
    a.weather = f.get<Weather_System>("Cosmetics")->WeatherNumber;
    a.stadium = f.get<Stadium_Selection>("Cosmetics")->Current_Stadium;
    a.player_racket = f.get<Racket_Selection>("Racket_Player")->Current_Racket;
    a.ai_racket = f.get<Racket_Selection>("Racket_AI")->Current_Racket;
    a.ball = f.get<Ball_Selection>("Ball")->Current_Ball;
    // A missing key gives -1, so a match that remembered nothing can be told from one that
    // remembered item 0.
    a.previous_weather = p.has_key("Previous_Weather") ? p.read_int("Previous_Weather", -1) : -1;
    a.previous_stadium = p.has_key("Previous_Stadium") ? p.read_int("Previous_Stadium", -1) : -1;
    return a;
}

TEST(Appliers, ASingleMatchWearsTheStoresChoicesAndRemembersNoDraw) {
    Frontend_Fixture f;
    // One seed is enough because nothing checked below is drawn. The opponent's racket is drawn
    // even in a single match, so it is left to its own test.
    const Applied a = load_match(f, Kind::Single, 1);
    EXPECT_EQ(a.weather, selected_weather);
    EXPECT_EQ(a.stadium, selected_stadium);
    EXPECT_EQ(a.player_racket, selected_racket);
    EXPECT_EQ(a.ball, selected_ball);
    EXPECT_EQ(a.previous_weather, -1);
    EXPECT_EQ(a.previous_stadium, -1);
}

TEST(Appliers, AFreshTournamentMatchDrawsWeatherStadiumAndBallAndRemembersTheFirstTwo) {
    Frontend_Fixture f;
    std::set<int> weathers, stadiums, balls;
    // A single draw may happen to equal the stored choice, so the results of twelve seeds are
    // collected and judged by how many different values they hold.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        const Applied a = load_match(f, Kind::Tournament_Fresh, seed);
        EXPECT_EQ(a.previous_weather, a.weather);
        EXPECT_EQ(a.previous_stadium, a.stadium);
        // This also catches a failed load, whose fields are all -1 and would satisfy the two
        // comparisons above.
        EXPECT_EQ(a.player_racket, selected_racket);
        weathers.insert(a.weather);
        stadiums.insert(a.stadium);
        balls.insert(a.ball);
    }
    // Draws, not the store's choices.
    EXPECT_GT(weathers.size(), 2u);
    // An applier that followed the stored choice would leave one value in its set over all the
    // seeds, so a second value is enough to show a draw.
    EXPECT_GT(stadiums.size(), 1u);
    EXPECT_GT(balls.size(), 1u);
}

TEST(Appliers, ATournamentMatchInExtraTimeKeepsItsWeatherAndStadiumButDrawsTheBall) {
    Frontend_Fixture f;
    std::set<int> balls;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        const Applied a = load_match(f, Kind::Tournament_Extra_Time, seed);
        // Checked for every seed: a weather drawn afresh might be 7 once by chance, but would have
        // to be 7 twelve times to pass.
        EXPECT_EQ(a.weather, kept_weather);
        EXPECT_EQ(a.stadium, kept_stadium);
        EXPECT_EQ(a.player_racket, selected_racket);
        balls.insert(a.ball);
    }
    EXPECT_GT(balls.size(), 1u);
}

TEST(Appliers, TheOpponentsRacketIsDrawnInEveryKindOfMatch) {
    Frontend_Fixture f;
    // Single stands first because its load relies on "Match_Type" not having been written yet in
    // this fixture.
    for (Kind kind : {Kind::Single, Kind::Tournament_Fresh, Kind::Tournament_Extra_Time}) {
        std::set<int> rackets;
        // A fixed racket leaves one value in the set, and so do twelve failed loads, which all
        // insert -1; both fail the size check.
        for (std::uint64_t seed = 1; seed <= 12; ++seed) rackets.insert(load_match(f, kind, seed).ai_racket);
        EXPECT_GT(rackets.size(), 1u) << "kind " << static_cast<int>(kind);
    }
}

// No "Match_Type" is written, so each applier takes its stored index and the checks can name the
// exact list item: weather 5, stadium 2, racket 1, ball 3.
TEST(Appliers, WhatEachApplierChangesOnScreen) {
    Frontend_Fixture f;
    f.prefs().write_int("Selected_Weather", 5);
    f.prefs().write_int("Selected_Stadium", 2);
    f.prefs().write_int("Selected_Racket", 1);
    f.prefs().write_int("Selected_Ball", 3);
    ASSERT_TRUE(f.load_file("frontend_appliers.xml"));
    // The stadium is dressed at creation, before anything starts.
    Stadium_Selection* stadium = f.get<Stadium_Selection>("Cosmetics");
    ASSERT_TRUE(stadium);
    // Compared before any step, so it holds only if the load alone has put the texture on the
    // shared material.
    EXPECT_EQ(f.get<Mesh_Renderer>("Ground")->shared_material().texture, stadium->Tex_Ground[2]);
    EXPECT_EQ(f.get<Mesh_Renderer>("Stands")->shared_material().texture, stadium->Tex_Stadium[2]);
    EXPECT_FALSE(f.get<Mesh_Renderer>("Ground")->has_own_material()) << "every court object shares the change";
    f.step();
    Weather_System* weather = f.get<Weather_System>("Cosmetics");
    Render_Settings* settings = find_render_settings(f.scene());
    Light* sun = f.get<Light>("Sun");
    ASSERT_TRUE(weather && settings && sun);
    EXPECT_EQ(settings->sky, weather->Mat_Sky[5]);
    EXPECT_EQ(settings->ambient, weather->Col_Weather[5]);
    EXPECT_EQ(sun->color, weather->Col_Weather[5]);
    EXPECT_FLOAT_EQ(sun->intensity, 0.5f);
    Racket_Selection* player = f.get<Racket_Selection>("Racket_Player");
    ASSERT_TRUE(player);
    EXPECT_TRUE(f.get<Mesh_Renderer>("Racket_Player")->has_own_material()) << "only this racket changes";
    EXPECT_EQ(f.get<Mesh_Renderer>("Racket_Player")->material().texture, player->Tex_Racket[1]);
    Ball_Selection* ball = f.get<Ball_Selection>("Ball");
    ASSERT_TRUE(ball);
    EXPECT_EQ(f.get<Mesh_Renderer>("Ball")->material().texture, ball->Tex_Balls[3]);
}

TEST(Appliers, StoredIndexesOutsideTheirListsApplyItemZeroAndLogOnceEach) {
    Frontend_Fixture f;
    // The four values lie on both sides of the valid range: -1 is below it and the others are past
    // the end. Racket 4 is the nearest miss for a list of four, whose last index is 3.
    f.prefs().write_int("Selected_Weather", 12);
    f.prefs().write_int("Selected_Stadium", -1);
    f.prefs().write_int("Selected_Racket", 4);
    f.prefs().write_int("Selected_Ball", 40);
    // The capture has to exist before the load, because the stadium is applied, and its bad index
    // logged, while the scene is being created.
    Log_Capture log("frontend");
    ASSERT_TRUE(f.load_file("frontend_appliers.xml"));
    f.step();
    EXPECT_EQ(f.get<Weather_System>("Cosmetics")->WeatherNumber, 0);
    EXPECT_EQ(f.get<Stadium_Selection>("Cosmetics")->Current_Stadium, 0);
    EXPECT_EQ(f.get<Racket_Selection>("Racket_Player")->Current_Racket, 0);
    EXPECT_EQ(f.get<Ball_Selection>("Ball")->Current_Ball, 0);
    // One entry for each of the four bad keys; the opponent's racket, which is drawn, adds none.
    EXPECT_EQ(log.entries().size(), 4u);
    // Applying again (as the store does) does not log again.
    f.get<Ball_Selection>("Ball")->Current_Ball = 7;
    // 7 is outside the list again, so this repeats the bad case on a component that has already
    // logged, and the count has to stay at 4.
    f.get<Ball_Selection>("Ball")->Set_Ball();
    EXPECT_EQ(log.entries().size(), 4u);
}

}  // namespace
}  // namespace deuce

namespace deuce {
namespace {

// The real scenes carry the appliers wired to their court, stands, rackets and ball.
TEST(Appliers_In_Scenes, TheMatchSceneWearsTheStoresChoicesInASingleMatch) {
    Frontend_Fixture f;
    f.prefs().write_int("Match_Type", 0);
    f.prefs().write_int("Selected_Weather", 6);
    f.prefs().write_int("Selected_Stadium", 1);
    f.prefs().write_int("Selected_Racket", 2);
    f.prefs().write_int("Selected_Ball", 4);
    f.prefs().write_int("Hint_Seen", 1);  // no hint holding the first serve, which brings the ball out
    ASSERT_TRUE(f.open(2));
    Weather_System* weather = f.scene().find("Cosmetics")->get<Weather_System>();
    Stadium_Selection* stadium = f.scene().find("Cosmetics")->get<Stadium_Selection>();
    ASSERT_TRUE(weather && stadium);
    // The list sizes matter to the checks below: weather 6 of 10, stadium 1 of 4, racket 2 of 4
    // and ball 4 of 5 are all inside their lists, so none of them ends up as the fallback item 0.
    EXPECT_EQ(weather->Mat_Sky.size(), 10u);
    EXPECT_EQ(stadium->Tex_Ground.size(), 4u);
    EXPECT_EQ(find_render_settings(f.scene())->sky, weather->Mat_Sky[6]);
    // Reading the renderer through the component's own pointer checks the scene's wiring along
    // with the picture.
    EXPECT_EQ(stadium->Stadium_Ground->shared_material().texture, stadium->Tex_Ground[1]);
    EXPECT_EQ(stadium->Stadium_Seats->shared_material().texture, stadium->Tex_Stadium[1]);
    Racket_Selection* player = f.get<Racket_Selection>("Court/Rackets/Racket_Player/Strike_Volume/Head");
    Racket_Selection* ai = f.get<Racket_Selection>("Court/Rackets/Racket_AI/Strike_Volume/Head");
    Ball_Selection* ball = f.get<Ball_Selection>("Ball/Mesh");
    ASSERT_TRUE(player && ai && ball);
    EXPECT_EQ(player->Tex_Racket.size(), 4u);
    EXPECT_EQ(ball->Tex_Balls.size(), 5u);
    EXPECT_EQ(player->Racket->material().texture, player->Tex_Racket[2]);
    EXPECT_EQ(ai->racketType, Racket_Type::AI);
    EXPECT_FLOAT_EQ(f.get<Light>("Sun")->intensity, 0.5f);
    // The ball starts (and is painted) when it first comes into play, at the first serve.
    f.run_for(6.0);
    EXPECT_EQ(f.get<Mesh_Renderer>("Ball/Mesh")->material().texture, ball->Tex_Balls[4]);
}

// The continuation after a video on the real match scene, whose controller clears "IsExtraTime" at
// its own start: the reloaded match keeps the sky, light and stadium it was played under.
TEST(Appliers_In_Scenes, ATournamentMatchContinuedAfterAVideoKeepsItsWeatherAndStadium) {
    // A fresh draw could match the old stadium by chance, so one seed would prove little; each
    // seed gets its own fixture and starts with no remembered draw.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Frontend_Fixture f(seed);
        f.prefs().write_int("Match_Type", 1);
        f.prefs().write_int("Country_AI_Tournament", 4);
        ASSERT_TRUE(f.open(2));
        Weather_System* weather = f.scene().find("Cosmetics")->get<Weather_System>();
        Stadium_Selection* stadium = f.scene().find("Cosmetics")->get<Stadium_Selection>();
        ASSERT_TRUE(weather && stadium);
        const int sky = weather->WeatherNumber;
        // The index and the light's colour are kept as values, because the components they come
        // from belong to the scene that is about to be replaced.
        const int court = stadium->Current_Stadium;
        const Color light = f.get<Light>("Sun")->color;
        Match_Controller* gm = main_camera_component<Match_Controller>(f.scene());
        ASSERT_TRUE(gm);
        // Giving the opponent as many games as the match has makes it a lost match, the state from
        // which the video offers a continuation.
        rig(*gm).Games_AI = gm->state().Total_Games;  // lost, and the video was watched to the end
        const int total = gm->state().Total_Games;
        // Whatever the reloaded scene draws now must not be what it shows.
        f.engine().random().reseed(seed * 1000 + 7);
        main_camera_component<Video_Ad_Game>(f.scene())->OnPanel_OK();
        f.run_for(0.3);
        // The opening counts as the first load and the continuation as the second; without this
        // check the old scene would pass the comparisons below simply by still being there.
        ASSERT_EQ(f.engine().scene_loads(), 2);
        gm = main_camera_component<Match_Controller>(f.scene());
        ASSERT_TRUE(gm);
        // A continuation plays one game more than the match that was lost, while a match started
        // anew would show the old total.
        EXPECT_EQ(gm->state().Total_Games, total + 1) << "not a continuation";
        // The -1 default makes a missing key fail too: the controller has to leave a stored 0.
        EXPECT_EQ(f.prefs().read_int("IsExtraTime", -1), 0) << "the controller clears it";
        weather = f.scene().find("Cosmetics")->get<Weather_System>();
        stadium = f.scene().find("Cosmetics")->get<Stadium_Selection>();
        EXPECT_EQ(weather->WeatherNumber, sky);
        // The sky is looked up in the reloaded component's list by the old index, so the number
        // and what is on screen are both checked.
        EXPECT_EQ(find_render_settings(f.scene())->sky, weather->Mat_Sky[static_cast<std::size_t>(sky)]);
        EXPECT_EQ(f.get<Light>("Sun")->color, light);
        EXPECT_EQ(stadium->Current_Stadium, court);
        EXPECT_EQ(stadium->Stadium_Ground->shared_material().texture,
                  stadium->Tex_Ground[static_cast<std::size_t>(court)]);
    }
}

// "Match_Type" 1 would make a match draw its ball, so finding the stored 3 here shows that the
// store's preview ignores the match type.
TEST(Appliers_In_Scenes, TheStoresBallShowsTheChosenBallWhateverTheMatchType) {
    Frontend_Fixture f;
    f.prefs().write_int("Match_Type", 1);
    f.prefs().write_int("Selected_Ball", 3);
    f.prefs().write_int("Selected_Racket", 1);
    ASSERT_TRUE(f.open(3));
    Ball_Selection* ball = f.get<Ball_Selection>("Canvas_Store/Panel_Racket/Preview_Ball");
    Racket_Selection* racket = f.get<Racket_Selection>("Canvas_Store/Panel_Racket/Preview_Racket");
    ASSERT_TRUE(ball && racket);
    EXPECT_EQ(ball->Current_Ball, 3);
    EXPECT_EQ(racket->Current_Racket, 1);
}

// Which entries of a list of choices have pixels: a scene decodes only the ones it shows.
std::set<int> decoded(const std::vector<const Image*>& list) {
    // Collects positions, not pictures: a list holding a null, a decoded picture and an undecoded
    // one gives {1}.
    std::set<int> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && !list[i]->rgba.empty()) out.insert(static_cast<int>(i));
    return out;
}

// A null material becomes a null picture instead of being skipped, so the positions in the result
// are still those of the material list.
std::set<int> decoded(const std::vector<Material*>& list) {
    std::vector<const Image*> pictures;
    for (const Material* m : list) pictures.push_back(m ? m->texture : nullptr);
    return decoded(pictures);
}

TEST(Appliers_In_Scenes, TheMatchDecodesOnlyThePicturesItShowsAndTheBallsBeforePlay) {
    struct Case {
        const char* name;
        int match_type;
        std::set<int> balls_at_load;  // the ball starts mid-match, so its pictures are ready at load
    };
    // A single match needs only the stored ball 4. In a tournament any of the five may be drawn
    // once play has begun, so all of them have to be decoded at load.
    const Case cases[] = {{"single match", 0, {4}}, {"tournament (the ball is drawn)", 1, {0, 1, 2, 3, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frontend_Fixture f;
        f.prefs().write_int("Match_Type", c.match_type);
        f.prefs().write_int("Selected_Weather", 6);
        f.prefs().write_int("Selected_Stadium", 2);
        f.prefs().write_int("Selected_Racket", 2);
        f.prefs().write_int("Selected_Ball", 4);
        f.prefs().write_int("Country_Player", 13);
        // Both opponent keys hold 9, so the same flag is expected whichever of them the match type
        // reads.
        f.prefs().write_int("Country_AI_Match", 9);
        f.prefs().write_int("Country_AI_Tournament", 9);
        ASSERT_TRUE(f.load(2));
        Ball_Selection* ball = f.get<Ball_Selection>("Ball/Mesh");
        ASSERT_TRUE(ball);
        // Checked before the first step, so the pictures must come from the load itself; the same
        // check after the step shows that starting the scene decodes no further balls.
        EXPECT_EQ(decoded(ball->Tex_Balls), c.balls_at_load);
        f.step();

        Weather_System* weather = f.scene().find("Cosmetics")->get<Weather_System>();
        Stadium_Selection* stadium = f.scene().find("Cosmetics")->get<Stadium_Selection>();
        Racket_Selection* player = f.get<Racket_Selection>("Court/Rackets/Racket_Player/Strike_Volume/Head");
        Racket_Selection* ai = f.get<Racket_Selection>("Court/Rackets/Racket_AI/Strike_Volume/Head");
        Countries_List* countries = f.get<Countries_List>("Main Camera");
        Match_Controller* gm = f.get<Match_Controller>("Main Camera");
        ASSERT_TRUE(weather && stadium && player && ai && countries && gm);
        // The expected index is read from the component because a tournament draws its weather;
        // comparing whole sets also rejects any extra decoded sky.
        EXPECT_EQ(decoded(weather->Mat_Sky), std::set<int>{weather->WeatherNumber});
        // Item 0 of the court and stands is also what their shared materials name outright (the
        // menu shows them as they are); the boards and the video card show a flag or two outright.
        EXPECT_EQ(decoded(stadium->Tex_Ground), (std::set<int>{0, stadium->Current_Stadium}));
        // A set drops duplicates, so this fits every stadium: 2 in the single match expects {0,
        // 2}, and a drawn 0 expects just {0}.
        EXPECT_EQ(decoded(stadium->Tex_Stadium), (std::set<int>{0, stadium->Current_Stadium}));
        // The player's list shows the opponent's picture as decoded too, so both indexes are
        // expected; if the opponent draws the player's racket 2, the set is just {2}.
        EXPECT_EQ(decoded(player->Tex_Racket), (std::set<int>{player->Current_Racket, ai->Current_Racket}));
        ASSERT_EQ(gm->state().Country_Player, 13);
        ASSERT_EQ(gm->state().Country_AI, 9);
        const std::set<int> flags = decoded(countries->Country_Sprites);
        EXPECT_TRUE(flags.count(13) && flags.count(9));
        // Flags 13 and 9 plus at most two that the scene names outright make four.
        EXPECT_LE(flags.size(), 4u) << "of " << countries->Country_Sprites.size();
        EXPECT_EQ(decoded(ball->Tex_Balls), c.balls_at_load);
        // What is shown has its pixels.
        EXPECT_FALSE(find_render_settings(f.scene())->sky->texture->empty());
        EXPECT_FALSE(stadium->Stadium_Ground->shared_material().texture->empty());
        EXPECT_FALSE(ai->Racket->material().texture->empty());
    }
}

}  // namespace
}  // namespace deuce
