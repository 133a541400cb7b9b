// Tennis scoring, faults, service rotation and the end of the match, played on the real match scene
// by sending the ball into its point and fault volumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "announcer/voice_system.h"
#include "frontend/ui_manager.h"
#include "frontend/video_ad_game.h"
#include "match/check_service_fault.h"
#include "match/game_manager.h"
#include "match/notification_manager.h"
#include "match/score_system.h"
#include "match/winning_celebration.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "rally/input_script.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

// One sixtieth of a second, about 0.0167 s, is the tolerance in the comparisons of event times
// below, so an event may fall that far from its expected moment and still pass.
constexpr double frame = 1.0 / 60.0;
// These ids come back as the first argument of the voice calls, and the expected strings below
// spell them out ("Play_Voice_Score 13 0"), so changing an id here means changing those strings
// too.
constexpr int britain = 13;  // "GREAT BRITAIN"
constexpr int france = 15;   // "FRANCE"

// The announcer's calls about the score (service calls left out), as "Operation arg arg".
std::vector<std::string> score_calls(const Call_Log& log, std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < log.calls().size(); ++i) {
        const Recorded_Call& c = log.calls()[i];
        const std::string_view op = c.operation;
        // Serve calls share this log with the score calls. Left in, they would break the tests
        // that compare the whole list with the one or two calls a point should make.
        if (op == "Play_Service_Sound" || op == "Play_Voice_Welcome") continue;
        std::string line = c.operation;
        // Only the arguments in use are written, which keeps the one-argument deuce call
        // "Play_Voice_Score 4" distinct from the two-argument "Play_Voice_Score 13 0".
        for (int a = 0; a < c.arg_count; ++a) line += " " + std::to_string(c.args[a]);
        out.push_back(line);
    }
    return out;
}

// Turns the entries from index `from` on into plain strings. The flag becomes a suffix, so "FAULT
// (instant)" and "FAULT" differ, and comparing whole lists checks the number and order of banners
// as well as their text.
std::vector<std::string> banners(const Call_Log& log, std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < log.calls().size(); ++i)
        out.push_back(log.calls()[i].text + (log.calls()[i].flag ? " (instant)" : ""));
    return out;
}

// Googletest builds a new fixture for each test, so each starts with its own match and with
// `variant` at 0. Nothing is loaded until the test calls start() or f.load().
class Scoring : public ::testing::Test {
protected:
    // Sets the countries before the scene loads. A failed ASSERT in a void helper leaves only the
    // helper, so the test body would carry on after it; the same holds for play().
    void start(Service_Player first) {
        f.use_countries(britain, france);
        ASSERT_TRUE(f.load_with_server(first));
    }
    // Plays the points ('P' for the player, 'A' for the opponent), each into a different volume.
    void play(std::string_view winners) {
        for (char w : winners) {
            // The counter runs on across calls within a test: play("PPP") followed by play("P")
            // uses variants 0, 1, 2 and then 3. Any letter other than 'P' counts as a point for
            // the opponent.
            ASSERT_TRUE(f.play_point(w == 'P', variant++));
        }
    }
    // The log's current length is the index of the next entry. Taken before a point and handed to
    // score_calls() as `from`, it leaves out everything earlier without clearing the log.
    std::size_t voice_mark() { return f.voice_calls.calls().size(); }
    std::size_t banner_mark() { return f.banner_calls.calls().size(); }

    Match_Fixture f;
    int variant = 0;
};

// Walks one game through deuce and advantage, 15-0, 15-15, 15-30, 30-30, 30-40, 40-40, Advance-40,
// game, and checks banner, voice call and scoreboard after each point.
TEST_F(Scoring, WorkedGameBannersAndCallsInOrder) {
    start(Service_Player::Player);
    struct Step {
        char winner;
        const char* banner;
        const char* call;
        const char* player_text;
        const char* ai_text;
    };
    // In the expected calls the first number is the scorer's country and the second the score
    // reached: 0 for 15, 1 for 30, 2 for 40, 3 for advantage. Deuce is a lone 4 with no country,
    // since it belongs to neither side.
    const Step steps[] = {
        {'P', "GREAT BRITAIN 15", "Play_Voice_Score 13 0", "15", "0"},
        {'A', "FRANCE 15", "Play_Voice_Score 15 0", "15", "15"},
        {'A', "FRANCE 30", "Play_Voice_Score 15 1", "15", "30"},
        {'P', "GREAT BRITAIN 30", "Play_Voice_Score 13 1", "30", "30"},
        {'A', "FRANCE 40", "Play_Voice_Score 15 2", "30", "40"},
        {'P', "GREAT BRITAIN 40", "Play_Voice_Score 4", "40", "40"},
        {'P', "GREAT BRITAIN ADVANCE", "Play_Voice_Score 13 3", "Advance", "40"},
        {'P', "GAME GREAT BRITAIN", "Play_Game_Sound 13", "0", "0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.banner);
        // Both marks are taken anew for each step, so the one-element lists below also prove that
        // the point made no second banner or score call.
        const std::size_t v = voice_mark();
        const std::size_t b = banner_mark();
        play(std::string(1, s.winner));
        EXPECT_EQ(banners(f.banner_calls, b), std::vector<std::string>{s.banner});
        EXPECT_EQ(score_calls(f.voice_calls, v), std::vector<std::string>{s.call});
        EXPECT_EQ(f.scoreboard().Score_Player, s.player_text);
        EXPECT_EQ(f.scoreboard().Score_AI, s.ai_text);
        // These three hold after each point, including the one that ends the game: the state waits
        // in Scored, the last hit is forgotten and the ball is slowed. The serve set-up later
        // brings the drag back to 0.
        EXPECT_EQ(f.gm().state().GameStatus, Game_State::Scored);
        EXPECT_EQ(f.gm().state().lastHit, Last_Hit::None);
        EXPECT_FLOAT_EQ(f.ball_body().drag, 0.5f);
    }
    EXPECT_EQ(f.gm().state().Games_Player, 1);
    EXPECT_EQ(f.gm().state().Games_AI, 0);
    // Winning the game puts the points back to 0 and passes the serve to the opponent; only the
    // games count keeps the result.
    EXPECT_EQ(f.gm().state().Score_Player, Score_Value::Score_0);
    EXPECT_EQ(f.gm().state().ServicePlayer, Service_Player::AI);
}

// Deuce is announced when the trailing side levels at 40, whichever side that is. Reaching 40
// against a lower score must give the ordinary call with the country in it.
TEST_F(Scoring, DeuceOnlyFromThirtyForty) {
    struct Case {
        const char* points;
        const char* banner;
        const char* call;
    };
    // The two adjacent literals join into one string, "PPAAA" "P" being "PPAAAP". The split only
    // shows the reader which point is judged: the last character.
    const Case cases[] = {
        {"PPAAA"
         "P",
         "GREAT BRITAIN 40", "Play_Voice_Score 4"},  // 30-40, the trailing player levels
        {"AAPPP"
         "A",
         "FRANCE 40", "Play_Voice_Score 4"},  // 40-30, the trailing opponent levels
        {"PPA"
         "P",
         "GREAT BRITAIN 40", "Play_Voice_Score 13 2"},  // 30-15 to 40-15: an ordinary forty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // Each case needs a match starting at 0-0, so it loads its own fixture; the inherited `f`
        // stays unloaded in this test.
        Match_Fixture fresh;
        fresh.use_countries(britain, france);
        ASSERT_TRUE(fresh.load_with_server(Service_Player::Player));
        const std::string points = c.points;
        // Stops one short of the end, so the deciding point is played after the marks are taken
        // and the calls of the points leading up to it stay out of the comparison.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) ASSERT_TRUE(fresh.play_point(points[i] == 'P', int(i)));
        const std::size_t v = fresh.voice_calls.calls().size();
        const std::size_t b = fresh.banner_calls.calls().size();
        ASSERT_TRUE(fresh.play_point(points.back() == 'P', 3));
        EXPECT_EQ(banners(fresh.banner_calls, b), std::vector<std::string>{c.banner});
        EXPECT_EQ(score_calls(fresh.voice_calls, v), std::vector<std::string>{c.call});
    }
}

TEST_F(Scoring, AdvantageChangesHandsWithoutASecondDeuce) {
    start(Service_Player::Player);
    const std::size_t v0 = voice_mark();
    // The score goes 15-0, 30-0, 40-0, 40-15, 40-30, 40-40, which makes the single deuce call this
    // game may have.
    play("PPPAAA");  // deuce
    play("P");
    EXPECT_EQ(f.scoreboard().Score_Player, "Advance");
    std::size_t v = voice_mark();
    std::size_t b = banner_mark();
    // Losing the advantage does not return the score to 40-40. One point moves it straight across:
    // the opponent goes from 40 to Advance and the player from Advance to 40.
    play("A");
    EXPECT_EQ(banners(f.banner_calls, b), std::vector<std::string>{"FRANCE ADVANCE"});
    EXPECT_EQ(score_calls(f.voice_calls, v), std::vector<std::string>{"Play_Voice_Score 15 3"});
    EXPECT_EQ(f.gm().state().Score_AI, Score_Value::Advance);
    EXPECT_EQ(f.gm().state().Score_Player, Score_Value::Score_40);
    EXPECT_EQ(f.scoreboard().Score_AI, "Advance");
    EXPECT_EQ(f.scoreboard().Score_Player, "40");
    v = voice_mark();
    b = banner_mark();
    play("P");
    EXPECT_EQ(banners(f.banner_calls, b), std::vector<std::string>{"GREAT BRITAIN ADVANCE"});
    EXPECT_EQ(score_calls(f.voice_calls, v), std::vector<std::string>{"Play_Voice_Score 13 3"});
    play("P");
    EXPECT_EQ(f.gm().state().Games_Player, 1);
    int deuce_calls = 0;
    // Counts from the mark taken before the first point, so a deuce call made at either change of
    // advantage would raise the total to 2.
    for (const std::string& call : score_calls(f.voice_calls, v0))
        if (call == "Play_Voice_Score 4") ++deuce_calls;
    EXPECT_EQ(deuce_calls, 1);
}

TEST_F(Scoring, OneGameMatchEndsAtTheFirstGame) {
    f.use_countries(britain, france);
    f.use_extra_time(1, 0, 0);  // Total_Games = 1; the scene's server (the player) opens
    ASSERT_TRUE(f.load());
    ASSERT_EQ(f.gm().state().Total_Games, 1);
    // Brings the score to 40-0, so the marks that follow isolate the match point.
    play("PPP");
    const std::size_t v = voice_mark();
    const std::size_t b = banner_mark();
    play("P");
    Game_Manager& gm = f.gm();
    EXPECT_TRUE(gm.state().IsGameOver);
    EXPECT_EQ(gm.state().MatchResults, Match_Results::PlayerWin);
    EXPECT_EQ(gm.state().Games_Player, 1);
    EXPECT_EQ(gm.state().ServicePlayer, Service_Player::Player);  // no change of server
    // The match point replaces the usual game messages: there is no "GAME GREAT BRITAIN" banner
    // and no "Play_Game_Sound" call beside the ones expected here.
    EXPECT_EQ(banners(f.banner_calls, b), std::vector<std::string>{"GREAT BRITAIN WON THE MATCH"});
    EXPECT_EQ(score_calls(f.voice_calls, v), std::vector<std::string>{"Play_Win_Voice 13"});
    EXPECT_EQ(f.celebration_calls.count("Start_Celebration"), 1);
    EXPECT_TRUE(f.logged("Player won the match"));
}

// The log tells the match point by point, with the score after each: a match can be followed from it.
TEST_F(Scoring, EveryPointGameAndTheMatchGoToTheLogWithTheScoreAfterIt) {
    f.use_countries(britain, france);
    f.use_extra_time(2, 1, 0);  // two games to win, the player one up
    ASSERT_TRUE(f.load());
    // Drops what loading the scene logged, so the list below starts with the first point.
    f.logs.clear();
    play("PAPAAPPP");
    std::vector<std::string> lines;
    // Other tags and levels are ignored, which lets unrelated messages change without breaking the
    // exact comparison.
    for (const Log_Entry& e : f.logs.entries())
        if (e.tag == "match" && e.level == Log_Level::Info) lines.push_back(e.text);
    // Eight points give nine lines: seven "point to" lines, then two for the last point, which has
    // no "point to" line of its own. The games stand at 1-0 from the start because the player
    // begins one game up.
    const std::vector<std::string> want = {
        "point to the player: 15-0, games 1-0",       "point to the opponent: 15-15, games 1-0",
        "point to the player: 30-15, games 1-0",      "point to the opponent: 30-30, games 1-0",
        "point to the opponent: 30-40, games 1-0",    "point to the player: 40-40, games 1-0",
        "point to the player: Advance-40, games 1-0", "Player won the match",
        "game and match to the player: games 2-0",
    };
    EXPECT_EQ(lines, want);
}

TEST_F(Scoring, GameOnTheOpponentsServeHandsTheServeOverOnTheRightSide) {
    start(Service_Player::Player);
    // The player's game: five serves, right, left, right, left, right.
    play("PPPAP");
    // The side alternates with each serve, so an odd number of them ends where it began: the fifth
    // is from the right, like the first.
    EXPECT_EQ(f.gm().state().serviceSide_Player, Service_Side::Right);
    EXPECT_EQ(f.gm().state().ServicePlayer, Service_Player::AI);
    // The opponent's game, won by the player: the opponent serves right, left, right, left.
    const Service_Side ai_sides[] = {Service_Side::Right, Service_Side::Left, Service_Side::Right, Service_Side::Left};
    // The points are played by hand instead of through play(), so the state and side can be
    // checked between the set-up and the strike.
    for (Service_Side side : ai_sides) {
        ASSERT_TRUE(f.wait_for_serve());
        EXPECT_EQ(f.gm().state().GameStatus, Game_State::Service_AI);
        EXPECT_EQ(f.gm().state().serviceSide_AI, side);
        f.strike(Last_Hit::AI);
        ASSERT_TRUE(f.throw_for_point(point_volume_cases()[5].ball));
    }
    // Four points in a row win the game to love, taking the player from 1 game to 2, and the serve
    // returns to him.
    EXPECT_EQ(f.gm().state().Games_Player, 2);
    EXPECT_EQ(f.gm().state().ServicePlayer, Service_Player::Player);
    // After the replay the player serves from the side opposite to the last serve of his own game.
    ASSERT_TRUE(f.wait_for_serve());
    EXPECT_EQ(f.gm().state().GameStatus, Game_State::Service_Player);
    EXPECT_EQ(f.gm().state().serviceSide_Player, Service_Side::Left);
    EXPECT_EQ(f.voice_calls.last("Play_Service_Sound")->args[0], britain);
    const Vec3 spot = f.object("Markers/Ball_Pos_Player_Left").position();
    // Compares the ball with its marker across the court only; its height is not checked.
    EXPECT_NEAR(f.ball().position().x, spot.x, 1e-4);
    EXPECT_NEAR(f.ball().position().z, spot.z, 1e-4);
}

TEST_F(Scoring, FirstFaultRepeatsTheSameServeAfterThreeSeconds) {
    start(Service_Player::Player);
    ASSERT_TRUE(f.wait_for_serve());
    ASSERT_EQ(f.gm().state().serviceSide_Player, Service_Side::Right);
    const std::size_t v = voice_mark();
    const std::size_t b = banner_mark();
    ASSERT_TRUE(f.serve_into("Fault_Detector_Player/Box_Left"));  // the box on the server's side
    // The moment of the fault is read from the banner's own record, so the 3 s check below does
    // not depend on how long serve_into() runs on afterwards.
    const double fault = f.banner_calls.last("Show_Notification")->time;
    EXPECT_EQ(banners(f.banner_calls, b), std::vector<std::string>{"FAULT (instant)"});
    EXPECT_EQ(score_calls(f.voice_calls, v), std::vector<std::string>{"Play_Fault_Voice"});
    EXPECT_FLOAT_EQ(f.ball_body().drag, 0.6f);
    // With the score triggers off, the faulted ball cannot go on to score through them while the
    // repeat is pending.
    EXPECT_FALSE(f.object("Score_Triggers").active());
    EXPECT_FALSE(f.gm().BC_Player->enabled());
    EXPECT_EQ(f.gm().state().GameStatus, Game_State::Scored);
    EXPECT_EQ(f.gm().state().Score_Player, Score_Value::Score_0);
    EXPECT_EQ(f.gm().state().Score_AI, Score_Value::Score_0);
    // A first fault leaves both scores alone and is remembered only as a count on the box that was
    // hit.
    EXPECT_EQ(f.object("Fault_Detector_Player/Box_Left").get<Check_Service_Fault>()->Fault_Count, 1);

    ASSERT_TRUE(f.wait_for_serve());
    EXPECT_NEAR(f.voice_calls.last("Play_Service_Sound")->time, fault + 3.0, frame);
    // The repeat does not alternate: the side is still Right, as at the faulted serve.
    EXPECT_EQ(f.gm().state().serviceSide_Player, Service_Side::Right);
    EXPECT_EQ(f.gm().state().GameStatus, Game_State::Service_Player);  // a serve pending, as at any serve
    EXPECT_TRUE(f.object("Fault_Detector_Player").active());
    EXPECT_FLOAT_EQ(f.ball_body().drag, 0.0f);
    EXPECT_TRUE(f.gm().BC_AI->enabled());
    EXPECT_TRUE(f.gm().BC_Player->enabled());
    EXPECT_EQ(banners(f.banner_calls, b).size(), 1u);  // no point was scored

    // The good second serve clears the count and the rally goes on.
    ASSERT_TRUE(f.serve_into("Fault_Detector_Player/Box_Right"));
    // The ball landed in the right box, yet the count on the left one is cleared. Otherwise a
    // later first fault there would be taken for a second.
    EXPECT_EQ(f.object("Fault_Detector_Player/Box_Left").get<Check_Service_Fault>()->Fault_Count, 0);
    EXPECT_EQ(f.gm().state().GameStatus, Game_State::Playing);
    EXPECT_TRUE(f.object("Score_Triggers").active());
}

TEST_F(Scoring, DoubleFaultGivesTheReceiverThePointAndRepeatsAfterThreeAndAHalfSeconds) {
    start(Service_Player::Player);
    ASSERT_TRUE(f.wait_for_serve());
    ASSERT_TRUE(f.serve_into("Fault_Detector_Player/Box_Left"));
    ASSERT_TRUE(f.wait_for_serve());
    // Marked after the repeat's set-up, so the first fault's banner and voice call are already
    // behind the marks.
    const std::size_t v = voice_mark();
    const std::size_t b = banner_mark();
    ASSERT_TRUE(f.serve_into("Fault_Detector_Player/Box_Left"));
    const double point = f.banner_calls.last("Show_Notification")->time;
    EXPECT_EQ(banners(f.banner_calls, b), std::vector<std::string>{"FRANCE 15"});
    // The order matters: the double fault is named before the score it causes. The extra
    // parentheses around the vector keep the comma inside its braces from splitting the macro's
    // arguments.
    EXPECT_EQ(score_calls(f.voice_calls, v),
              (std::vector<std::string>{"Play_Double_Fault_Voice", "Play_Voice_Score 15 0"}));
    EXPECT_EQ(f.gm().state().Score_AI, Score_Value::Score_15);
    EXPECT_EQ(f.object("Fault_Detector_Player/Box_Left").get<Check_Service_Fault>()->Fault_Count, 0);
    EXPECT_EQ(f.object("Fault_Detector_Player/Box_Right").get<Check_Service_Fault>()->Fault_Count, 0);

    // Eight seconds run past both the 3.5 s repeat and the 4 s wait that follows an ordinary
    // point, so a second set-up from the ordinary path would show up as serves + 2.
    const int serves = f.voice_calls.count("Play_Service_Sound");
    f.run_for(8.0);
    EXPECT_EQ(f.voice_calls.count("Play_Service_Sound"), serves + 1);  // the repeat only
    EXPECT_NEAR(f.voice_calls.last("Play_Service_Sound")->time, point + 3.5, frame);
    // Although a point was scored, the serve after a double fault stays on the same side.
    EXPECT_EQ(f.gm().state().serviceSide_Player, Service_Side::Right);
}

TEST_F(Scoring, AFaultOnTheOpponentsServeRepeatsItsOwnServe) {
    start(Service_Player::AI);
    ASSERT_TRUE(f.wait_for_serve());
    ASSERT_EQ(f.gm().state().serviceSide_AI, Service_Side::Right);
    ASSERT_TRUE(f.serve_into("Fault_Detector_AI/Box_Left"));
    const double fault = f.banner_calls.last("Show_Notification")->time;
    EXPECT_EQ(f.banner_text(), "FAULT");
    EXPECT_FLOAT_EQ(f.ball_body().drag, 0.0f);  // only the player's faulted serve slows down

    ASSERT_TRUE(f.wait_for_serve());
    // Kept because two later moments are measured: the repeat itself, 3 s after the fault, and
    // BC_AI coming on 4 s after the repeat.
    const double repeat = f.voice_calls.last("Play_Service_Sound")->time;
    EXPECT_NEAR(repeat, fault + 3.0, frame);
    EXPECT_EQ(f.voice_calls.last("Play_Service_Sound")->args[0], france);
    EXPECT_EQ(f.gm().state().serviceSide_AI, Service_Side::Right);
    EXPECT_EQ(f.gm().state().serviceSide_Player, Service_Side::Left);  // the player's side is untouched
    EXPECT_EQ(f.gm().state().GameStatus, Game_State::Service_AI);
    EXPECT_TRUE(f.object("Fault_Detector_AI").active());
    EXPECT_FALSE(f.object("Fault_Detector_Player").active());
    const Vec3 spot = f.object("Markers/Ball_Pos_AI_Right").position();
    EXPECT_NEAR(f.ball().position().x, spot.x, 1e-3);
    EXPECT_NEAR(f.ball().position().z, spot.z, 1e-3);
    EXPECT_FALSE(f.gm().BC_AI->enabled());
    ASSERT_TRUE(f.run_until([&] { return f.gm().BC_AI->enabled(); }, 5.0));
    EXPECT_NEAR(f.now(), repeat + 4.0, frame);

    // A second fault is a double fault: the player's point.
    f.strike(Last_Hit::AI);
    // The ball starts at height 1 directly over the box and heads straight down, so it enters the
    // same box that took the first fault.
    const Vec3 box = f.object("Fault_Detector_AI/Box_Left").position();
    f.throw_ball(Ball_Throw{"", Vec3(box.x, 1.0f, box.z), Vec3(0.0f, -6.0f, 0.0f)});
    ASSERT_TRUE(f.run_until([&] { return f.gm().state().Score_Player == Score_Value::Score_15; }, 2.0));
    // Counted over the whole log, so this also shows that the first fault did not make the double
    // fault call.
    EXPECT_EQ(f.voice_calls.count("Play_Double_Fault_Voice"), 1);
}

TEST_F(Scoring, DoubleFaultThatEndsAGameGoesToTheReplay) {
    start(Service_Player::Player);
    play("AAA");  // 0-40
    ASSERT_TRUE(f.wait_for_serve());
    // Picks the box that is a fault for the current side: left when serving from the right, right
    // when serving from the left. Three points have used right, left, right, so this fourth serve
    // is from the left and aims at Box_Right.
    ASSERT_TRUE(f.serve_into(f.gm().state().serviceSide_Player == Service_Side::Right
                                 ? "Fault_Detector_Player/Box_Left"
                                 : "Fault_Detector_Player/Box_Right"));
    ASSERT_TRUE(f.wait_for_serve());
    const int serves = f.voice_calls.count("Play_Service_Sound");
    // The same choice again gives the same box, because a repeated serve keeps its side.
    ASSERT_TRUE(f.serve_into(f.gm().state().serviceSide_Player == Service_Side::Right
                                 ? "Fault_Detector_Player/Box_Left"
                                 : "Fault_Detector_Player/Box_Right"));
    const double point = f.banner_calls.last("Show_Notification")->time;
    EXPECT_EQ(f.banner_text(), "GAME FRANCE");
    EXPECT_EQ(f.gm().state().Games_AI, 1);
    // No repeat of the player's serve 3.5 s later: the next serve, the opponent's, follows the replay.
    f.run_for(4.0);
    // The wait of 4 s is longer than the 3.5 s after which a double fault within a game is
    // followed by its repeat, so an unchanged count shows that no repeat was started.
    EXPECT_EQ(f.voice_calls.count("Play_Service_Sound"), serves);
    EXPECT_NEAR(f.replay_time(Replay_Status::RecordingStopped, point), point + f.gm().Delay_Stop_Recording, frame);
    ASSERT_TRUE(f.wait_for_serve(20.0));
    // Recording starting again marks the end of the replay. The next serve is timed from there, at
    // 0.3 of Delay_Resume_Game.
    const double replay_end = f.replay_time(Replay_Status::Recording, point);
    ASSERT_GT(replay_end, 0.0);
    EXPECT_NEAR(f.voice_calls.last("Play_Service_Sound")->time, replay_end + f.gm().Delay_Resume_Game * 0.3, frame);
    EXPECT_EQ(f.gm().state().GameStatus, Game_State::Service_AI);
}

// How a match ends for each outcome, after the deciding game's replay.
TEST(MatchEnd, ResultScreenOrVideoOffer) {
    struct Case {
        const char* name;
        bool player_wins;
        bool video_ready;
        bool asked_already;
        bool offer;  // the extra-time prompt instead of a result screen
        const char* screen;
        double delay;  // from the end of the replay to the screen; negative: the scene's Delay_WinLose_UI
    };
    // A ready video changes nothing for a winner, as the first row shows. After a loss the prompt
    // needs both a ready video and no earlier offer; failing either, the losing screen comes 1 s
    // after the replay.
    const Case cases[] = {
        {"won", true, true, false, false, "Show_Win", -1.0},
        {"lost, no video", false, false, false, false, "Show_Lose", 1.0},
        {"lost, video ready", false, true, false, true, nullptr, 0.0},
        {"lost, offer already made", false, true, true, false, "Show_Lose", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Match_Fixture f;
        f.use_countries(britain, france);
        f.use_extra_time(1, 0, 0);
        ASSERT_TRUE(f.load());
        if (c.video_ready) f.offer_videos();
        if (c.asked_already) f.prefs().write_int("IsVideoAsked", 1);  // after the start-up cleared it
        // With one game to win, four straight points to the same side decide the match.
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(f.play_point(c.player_wins, i));
        Game_Manager& gm = f.gm();
        ASSERT_TRUE(gm.state().IsGameOver);
        const double point = f.now();
        ASSERT_TRUE(f.run_until([&] { return f.replay_time(Replay_Status::Recording, point) > 0.0; }, 20.0));
        const double replay_end = f.replay_time(Replay_Status::Recording, point);
        // When the extra-time prompt comes up, if it does.
        double prompt_at = -1.0;
        // The window must outlast the latest expected screen. Ending it a millionth of a second
        // early keeps rounding in the clock from adding one more step.
        const double watch_until = f.now() + 4.0 - 1e-6;
        while (true) {
            // Looks before each step, so a prompt already up when the replay ends is caught, and
            // the first sighting is kept. The final moment is also checked, because the exit test
            // comes after this line.
            if (prompt_at < 0.0 && f.object("UI/Panel_Prompt").active()) prompt_at = f.now();
            if (f.now() >= watch_until) break;
            f.step();
        }

        EXPECT_EQ(gm.state().MatchResults, c.player_wins ? Match_Results::PlayerWin : Match_Results::AIWin);
        EXPECT_TRUE(f.logged("Game is over.. So next service will not be called"));
        EXPECT_TRUE(f.logged(c.player_wins ? "Player won the match" : "Computer won the match"));
        EXPECT_EQ(f.banner_text(), c.player_wins ? "GREAT BRITAIN WON THE MATCH" : "FRANCE WON THE MATCH");
        EXPECT_EQ(f.voice_calls.last("Play_Win_Voice")->args[0], c.player_wins ? britain : france);
        EXPECT_EQ(f.celebration_calls.count("Start_Celebration"), c.player_wins ? 1 : 0);
        // The closing view.
        EXPECT_EQ(f.object("Main Camera").parent(), &f.object("Cameras/CamRig_Start/CamParent_Start"));
        // Angles are read in the range 0 to 360, so 355 is a tilt of -5 degrees.
        EXPECT_NEAR(f.object("Cameras/CamRig_Start").euler().x, 355.0f, 1e-3);
        EXPECT_TRUE(f.object("UI/Player_Side").active());
        EXPECT_FALSE(f.ball().active());
        EXPECT_FALSE(f.object("Court/Rackets/Racket_Player").active());
        EXPECT_FALSE(f.object("Court/Rackets/Racket_AI").active());

        EXPECT_EQ(f.object("UI/Panel_Prompt").active(), c.offer);
        // The condition groups as (offer or asked_already) ? 1 : 0. A missing key would read as -1
        // and fail both ways, so the start-up must have written the 0.
        EXPECT_EQ(f.prefs().read_int("IsVideoAsked", -1), c.offer || c.asked_already ? 1 : 0);
        const int screens = f.result_count("Show_Win") + f.result_count("Show_Lose");
        if (!c.screen) {
            EXPECT_EQ(screens, 0);
            EXPECT_TRUE(f.object("UI/Panel_Prompt").active());
            // The prompt comes with the end of the replay, without a delay. If it never appeared,
            // prompt_at is still -1 and this fails.
            EXPECT_NEAR(prompt_at, replay_end, frame);
            continue;
        }
        EXPECT_EQ(screens, 1);
        // Together with the total of 1 above, this rules out the other screen as well as the same
        // screen shown twice.
        ASSERT_EQ(f.result_count(c.screen), 1);
        // A negative delay stands for the scene's own setting, so the check follows that value if
        // the scene is retuned.
        const double delay = c.delay < 0.0 ? f.gm().Delay_WinLose_UI : c.delay;
        EXPECT_NEAR(f.result_time(c.screen), replay_end + delay, frame);
    }
}

TEST(MatchEnd, AServiceSetterAfterTheMatchSwitchesNothingOn) {
    Match_Fixture f;
    f.use_extra_time(1, 0, 0);
    ASSERT_TRUE(f.load());
    // The opponent wins all four points and with them the one-game match, so the setters below run
    // on a finished match.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(f.play_point(false, i));
    const double point = f.now();
    ASSERT_TRUE(f.run_until([&] { return f.replay_time(Replay_Status::Recording, point) > 0.0; }, 20.0));
    f.run_for(0.5);
    Game_Manager& gm = f.gm();
    const int serves = f.voice_calls.count("Play_Service_Sound");
    // A serve set-up would put the player's racket back home.
    Object& racket = f.object("Court/Rackets/Racket_Player");
    racket.set_position(Vec3(2.0f, 0.9f, -9.0f));
    // The two groups are compared with how the end of the match left them, not with fixed values,
    // so a set-up switching either one would be noticed.
    const bool player_group = f.object("Fault_Detector_Player").active();
    const bool ai_group = f.object("Fault_Detector_AI").active();
    // Both setters run in turn on the same match, with nothing reset between them, so the second
    // also has to leave alone what the first left.
    for (void (Game_Manager::*setter)() :
         {&Game_Manager::Set_Game_Status_Service_Player, &Game_Manager::Set_Game_Status_Service_AI}) {
        (gm.*setter)();
        // One second is longer than the half second after which a serve set-up releases the ball,
        // so that delayed step would have happened by now too.
        f.run_for(1.0);
        // The setter may still change the status itself. What must stay as it was is the rest:
        // input, ball, fault groups, voice and the racket's place.
        EXPECT_TRUE(gm.state().GameStatus == Game_State::Service_Player ||
                    gm.state().GameStatus == Game_State::Service_AI);
        EXPECT_FALSE(gm.BC_Player->enabled());
        EXPECT_FALSE(gm.BC_AI->enabled());
        EXPECT_FALSE(f.input().enabled());
        EXPECT_FALSE(f.ball().active());
        EXPECT_EQ(f.object("Fault_Detector_Player").active(), player_group);
        EXPECT_EQ(f.object("Fault_Detector_AI").active(), ai_group);
        EXPECT_EQ(f.voice_calls.count("Play_Service_Sound"), serves);
        EXPECT_NEAR(racket.position().x, 2.0f, 1e-4);
        EXPECT_NEAR(racket.position().z, -9.0f, 1e-4);
    }
}

}  // namespace
}  // namespace deuce
