#include "app/autoplay.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "app/game_components.h"
#include "app/hint_tap.h"
#include "app/human_player.h"
#include "game/keys.h"
#include "game/main_camera.h"
#include "game/scenes.h"
#include "match/check_service_fault.h"
#include "match/match_controller.h"
#include "match/service_manager.h"
#include "platform/data_dir.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "rally/auto_player.h"
#include "rally/input_script.h"

namespace deuce {

namespace {

constexpr float frame_time = 1.0f / 60.0f;
// A match that takes longer than this has stalled; so has a decided one whose closing never comes.
constexpr double longest_match = 4.0 * 3600.0;
constexpr double longest_closing = 120.0;
// Seconds the result screens get after the match closes before the match counts as done, and how
// long the driver then waits for a control that starts the next one.
constexpr double result_pause = 3.0;
constexpr double result_wait = 10.0;
constexpr int reaction_frames = 15;
// The safety rule: a point or serve that makes no progress for this long is ended by the driver for the side whose
// half the ball is not in.
constexpr double stall_limit = 30.0;

// The rewards the main menu's controls would store, read from the menu scene as authored.
struct Menu_Rewards {
    int win = 0;
    int lose = 0;
};

Menu_Rewards read_rewards(const Engine& engine, const Options& options) {
    Menu_Rewards r;
    const std::filesystem::path file = engine.scene_file(scenes::main_menu);
    pugi::xml_document doc;
    if (file.empty() || !doc.load_file(file.c_str())) {
        log_warning("autoplay", "cannot read the main menu scene; the match rewards are 0");
        return r;
    }
    if (options.mode == "tournament") {
        const std::string path = "//Country_Selection_Tournament[@My_Number='" + std::to_string(options.rung) + "']";
        const pugi::xml_node tile = doc.select_node(path.c_str()).node();
        r.win = tile.attribute("Reward_Win").as_int(0);
        r.lose = tile.attribute("Reward_Lose").as_int(0);
        if (!tile) log_warning("autoplay", "no ladder tile %d in the main menu; the match rewards are 0", options.rung);
        return r;
    }
    const pugi::xml_node menu = doc.select_node("//Main_Menu_UI").node();
    static const char* const win_keys[] = {"Reward_Easy_Win", "Reward_Medium_Win", "Reward_Hard_Win"};
    static const char* const lose_keys[] = {"Reward_Easy_Lose", "Reward_Medium_Lose", "Reward_Hard_Lose"};
    r.win = menu.attribute(win_keys[options.difficulty]).as_int(0);
    r.lose = menu.attribute(lose_keys[options.difficulty]).as_int(0);
    if (!menu) log_warning("autoplay", "no Main_Menu_UI in the main menu scene; the match rewards are 0");
    return r;
}

// The keys the main menu writes before it loads the match scene, in its order, each step saved: the match-type
// choice, the difficulty control (or the ladder tile), the opponent, then the reset of the carried keys.
void write_match_settings(Prefs& prefs, const Options& options, const Menu_Rewards& rewards) {
    if (options.mode == "tournament") {
        prefs.write_int(keys::match_type, 1);
        prefs.save();
        prefs.write_int(keys::country_ai_tournament, options.rung);
        prefs.write_int(keys::reward_win_tournament, rewards.win);
        prefs.write_int(keys::reward_lose_tournament, rewards.lose);
        prefs.save();
    } else {
        prefs.write_int(keys::match_type, 0);
        prefs.save();
        prefs.write_int(keys::match_difficulty, options.difficulty);
        prefs.save();
        prefs.write_int(keys::reward_win_match, rewards.win);
        prefs.write_int(keys::reward_lose_match, rewards.lose);
        prefs.save();
        const int previous = prefs.read_int(keys::country_ai_match, 0);
        const int player = prefs.read_int(keys::country_player, 0);
        int next = previous + 1 == player ? previous + 2 : previous + 1;
        if (next >= 20) next = 0;
        prefs.write_int(keys::country_ai_match, next);
        prefs.save();
    }
    prefs.write_int(keys::is_extra_time, 0);
    prefs.write_int(keys::game_player, 0);
    prefs.write_int(keys::game_ai, 0);
    prefs.save();
}

// What one match came to.
struct Tally {
    int points = 0;
    int player_points = 0;
    int shots = 0;
    int player_shots = 0;
    int faults = 0;
    int safety_points = 0;
    int games_player = 0;
    int games_ai = 0;
    bool player_won = false;
    double sim_seconds = 0.0;
    // The player's figures, as the record keeps them, seen from the stands.
    int longest_rally = 0;
    int aces = 0;
    int double_faults = 0;
    int serve_points = 0;
    int serve_won = 0;
    int return_points = 0;
    int return_won = 0;
};

// Watches the match controller frame by frame, as a scorer in the stands would.
class Match_Watch {
public:
    Match_Watch(Engine& engine, std::FILE* events, int match) : engine_(engine), events_(events), match_(match) {}

    bool bind() {
        Scene& scene = engine_.scene();
        gm_ = match_controller(scene);
        if (!gm_ || !gm_->ball()) return false;
        ball_ = gm_->ball()->get<Rigid_Body>();
        input_ = main_camera_component<Input_Script>(scene);
        judges_.clear();
        if (const Service_Manager* sm = main_camera_component<Service_Manager>(scene))
            for (Object* group : {sm->Fault_Detector_Player, sm->Fault_Detector_AI})
                if (group)
                    for (Object* child : group->children())
                        if (Check_Service_Fault* judge = child->get<Check_Service_Fault>()) judges_.push_back(judge);
        fault_counts_.assign(judges_.size(), 0);
        remember_score();
        server_ = gm_->state().ServicePlayer;
        last_progress_ = engine_.clock().time();
        return ball_ != nullptr;
    }

    const Match_Controller& gm() const { return *gm_; }
    const Tally& tally() const { return tally_; }

    // After each frame. Returns true when a game ended in it.
    bool observe() {
        const double now = engine_.clock().time();
        // The record's count of strikes first, as the frame's strike may be the last of a point that
        // ends in the same frame. A serve struck the moment its hold ends is let go in the same frame:
        // the racket that hit it last still shows who struck.
        const bool strike_edge = ball_->kinematic && gm_->state().GameStatus == Game_State::Playing && !was_striking_;
        const bool new_hitter = gm_->state().lastHit != Last_Hit::None && gm_->state().lastHit != last_hitter_;
        last_hitter_ = gm_->state().lastHit;
        if (strike_edge || new_hitter) ++point_strikes_;
        const bool scored = score_changed();
        bool player_point = false;
        if (scored) {
            ++tally_.points;
            // The player's point raises its games or its score; at deuce the other side's advantage
            // falls back as the player's rises.
            player_point = gm_->state().Games_Player > games_player_ || gm_->state().Score_Player > score_player_;
            if (player_point) ++tally_.player_points;
            last_progress_ = now;
            event("point winner=%s shots=%d last=%s kind=%s", player_point ? "player" : "ai", point_shots_,
                  last_striker_, last_kind_);
            point_shots_ = 0;
            last_striker_ = "none";
            last_kind_ = "none";
        }
        bool double_fault = false;
        for (std::size_t i = 0; i < judges_.size(); ++i) {
            const int count = judges_[i]->Fault_Count;
            // A first fault counts the volume up; a double fault clears it along with the point.
            if (count > fault_counts_[i] || (count < fault_counts_[i] && scored)) {
                ++tally_.faults;
                event("fault by=%s", last_striker_);
                last_progress_ = now;
            }
            if (count > fault_counts_[i]) point_strikes_ = 0;  // the serve starts again
            if (count < fault_counts_[i] && scored) double_fault = true;
            fault_counts_[i] = count;
        }
        if (scored) note_point(player_point, double_fault);
        // A strike holds the ball still for 0.01 s: the one moment the ball is held in play.
        const bool striking = ball_->kinematic && gm_->state().GameStatus == Game_State::Playing;
        if (striking && !was_striking_) {
            ++tally_.shots;
            ++point_shots_;
            const bool player = gm_->state().lastHit == Last_Hit::Player;
            if (player) ++tally_.player_shots;
            last_progress_ = now;
            const bool serve = last_state_ == Game_State::Service_Player || last_state_ == Game_State::Service_AI;
            last_kind_ = serve ? "serve" : player ? player_shot_kind() : "aim";
            last_striker_ = player ? "player" : "ai";
            const Vec3 at = gm_->ball()->position();
            event("strike side=%s kind=%s x=%.2f y=%.2f z=%.2f", last_striker_, last_kind_, at.x, at.y, at.z);
        }
        was_striking_ = striking;
        watch_bounce();
        if (gm_->state().GameStatus != last_state_) {
            last_state_ = gm_->state().GameStatus;
            if (last_state_ == Game_State::Service_Player || last_state_ == Game_State::Service_AI)
                last_progress_ = now;
        }
        const bool game_ended = gm_->state().Games_Player != games_player_ || gm_->state().Games_AI != games_ai_;
        remember_score();
        server_ = gm_->state().ServicePlayer;
        if (stalled(now)) end_stalled_point();
        return game_ended;
    }

private:
    // The server is the one of the frame before: a game's last point hands the serve over at once.
    void note_point(bool player_won, bool double_fault) {
        const bool player_served = server_ == Service_Player::Player;
        if (point_strikes_ > tally_.longest_rally) tally_.longest_rally = point_strikes_;
        if (player_served) {
            ++tally_.serve_points;
            if (player_won) ++tally_.serve_won;
            if (double_fault) ++tally_.double_faults;
            if (player_won && !double_fault && point_strikes_ == 1) ++tally_.aces;
        } else {
            ++tally_.return_points;
            if (player_won) ++tally_.return_won;
        }
        point_strikes_ = 0;
    }

    template <class... Args>
    void event(const char* format, Args... args) {
        if (!events_) return;
        std::fprintf(events_, "match=%d t=%.3f ", match_, engine_.clock().time());
        std::fprintf(events_, format, args...);
        std::fputc('\n', events_);
    }

    // Which of the flick's aims the player's strike took: the yaw its direction was given.
    const char* player_shot_kind() const {
        if (!input_ || !input_->Direction_Transform) return "straight";
        const float yaw = input_->Direction_Transform->euler().y;
        if (std::fabs(delta_angle(yaw, 0.0f)) < 0.01f) return "straight";
        const Object* aims[] = {input_->Left_Angle, input_->Right_Angle, input_->Left_Angle_Light,
                                input_->Right_Angle_Light};
        int best = 0;
        float nearest = 1e9f;
        for (int i = 0; i < 4; ++i) {
            if (!aims[i]) continue;
            const float d = std::fabs(delta_angle(yaw, aims[i]->euler().y));
            if (d < nearest) nearest = d, best = i;
        }
        return best < 2 ? "strong" : "light";
    }

    // A ball that was falling and now rises, low over the court, has bounced.
    void watch_bounce() {
        const bool free = !ball_->kinematic && gm_->ball()->active();
        const Vec3 v = free ? ball_->velocity() : Vec3(0.0f);
        const Vec3 at = gm_->ball()->position();
        if (free && was_free_ && last_vy_ < -0.5f && v.y > 0.0f && at.y < 0.3f)
            event("bounce x=%.2f z=%.2f after=%s", at.x, at.z, last_striker_);
        // The ball going by the player's racket unstruck: where each was.
        if (input_ && input_->Racket && free && gm_->state().GameStatus == Game_State::Playing) {
            const Vec3 r = input_->Racket->position();
            if (last_ball_z_ >= r.z && at.z < r.z && v.z < 0.0f)
                event("pass x=%.2f y=%.2f racket_x=%.2f racket_z=%.2f", at.x, at.y, r.x, r.z);
        }
        last_ball_z_ = at.z;
        was_free_ = free;
        last_vy_ = v.y;
    }

    void remember_score() {
        score_player_ = gm_->state().Score_Player;
        score_ai_ = gm_->state().Score_AI;
        games_player_ = gm_->state().Games_Player;
        games_ai_ = gm_->state().Games_AI;
        tally_.games_player = games_player_;
        tally_.games_ai = games_ai_;
    }

    bool score_changed() const {
        return gm_->state().Score_Player != score_player_ || gm_->state().Score_AI != score_ai_ ||
               gm_->state().Games_Player != games_player_ || gm_->state().Games_AI != games_ai_;
    }

    // A ball in play, or a serve waiting to be struck, with nothing happening.
    bool stalled(double now) const {
        if (gm_->state().IsGameOver) return false;
        const Game_State s = gm_->state().GameStatus;
        const bool live = s == Game_State::Playing || s == Game_State::Service_Player || s == Game_State::Service_AI ||
                          (s == Game_State::Scored && gm_->player_volume() && gm_->player_volume()->enabled());
        return live && now - last_progress_ > stall_limit;
    }

    // Ends the point as a point volume would, for the side whose half the ball is not in.
    void end_stalled_point() {
        const bool on_player_half = gm_->ball()->position().z < 0.0f;
        log_warning("autoplay", "a point made no progress for %.0f s; it goes to the %s", stall_limit,
                    on_player_half ? "opponent" : "player");
        ++tally_.safety_points;
        last_progress_ = engine_.clock().time();
        gm_->Set_Game_Status_Scored();
        gm_->On_Scored(on_player_half ? "AI" : "Player", false);
    }

    Engine& engine_;
    std::FILE* events_ = nullptr;
    int match_ = 0;
    const Input_Script* input_ = nullptr;
    int point_shots_ = 0;
    const char* last_striker_ = "none";
    const char* last_kind_ = "none";
    bool was_free_ = false;
    float last_vy_ = 0.0f;
    float last_ball_z_ = 0.0f;
    Match_Controller* gm_ = nullptr;
    Rigid_Body* ball_ = nullptr;
    std::vector<Check_Service_Fault*> judges_;
    std::vector<int> fault_counts_;
    Score_Value score_player_ = Score_Value::Score_0;
    Score_Value score_ai_ = Score_Value::Score_0;
    int games_player_ = 0;
    int games_ai_ = 0;
    bool was_striking_ = false;
    int point_strikes_ = 0;
    Last_Hit last_hitter_ = Last_Hit::None;
    Service_Player server_ = Service_Player::Player;
    Game_State last_state_ = Game_State::Intro;
    double last_progress_ = 0.0;
    Tally tally_;
};

// A tap as a finger makes it: down on the control in one frame, up on it in the next.
void tap(Engine& engine, Object& button) {
    const Vec2 at = button.get<Widget>()->screen_rect().center();
    engine.input().inject_pointer(Pointer_Event_Kind::Down, at);
    engine.frame(frame_time);
    engine.input().inject_pointer(Pointer_Event_Kind::Up, at);
    engine.frame(frame_time);
}

// After a match: turns down the extra-time offer if it is made, then taps the result screen's
// restart control. True once that has loaded the match scene again; false when the scene offers no
// such control in time (the driver then sets the next match up as the main menu would).
bool tap_through_results(Engine& engine) {
    // Counted in frames: game time would stand still on a paused screen.
    const std::uint64_t until = engine.frames() + static_cast<std::uint64_t>(result_wait / frame_time);
    // A control is tapped once it has been on screen for a moment, as a player would: by then it
    // is laid out where it shows.
    int restart_seen = 0;
    int decline_seen = 0;
    while (engine.frames() < until) {
        Object* restart = find_usable_control(engine.scene(), "Button_Restart");
        Object* decline = restart ? nullptr : find_usable_control(engine.scene(), "Button_Decline");
        restart_seen = restart ? restart_seen + 1 : 0;
        decline_seen = decline ? decline_seen + 1 : 0;
        if (restart && restart_seen > reaction_frames) {
            tap(engine, *restart);
            for (int i = 0; i < 120; ++i) {
                engine.frame(frame_time);
                const Match_Controller* gm = match_controller(engine.scene());
                if (engine.scene_index() == scenes::match && gm && !gm->state().IsGameOver) return true;
            }
            return false;
        }
        if (decline && decline_seen > reaction_frames) {
            tap(engine, *decline);
            decline_seen = 0;
        } else {
            engine.frame(frame_time);
        }
        if (!engine.fatal_error().empty()) return false;
    }
    return false;
}

// Plays one match from the loaded match scene to its close; false when it does not finish.
bool play_match(Engine& engine, Built_In_Player& player, int number, std::FILE* events, Tally& out) {
    Match_Watch watch(engine, events, number);
    if (!watch.bind()) {
        std::fprintf(stderr, "deuce: the match scene has no match controller with a ball\n");
        return false;
    }
    const double start = engine.clock().time();
    const std::uint64_t first_frame = engine.frames();
    double decided_at = -1.0;
    double closed_at = -1.0;
    int game = 0;
    int points_before = 0;
    int games_player = watch.tally().games_player;
    Hint_Tap hint;
    for (;;) {
        if (!hint.before_frame(engine, player)) player.before_frame();
        engine.frame(frame_time);
        if (!engine.fatal_error().empty()) {
            std::fprintf(stderr, "deuce: %s\n", engine.fatal_error().c_str());
            return false;
        }
        if (engine.scene_index() != scenes::match) {
            std::fprintf(stderr, "deuce: match %d left the match scene before it finished\n", number);
            return false;
        }
        const double now = engine.clock().time();
        if (watch.observe()) {
            ++game;
            const Tally& t = watch.tally();
            const bool player_took_it = t.games_player > games_player;
            games_player = t.games_player;
            std::printf("GAME match=%d game=%d winner=%s games=%d-%d points=%d shots=%d faults=%d sim_seconds=%.1f\n",
                        number, game, player_took_it ? "player" : "ai", t.games_player, t.games_ai,
                        t.points - points_before, t.shots, t.faults, now - start);
            std::fflush(stdout);
            points_before = t.points;
        }
        const Match_Controller& gm = watch.gm();
        if (gm.state().IsGameOver && decided_at < 0.0) decided_at = now;
        // The match closes when its last replay ends: the ball is put away and the results follow.
        if (decided_at >= 0.0 && closed_at < 0.0 && !gm.ball()->active_self()) closed_at = now;
        if (closed_at >= 0.0 && now - closed_at >= result_pause) break;
        if (decided_at >= 0.0 && closed_at < 0.0 && now - decided_at > longest_closing) {
            std::fprintf(stderr, "deuce: match %d was decided but never closed\n", number);
            return false;
        }
        // Frames, not game time, so that a screen left paused cannot hold the driver forever.
        if (static_cast<double>(engine.frames() - first_frame) * frame_time > longest_match) {
            std::fprintf(stderr, "deuce: match %d did not finish in %.0f s of play\n", number, longest_match);
            return false;
        }
    }
    player.release();
    out = watch.tally();
    out.player_won = watch.gm().state().MatchResults == Match_Results::PlayerWin;
    out.sim_seconds = engine.clock().time() - start;
    return true;
}

// The data directory: the one asked for; else the autoplay folder beside the player's own save,
// its last run's files removed first so every run starts from a fresh store, with its log and analytics
// events left there to read afterwards (never when autoplay is a link); else (another run holds that folder, or it
// cannot be made) a fresh temporary one removed at the end. The player's own save is never touched.
class Data_Dir {
public:
    explicit Data_Dir(const std::filesystem::path& asked) {
        if (!asked.empty()) {
            path_ = asked;
            return;
        }
        if (claim(default_data_dir() / "autoplay")) return;
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "deuce-autoplay-XXXXXX").string();
        if (const char* made = mkdtemp(pattern.data())) {
            path_ = made;
            owned_ = true;
        }
    }
    ~Data_Dir() {
        if (owned_ || lock_ >= 0) log_close_file();
        if (lock_ >= 0) close(lock_);
        if (!owned_) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Data_Dir(const Data_Dir&) = delete;
    Data_Dir& operator=(const Data_Dir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // The folder kept after the run (the autoplay folder), or empty.
    bool kept() const { return lock_ >= 0; }

private:
    // The names a run writes in its folder; nothing else there is ever removed.
    static bool made_by_a_run(const std::string& name) {
        static const char* const exact[] = {"prefs.sqlite",         "prefs.sqlite-wal", "prefs.sqlite-shm",
                                            "prefs.sqlite-journal", "deuce.log",        "events.jsonl"};
        for (const char* e : exact)
            if (name == e) return true;
        return name.rfind("prefs.sqlite.corrupt-", 0) == 0;
    }

    bool claim(const std::filesystem::path& dir) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) return false;
        // Opened without following a link: a folder of the player's that autoplay points to is left alone.
        const int folder = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) {
            log_warning("autoplay", "%s is not a plain folder; this run plays in a temporary one", dir.c_str());
            return false;
        }
        // Held for the whole run: two plain runs at once must not share one store.
        const int fd = openat(folder, lock_name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (fd >= 0) close(fd);
            close(folder);
            return false;
        }
        // The last run's files go: only the names a run writes, and a link among them is removed itself,
        // never what it points to. Folders and anything else put there stay.
        bool clean = true;
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            std::error_code st_ec;
            if (!made_by_a_run(name) || std::filesystem::is_directory(entry.symlink_status(st_ec))) continue;
            if (unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) clean = false;
        }
        close(folder);
        if (ec || !clean) {
            close(fd);
            return false;
        }
        lock_ = fd;
        path_ = dir;
        return true;
    }

    static constexpr const char* lock_name = ".lock";
    std::filesystem::path path_;
    bool owned_ = false;
    int lock_ = -1;
};

}  // namespace

std::unique_ptr<Built_In_Player> make_built_in_player(Engine& engine, const Options& options) {
    const std::uint64_t seed = engine.options().seed;
    if (options.player == "human")
        return std::make_unique<Human_Player>(
            engine, Human_Player_Settings{options.skill, static_cast<float>(options.reaction_ms),
                                          static_cast<float>(options.input_delay_ms), seed});
    return std::make_unique<Auto_Player>(engine, Auto_Player_Settings{options.skill, seed});
}

void store_match_settings(Engine& engine, const Options& options) {
    write_match_settings(engine.prefs(), options, read_rewards(engine, options));
}

int run_autoplay(const Engine_Options& engine_options, const Options& options) {
    const Data_Dir dir(options.data_dir);
    if (dir.path().empty()) {
        std::fprintf(stderr, "deuce: cannot make a temporary data directory for the built-in player\n");
        return 1;
    }
    if (options.data_dir.empty()) log_open_file(dir.path() / "deuce.log");
    if (dir.kept()) log_info("autoplay", "this run's save, deuce.log and events.jsonl are in %s", dir.path().c_str());
    Engine_Options eo = engine_options;
    eo.headless = true;
    eo.data_dir = dir.path();
    Engine engine(eo);
    // The screen the built-in player plays on: a phone held upright with --size 720x1280.
    if (options.size_given)
        engine.set_screen_size(Vec2(static_cast<float>(options.width), static_cast<float>(options.height)));
    register_game_components(engine.registry());
    const Menu_Rewards rewards = read_rewards(engine, options);

    const std::unique_ptr<Built_In_Player> player = make_built_in_player(engine, options);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> events(nullptr, std::fclose);
    if (!options.events.empty()) {
        events.reset(std::fopen(options.events.c_str(), "w"));
        if (!events) {
            std::fprintf(stderr, "deuce: cannot write the events to %s\n", options.events.c_str());
            return 1;
        }
    }

    int finished = 0;
    int taps = 0;
    bool loaded_by_tap = false;
    for (int m = 1; m <= options.matches; ++m) {
        // After a match the result screen's restart control starts the next one when the scene has
        // it; otherwise the driver does what the main menu would: store the settings, load the match.
        if (!loaded_by_tap) {
            write_match_settings(engine.prefs(), options, rewards);
            std::string error;
            if (!engine.load_scene_now(scenes::match, error)) {
                std::fprintf(stderr, "deuce: %s\n", error.c_str());
                return 1;
            }
        }
        Tally t;
        if (!play_match(engine, *player, m, events.get(), t)) {
            std::fprintf(stderr, "deuce: %d of %d matches finished\n", finished, options.matches);
            return 1;
        }
        ++finished;
        loaded_by_tap = m < options.matches && tap_through_results(engine);
        if (loaded_by_tap) ++taps;
        std::printf("SHOTS match=%d player_shots=%d ai_shots=%d safety_points=%d player_points=%d\n", m, t.player_shots,
                    t.shots - t.player_shots, t.safety_points, t.player_points);
        std::printf(
            "RECORD match=%d longest_rally=%d aces=%d double_faults=%d serve_points=%d serve_won=%d return_points=%d "
            "return_won=%d\n",
            m, t.longest_rally, t.aces, t.double_faults, t.serve_points, t.serve_won, t.return_points, t.return_won);
        std::printf("RESULT winner=%s games=%d-%d points=%d shots=%d faults=%d sim_seconds=%.1f\n",
                    t.player_won ? "player" : "ai", t.games_player, t.games_ai, t.points, t.shots, t.faults,
                    t.sim_seconds);
        std::fflush(stdout);
    }
    if (taps > 0) log_info("autoplay", "%d matches were restarted from the result screen", taps);
    return 0;
}

}  // namespace deuce
