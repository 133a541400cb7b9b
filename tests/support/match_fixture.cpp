/*
 * Drives a real match scene frame by frame for tests and watches what it does. Settings and
 * preferences are written first; load() then brings up the scene, attaches the call logs and runs
 * a frame, and the helpers that touch the scene need it loaded. Time moves on through step(),
 * which runs an engine frame and then observe(), so changes of replay, camera mount and result
 * overlay land in lists that the query methods search. Points are made by throwing the ball into
 * the scene's volumes and waiting, in game time, for the reaction.
 */
#include "support/match_fixture.h"

#include <gtest/gtest.h>

#include "announcer/voice_system.h"
#include "app/game_components.h"
#include "frontend/ui_manager.h"
#include "frontend/video_ad_game.h"
#include "game/main_camera.h"
#include "game/scenes.h"
#include "match/countries_list.h"
#include "match/game_manager.h"
#include "match/notification_manager.h"
#include "match/score_system.h"
#include "match/service_manager.h"
#include "match/winning_celebration.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/settings.h"
#include "platform/widgets.h"
#include "rally/input_script.h"
#include "support/tap.h"

namespace deuce {

namespace {
constexpr float frame_time = 1.0f / 60.0f;

template <class T>
T& on_camera(Scene& scene) {
    T* t = main_camera_component<T>(scene);
    if (!t) ADD_FAILURE() << "the main camera carries no such behaviour";
    return *t;
}
}  // namespace

// Throws that end in each point volume: past a racket, wide of a half, dead in the net on a side,
// and through the floor under a half.
const std::vector<Point_Volume_Case>& point_volume_cases() {
    // Throws at negative z are on the player's half and score for the AI, those at positive z the
    // other way round. The table is built once and stays, so point_case can return references into
    // it.
    static const std::vector<Point_Volume_Case> cases = {
        {{"Score_Triggers/Out_Player_Back", Vec3(0.5f, 1.2f, -13.6f), Vec3(0.0f, 0.0f, -14.0f)}, "AI"},
        {{"Score_Triggers/Out_Player_Left", Vec3(-6.0f, 1.0f, -7.0f), Vec3(-12.0f, 0.0f, -3.0f)}, "AI"},
        {{"Score_Triggers/Out_Player_Right", Vec3(6.0f, 1.0f, -7.0f), Vec3(12.0f, 0.0f, -3.0f)}, "AI"},
        {{"Score_Triggers/Net_Player", Vec3(1.0f, 0.8f, -0.1f), Vec3(0.0f, -3.0f, -0.5f)}, "AI"},
        {{"Score_Triggers/Under_Player", Vec3(2.0f, -1.3f, -5.0f), Vec3(0.0f, -4.0f, 0.0f)}, "AI"},
        {{"Score_Triggers/Out_AI_Back", Vec3(-0.5f, 1.2f, 12.8f), Vec3(0.0f, 0.0f, 14.0f)}, "Player"},
        {{"Score_Triggers/Out_AI_Left", Vec3(-6.0f, 1.0f, 7.0f), Vec3(-12.0f, 0.0f, 3.0f)}, "Player"},
        {{"Score_Triggers/Out_AI_Right", Vec3(6.0f, 1.0f, 7.0f), Vec3(12.0f, 0.0f, 3.0f)}, "Player"},
        {{"Score_Triggers/Net_AI", Vec3(-1.0f, 0.8f, 0.1f), Vec3(0.0f, -3.0f, 0.5f)}, "Player"},
        {{"Score_Triggers/Under_AI", Vec3(-2.0f, -1.3f, 5.0f), Vec3(0.0f, -4.0f, 0.0f)}, "Player"},
    };
    return cases;
}

const Point_Volume_Case& point_case(bool player_wins, int variant) {
    std::vector<const Point_Volume_Case*> fitting;
    for (const Point_Volume_Case& c : point_volume_cases())
        if ((std::string_view(c.scorer) == "Player") == player_wins) fitting.push_back(&c);
    // Five cases fit each side, so the remainder wraps round: variant 7 for the player gives 7 % 5
    // = 2, the Out_AI_Right throw.
    return *fitting[static_cast<std::size_t>(variant) % fitting.size()];
}

Engine_Options Match_Fixture::options(std::uint64_t seed) {
    Engine_Options o;
    o.headless = true;
    o.seed = seed;
    return o;
}

// The class declares the logs before engine_, so they are built first and destroyed last, and the
// pointers load() gives to the scene stay valid for the engine's whole life.
Match_Fixture::Match_Fixture(std::uint64_t seed) : engine_(options(seed)) {
    register_game_components(engine_.registry());
    // No rewarded video unless a test offers one.
    engine_.settings().set("video.ready_delay", "-1");
    // A player who has seen the first match's hint: it would hold the serves until dismissed.
    engine_.prefs().write_int("Hint_Seen", 1);
}

void Match_Fixture::offer_videos() { engine_.settings().set("video.ready_delay", "0"); }

Prefs& Match_Fixture::prefs() { return engine_.prefs(); }

bool Match_Fixture::logged(std::string_view text) const {
    for (const Log_Entry& e : logs.entries())
        if (e.text == text) return true;
    return false;
}

void Match_Fixture::use_countries(int player, int opponent) {
    prefs().write_int("Match_Type", 0);
    prefs().write_int("Country_Player", player);
    prefs().write_int("Country_AI_Match", opponent);
}

void Match_Fixture::use_extra_time(int total_games, int player_games, int opponent_games) {
    prefs().write_int("IsExtraTime", 1);
    prefs().write_int("Total_Games", total_games);
    prefs().write_int("Game_Player", player_games);
    prefs().write_int("Game_AI", opponent_games);
}

bool Match_Fixture::load() {
    std::string error;
    if (!engine_.load_scene_now(scenes::match, error)) {
        ADD_FAILURE() << "cannot load the match scene: " << error;
        return false;
    }
    voice_calls.clear();
    banner_calls.clear();
    celebration_calls.clear();
    // Attached before the first step, or calls made during the scene's first frame would be
    // missed.
    voice().calls = &voice_calls;
    banner().calls = &banner_calls;
    celebration().calls = &celebration_calls;
    replay_changes.clear();
    mount_changes.clear();
    // -1 stands for no status seen yet, so the first observation is noted as a change and the list
    // opens with the starting status.
    last_replay_ = -1;
    last_mount_.clear();
    result_screens.clear();
    result_up_ = false;
    step();
    return true;
}

bool Match_Fixture::load_with_server(Service_Player first) {
    // The controller makes the scene's first draw, at its start-up.
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        // Predicts the draw with a generator of its own, so trying seeds doesn't use up the
        // engine's numbers. With the first seed that fits, the engine is reseeded and the scene
        // loaded once.
        Random r(seed);
        if (opening_server(r.range(0.0f, 3.0f)) != first) continue;
        engine_.random().reseed(seed);
        if (!load()) return false;
        EXPECT_EQ(gm().state().ServicePlayer, first) << "the opening draw is no longer the scene's first draw";
        return gm().state().ServicePlayer == first;
    }
    ADD_FAILURE() << "no seed gives that opening server";
    return false;
}

Object* Match_Fixture::main_camera() { return deuce::main_camera(engine_.scene()); }

// Notes changes rather than samples: a status held for 100 frames gives one entry, stamped with
// the clock after the first of them.
void Match_Fixture::observe() {
    Replay_System* rs = main_camera_component<Replay_System>(engine_.scene());
    if (rs && static_cast<int>(rs->replayStatus) != last_replay_) {
        last_replay_ = static_cast<int>(rs->replayStatus);
        replay_changes.push_back(Change{now(), last_replay_});
    }
    Object* camera = main_camera();
    const std::string mount = camera && camera->parent() ? camera->parent()->name() : std::string();
    if (mount != last_mount_) {
        last_mount_ = mount;
        mount_changes.emplace_back(now(), mount);
    }
    Object* result = engine_.scene().find_path("Canvas_WinLose");
    const bool up = result && result->active();
    // Takes the step from hidden to shown, so an overlay up for two seconds counts once, and one
    // hidden and shown again counts twice.
    if (up && !result_up_) {
        const Text* headline = main_camera_component<UI_Manager>(engine_.scene())->T_Result;
        // A headline without "YOU LOSE", or none at all, is filed as "Show_Win".
        const bool lost = headline && headline->text.find("YOU LOSE") != std::string::npos;
        result_screens.emplace_back(now(), lost ? "Show_Lose" : "Show_Win");
    }
    result_up_ = up;
}

void Match_Fixture::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine_.frame(frame_time);
        observe();
    }
}

void Match_Fixture::run_for(double seconds) {
    // The small margin absorbs rounding: 0.5 s is 30 frames, and if their sum came out a hair
    // short of the end, a 31st would run.
    const double end = now() + seconds - 1e-6;
    while (now() < end) step();
}

// done() is first asked after a frame, so a condition that holds already still costs one; a limit
// of 0 runs none and returns false.
bool Match_Fixture::run_until(const std::function<bool()>& done, double max_seconds) {
    const double end = now() + max_seconds;
    while (now() < end) {
        step();
        if (done()) return true;
    }
    return false;
}

double Match_Fixture::now() { return engine_.clock().time(); }

Game_Manager& Match_Fixture::gm() { return on_camera<Game_Manager>(engine_.scene()); }
Match_Controller& Match_Fixture::controller() { return on_camera<Match_Controller>(engine_.scene()); }
Service_Manager& Match_Fixture::sm() { return on_camera<Service_Manager>(engine_.scene()); }
Voice_System& Match_Fixture::voice() { return on_camera<Voice_System>(engine_.scene()); }
Notification_Manager& Match_Fixture::banner() { return on_camera<Notification_Manager>(engine_.scene()); }
Replay_System& Match_Fixture::replay() { return on_camera<Replay_System>(engine_.scene()); }
UI_Manager& Match_Fixture::ui() { return on_camera<UI_Manager>(engine_.scene()); }
Video_Ad_Game& Match_Fixture::video() { return on_camera<Video_Ad_Game>(engine_.scene()); }
Input_Script& Match_Fixture::input() { return on_camera<Input_Script>(engine_.scene()); }
Winning_Celebration& Match_Fixture::celebration() { return on_camera<Winning_Celebration>(engine_.scene()); }
Score_System& Match_Fixture::scoreboard() { return on_camera<Score_System>(engine_.scene()); }
Countries_List& Match_Fixture::countries() { return on_camera<Countries_List>(engine_.scene()); }

const std::string& Match_Fixture::banner_text() {
    static const std::string none;
    const Notification_Manager& nm = banner();
    return nm.T ? nm.T->text : none;
}

Object& Match_Fixture::object(std::string_view path) {
    Object* o = engine_.scene().find_path(path);
    // A bare name such as "Ball" falls back to a search by name; "Fault_Detector_Player/Box_Left"
    // has to be found as a path.
    if (!o && path.find('/') == std::string_view::npos) o = engine_.scene().find(path);
    if (!o) ADD_FAILURE() << "no object at " << path;
    return *o;
}

Object& Match_Fixture::ball() { return object("Ball"); }
Rigid_Body& Match_Fixture::ball_body() { return *ball().get<Rigid_Body>(); }

bool Match_Fixture::wait_for_serve(double max_seconds) {
    // Counts from here, so a serve set up before this call doesn't satisfy the wait: with 3 calls
    // noted, it waits for the fourth.
    const int calls = voice_calls.count("Play_Service_Sound");
    if (!run_until([&] { return voice_calls.count("Play_Service_Sound") > calls; }, max_seconds)) return false;
    // The ball drops half a second after the set-up.
    run_for(0.5);
    return !ball_body().kinematic;
}

bool Match_Fixture::tap(std::string_view path) {
    return tap_widget(engine_, path, [this]() { step(); });
}

void Match_Fixture::return_serve() {
    strike(server() == Last_Hit::AI ? Last_Hit::Player : Last_Hit::AI);
    step();
}

Last_Hit Match_Fixture::server() {
    return gm().state().ServicePlayer == Service_Player::AI ? Last_Hit::AI : Last_Hit::Player;
}

void Match_Fixture::strike(Last_Hit who) {
    Game_Manager& g = gm();
    // The opponent's own volume strikes its serve 4 s into the set-up; wait for that strike rather
    // than fake an earlier one, or the volume comes on later in the pause and strikes the next ball.
    if (who == Last_Hit::AI && g.state().GameStatus == Game_State::Service_AI &&
        run_until([&] { return g.state().lastHit == Last_Hit::AI; }, 5.0)) {
        step();  // its launch, 0.01 s later: a throw after this replaces it
        return;
    }
    // Reached for the player's strike, for the AI's outside Service_AI, and when the five seconds
    // pass without the volume's strike.
    g.ball_struck(who);
}

void Match_Fixture::throw_ball(const Ball_Throw& t) {
    Rigid_Body& body = ball_body();
    // The ball is kinematic while it is held for a serve, so it is freed before it is moved and
    // given its speed.
    body.set_kinematic(false);
    body.teleport(t.from);
    body.set_velocity(t.velocity);
}

bool Match_Fixture::throw_for_point(const Ball_Throw& t, double max_seconds) {
    // Counted before the throw, so a banner already noted isn't taken for this point's.
    const int banners = banner_calls.count("Show_Notification");
    throw_ball(t);
    return run_until([&] { return banner_calls.count("Show_Notification") > banners; }, max_seconds);
}

bool Match_Fixture::play_point(bool player_wins, int variant) {
    if (!wait_for_serve()) {
        ADD_FAILURE() << "no serve came";
        return false;
    }
    // Both strikes come before the throw, with a frame after each, so the controller has a rally
    // on, not a serve, when the ball reaches the volume.
    strike(server());
    step();
    return_serve();
    const Point_Volume_Case& c = point_case(player_wins, variant);
    if (!throw_for_point(c.ball)) {
        ADD_FAILURE() << "the ball in " << c.ball.volume << " ended no point";
        return false;
    }
    return true;
}

bool Match_Fixture::serve_into(std::string_view box, double max_seconds) {
    strike(server());
    step();
    // Thrown straight down from height 1 at speed 6, the ball stays over the box's x and z and
    // covers that height within about 10 frames.
    const Vec3 at = object(box).position();
    // Falls into the box from above the net's height.
    throw_ball(Ball_Throw{"", Vec3(at.x, 1.0f, at.z), Vec3(0.0f, -6.0f, 0.0f)});
    Object& group = *object(box).parent();
    // The sign that the serve landed is the whole group being switched off, so the box's parent is
    // watched, not the box.
    return run_until([&] { return !group.active(); }, max_seconds);
}

double Match_Fixture::replay_time(Replay_Status status, double after) const {
    // Entries are in time order, so the first match is the earliest. The margin forgives a time
    // that lost a little in arithmetic.
    for (const Change& c : replay_changes)
        if (c.value == static_cast<int>(status) && c.time >= after - 1e-9) return c.time;
    return -1.0;
}

int Match_Fixture::result_count(std::string_view screen) const {
    int n = 0;
    for (const std::pair<double, std::string>& r : result_screens) n += r.second == screen ? 1 : 0;
    return n;
}

// Runs through to the end so that the last match wins: showings at 10 and 50 give 50.
double Match_Fixture::result_time(std::string_view screen) const {
    double t = -1.0;
    for (const std::pair<double, std::string>& r : result_screens)
        if (r.second == screen) t = r.first;
    return t;
}

double Match_Fixture::mount_time(std::string_view mount, double after) const {
    for (const std::pair<double, std::string>& m : mount_changes)
        if (m.second == mount && m.first >= after - 1e-9) return m.first;
    return -1.0;
}

}  // namespace deuce
