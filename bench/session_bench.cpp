// Where a match's minutes go: whole single matches played headless by the built-in player at fixed
// frames of 1/60 s (game time is the time a person spends), each frame counted to one part of the
// session, averaged per match:
//
//   SESSION matches=N difficulty=D player=P skill=S minutes=M intro=S serve=S play=S between_points=S
//           after_games=S end=S points=N games=N gap_per_point=S gap_per_game=S
//
// intro: from the scene's load to the first serve; serve: a serve set up and not yet struck; play:
// the ball in play; between_points: from a point's end to the next serve (games excepted);
// after_games: from a game's last point to the next serve, replay included; end: from the match's
// last point to its result screen. Usage:
//   session_bench [MATCHES] [SEED] [auto|human] [SKILL] [DIFFICULTY] [REACTION_MS]
// (defaults 10, 9, human, 0.5, 0, 200).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/game_components.h"
#include "app/hint_tap.h"
#include "app/options.h"
#include "game/scenes.h"
#include "match/match_controller.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace {

using namespace deuce;

struct Parts {
    double intro = 0, serve = 0, play = 0, between_points = 0, after_games = 0, end = 0;
    int points = 0, games = 0;
    double total() const { return intro + serve + play + between_points + after_games + end; }
};

bool showing(Engine& engine, const char* path) {
    const Object* o = engine.scene().find_path(path);
    return o && o->active();
}

// One match from its load to its result screen; false if it never got there.
bool play_match(Engine& engine, Built_In_Player& player, Parts& parts) {
    std::string error;
    if (!engine.load_scene_now(scenes::match, error)) {
        std::fprintf(stderr, "session_bench: %s\n", error.c_str());
        return false;
    }
    Hint_Tap taps{k_to_result_controls};
    constexpr float frame = 1.0f / 60.0f;
    bool served = false;
    bool after_game = false;
    int score = -1;
    int games = 0;
    for (long f = 0; f < 60L * 3600L; ++f) {
        if (!taps.before_frame(engine, player)) player.before_frame();
        engine.frame(frame);
        const Match_Controller* gm = match_controller(engine.scene());
        if (!gm) return false;
        if (showing(engine, "Canvas_WinLose")) return true;
        const Game_State s = gm->state().GameStatus;
        const bool serve =
            (s == Game_State::Service_Player || s == Game_State::Service_AI) && gm->state().lastHit == Last_Hit::None;
        const int now_score = static_cast<int>(gm->state().Score_Player) * 8 + static_cast<int>(gm->state().Score_AI);
        const int now_games = gm->state().Games_Player + gm->state().Games_AI;
        if (served && (now_score != score || now_games != games)) ++parts.points;
        if (now_games != games) {
            ++parts.games;
            after_game = true;
        }
        score = now_score;
        games = now_games;
        served = served || serve;
        if (serve) after_game = false;
        double& part = !served                    ? parts.intro
                       : gm->state().IsGameOver   ? parts.end
                       : after_game               ? parts.after_games
                       : serve                    ? parts.serve
                       : s == Game_State::Playing ? parts.play
                                                  : parts.between_points;
        part += frame;
    }
    std::fprintf(stderr, "session_bench: a match did not reach its result screen in an hour\n");
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int matches = argc > 1 ? std::atoi(argv[1]) : 10;
    Engine_Options engine_options;
    engine_options.headless = true;
    engine_options.seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 9;
    Options options;
    options.autoplay = true;
    options.scene = scenes::match;
    options.player = argc > 3 ? argv[3] : "human";
    options.skill = argc > 4 ? static_cast<float>(std::atof(argv[4])) : 0.5f;
    options.difficulty = argc > 5 ? std::atoi(argv[5]) : 0;
    options.reaction_ms = argc > 6 ? std::atoi(argv[6]) : 200;
    Engine engine(engine_options);
    register_game_components(engine.registry());
    store_match_settings(engine, options);
    const std::unique_ptr<Built_In_Player> player = make_built_in_player(engine, options);

    Parts sum;
    for (int m = 0; m < matches; ++m) {
        if (!play_match(engine, *player, sum)) return 1;
        player->release();
    }
    const double n = matches > 0 ? matches : 1;
    const int between = sum.points - sum.games;
    std::printf(
        "SESSION matches=%d difficulty=%d player=%s skill=%.2f minutes=%.2f intro=%.1f serve=%.1f play=%.1f "
        "between_points=%.1f after_games=%.1f end=%.1f points=%.1f games=%.1f gap_per_point=%.2f "
        "gap_per_game=%.2f\n",
        matches, options.difficulty, options.player.c_str(), static_cast<double>(options.skill), sum.total() / n / 60.0,
        sum.intro / n, sum.serve / n, sum.play / n, sum.between_points / n, sum.after_games / n, sum.end / n,
        sum.points / n, sum.games / n, between > 0 ? sum.between_points / between : 0.0,
        sum.games > 0 ? sum.after_games / (sum.games - matches > 0 ? sum.games - matches : 1) : 0.0);
    return 0;
}
