#pragma once
// The real match scene (scene 2) in a headless engine: in-memory preferences written before the load,
// frames of exactly 1/60 s, and helpers that play points the way a rally ends them, by sending the
// ball into the scene's own point and fault volumes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/match_types.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "rally/replay_system.h"
#include "support/call_log.h"
#include "support/log_capture.h"

namespace deuce {

class AI_Movement;
class Countries_List;
class Game_Manager;
class Input_Script;
class Match_Controller;
class Notification_Manager;
class Object;
class Prefs;
class Rigid_Body;
class Score_System;
class Service_Manager;
class UI_Manager;
class Video_Ad_Game;
class Voice_System;
class Winning_Celebration;

// A throw that ends in a volume: where the ball starts and how fast it flies.
struct Ball_Throw {
    const char* volume;  // path of the volume it enters
    Vec3 from;
    Vec3 velocity;
};

// One throw into each point volume, and the side each awards.
struct Point_Volume_Case {
    Ball_Throw ball;
    const char* scorer;
};
const std::vector<Point_Volume_Case>& point_volume_cases();
// The variant-th of the cases that award the point to that side, round and round.
const Point_Volume_Case& point_case(bool player_wins, int variant);

class Match_Fixture {
public:
    explicit Match_Fixture(std::uint64_t seed = 1);
    Match_Fixture(const Match_Fixture&) = delete;
    Match_Fixture& operator=(const Match_Fixture&) = delete;

    // Every log line of the match (and standard error kept quiet).
    Log_Capture logs;
    bool logged(std::string_view text) const;

    // The calls the controller makes into the announcer, the banner and the celebration, noted from
    // the scene's first frame on.
    Call_Log voice_calls;
    Call_Log banner_calls;
    Call_Log celebration_calls;
    // What the banner shows now.
    const std::string& banner_text();

    Engine& engine() { return engine_; }
    Prefs& prefs();
    // Preferences the menus write before a single match: the two countries.
    void use_countries(int player, int opponent);
    // The rewarded-video service has a video ready from now on (by default it never has one).
    void offer_videos();
    // Preferences the extra-time offer writes before it reloads the match.
    void use_extra_time(int total_games, int player_games, int opponent_games);

    // Loads scene 2 and runs its first frame (every behaviour starts); fails the test on error.
    bool load();
    // Picks the engine seed whose opening draw gives this server, then loads.
    bool load_with_server(Service_Player first);

    void step(int frames = 1);
    // Whole frames until at least `seconds` more game time has passed.
    void run_for(double seconds);
    // Steps until done() holds (checked after each frame) or max_seconds pass; true if it held.
    bool run_until(const std::function<bool()>& done, double max_seconds);
    double now();

    Game_Manager& gm();
    // The controller as the folders above the match see it (match/match_controller.h).
    Match_Controller& controller();
    Service_Manager& sm();
    Voice_System& voice();
    Notification_Manager& banner();
    Replay_System& replay();
    UI_Manager& ui();
    Video_Ad_Game& video();
    Input_Script& input();
    Winning_Celebration& celebration();
    Score_System& scoreboard();
    Countries_List& countries();
    Object& object(std::string_view path);
    Object& ball();
    Rigid_Body& ball_body();

    // --- playing through the volumes ---
    // Runs until the next serve is set up (its service call), then to the ball's release.
    bool wait_for_serve(double max_seconds = 40.0);
    // What a racket's strike tells the controller: who hit, and that play is on.
    void strike(Last_Hit who);
    // The receiver's strike: the serve is over and the rally on, so a ball into the net is a point.
    void return_serve();
    // Puts the ball at `from` and lets it fly with `velocity`.
    void throw_ball(const Ball_Throw& t);
    // Throws and waits until the controller has taken the point (a new banner); true if it did.
    bool throw_for_point(const Ball_Throw& t, double max_seconds = 2.0);
    // A whole point: the next serve, the server's strike, then the ball into a volume that awards it.
    bool play_point(bool player_wins, int variant = 0);
    // The serve struck by its server lands in the given fault box ("Fault_Detector_Player/Box_Left").
    bool serve_into(std::string_view box, double max_seconds = 2.0);
    // The server of the serve now set up.
    Last_Hit server();
    // A finger's tap on the widget at this path (see support/tap.h).
    bool tap(std::string_view path);

    // Observed after every frame.
    struct Change {
        double time;
        int value;
    };
    std::vector<Change> replay_changes;                         // replayStatus, as an integer
    std::vector<std::pair<double, std::string>> mount_changes;  // the main camera's parent
    // Time of the first observation of a replay status at or after `after`; -1 if never.
    double replay_time(Replay_Status status, double after = 0.0) const;
    double mount_time(std::string_view mount, double after = 0.0) const;
    // The result overlay each time it came up, by the screen its headline belongs to ("Show_Win" or
    // "Show_Lose"), and when.
    std::vector<std::pair<double, std::string>> result_screens;
    int result_count(std::string_view screen) const;
    double result_time(std::string_view screen) const;  // the latest showing; -1 if never

private:
    static Engine_Options options(std::uint64_t seed);
    void observe();
    Object* main_camera();

    Engine engine_;
    int last_replay_ = -1;
    std::string last_mount_;
    bool result_up_ = false;
};

}  // namespace deuce
