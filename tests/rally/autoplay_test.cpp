// deuce --headless --autoplay, run as the built binary: whole matches played by the built-in player
// through the pointer, one line per game and a RESULT line closing each finished match.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/prefs.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// The -1 start value stays when the command could not be launched or did not exit normally, so it
// can't be mistaken for an exit code of 0 or 2.
struct Deuce_Run {
    int status = -1;
    std::vector<std::string> lines;  // standard output
    std::string errors;              // standard error
};

Deuce_Run run_deuce(const std::string& args, const Temp_Dir& scratch) {
    Deuce_Run run;
    const std::string err = (scratch.path() / "stderr.txt").string();
    // Runs without --data-dir keep their files under the scratch folder, never in the home folder.
    const std::string command = "XDG_DATA_HOME='" + (scratch.path() / "xdg").string() + "' " +
                                std::string(DEUCE_BINARY) + " " + args + " 2>" + err;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    std::string partial;
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        partial += buffer;
        if (!partial.empty() && partial.back() == '\n') {
            partial.pop_back();
            run.lines.push_back(partial);
            partial.clear();
        }
    }
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    FILE* e = std::fopen(err.c_str(), "r");
    if (e) {
        while (std::fgets(buffer, sizeof buffer, e)) run.errors += buffer;
        std::fclose(e);
    }
    return run;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the line is
// not scanned.
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "key=value" words of a line.
std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        const std::size_t eq = word.find('=');
        // Words without '=', such as the leading GAME or RESULT, are dropped. The split is at the
        // first '=', and a repeated key keeps its last value.
        if (eq != std::string::npos) out[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return out;
}

// Splits a score such as "3-1" into 3 and 1. Empty text, which a line without a games field
// yields, makes stoi throw and so fails the test.
void games_of(const std::string& text, int& player, int& ai) {
    player = std::stoi(text.substr(0, text.find('-')));
    ai = std::stoi(text.substr(text.find('-') + 1));
}

// Both built-in players: the one that reads the match and the one that only sees the screen, late.
class Autoplay_Player : public testing::TestWithParam<const char*> {};

TEST_P(Autoplay_Player, ThreeSeededMatchesEachPlayedToTheEndAndFollowedInTheLog) {
    Temp_Dir scratch;
    const std::filesystem::path data = scratch.path() / "data";
    const Deuce_Run run = run_deuce(std::string("--headless --autoplay --seed 1 --matches 3 --player ") + GetParam() +
                                        " --data-dir " + data.string(),
                                    scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    int results = 0;
    int points_seen = 0;
    int games_seen = 0;
    int last_player = 0;
    int last_ai = 0;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        const std::string& line = run.lines[i];
        if (starts_with(line, "GAME ")) {
            std::map<std::string, std::string> f = fields(line);
            int p = 0;
            int a = 0;
            games_of(f["games"], p, a);
            // One game more than the line before, for the side named the winner.
            EXPECT_EQ(p + a, last_player + last_ai + 1) << line;
            EXPECT_EQ(f["winner"], p > last_player ? "player" : "ai") << line;
            last_player = p;
            last_ai = a;
            ++games_seen;
            continue;
        }
        if (!starts_with(line, "RESULT ")) continue;
        ++results;
        std::map<std::string, std::string> f = fields(line);
        int p = 0;
        int a = 0;
        games_of(f["games"], p, a);
        // A finished match: one side has the scene's three games, and the winner is that side.
        EXPECT_TRUE((p == 3 && a < 3) || (a == 3 && p < 3)) << line;
        EXPECT_EQ(f["winner"], p == 3 ? "player" : "ai") << line;
        EXPECT_EQ(games_seen, p + a) << "one line per game before " << line;
        EXPECT_GE(std::stoi(f["points"]), 4 * 3) << line;
        points_seen += std::stoi(f["points"]);
        EXPECT_GT(std::stoi(f["shots"]), 0) << line;
        EXPECT_GE(std::stoi(f["faults"]), 0) << line;
        EXPECT_GT(std::stod(f["sim_seconds"]), 30.0) << line;
        // The summary is the last line of its match.
        if (i + 1 < run.lines.size()) {
            EXPECT_TRUE(starts_with(run.lines[i + 1], "GAME ")) << run.lines[i + 1];
        }
        games_seen = 0;
        last_player = 0;
        last_ai = 0;
    }
    EXPECT_EQ(results, 3);

    // Every point, game and match has its line in the log, with the score after it.
    std::ifstream log(data / "deuce.log");
    ASSERT_TRUE(log.good());
    int point_lines = 0;
    int game_lines = 0;
    int match_lines = 0;
    for (std::string line; std::getline(log, line);) {
        const bool game = line.find("match: game to the ") != std::string::npos;
        const bool match = line.find("match: game and match to the ") != std::string::npos;
        point_lines += game || match || line.find("match: point to the ") != std::string::npos;
        game_lines += game;
        match_lines += match;
    }
    EXPECT_EQ(point_lines, points_seen);
    EXPECT_EQ(match_lines, 3);
    EXPECT_GE(game_lines, 3 * 2);
}

INSTANTIATE_TEST_SUITE_P(Players, Autoplay_Player, testing::Values("auto", "human"));

// A beginner who only sees the screen still serves, returns and finishes against every opponent.
TEST(Autoplay, TheHumanLikePlayerFinishesAMatchAgainstEveryOpponent) {
    const char* opponents[] = {"--difficulty 0", "--difficulty 1", "--difficulty 2", "--mode tournament --rung 0",
                               "--mode tournament --rung 19"};
    for (const char* opponent : opponents) {
        SCOPED_TRACE(opponent);
        Temp_Dir scratch;
        const Deuce_Run run =
            run_deuce(std::string("--headless --autoplay --player human --skill 0.2 --seed 5 ") + opponent, scratch);
        ASSERT_EQ(run.status, 0) << run.errors;
        int results = 0;
        int player_shots = 0;
        for (const std::string& line : run.lines) {
            results += starts_with(line, "RESULT ");
            if (starts_with(line, "SHOTS ")) player_shots += std::stoi(fields(line)["player_shots"]);
        }
        EXPECT_EQ(results, 1);
        EXPECT_GT(player_shots, 12) << "it serves and returns";
    }
}

// The state-reading player keeps up with the ball wherever the flick camera's units put its calm
// finger speed: a good player of it wins most easy matches.
TEST(Autoplay, TheStateReadingPlayerWinsMostEasyMatches) {
    Temp_Dir scratch;
    const Deuce_Run run =
        run_deuce("--headless --autoplay --player auto --difficulty 0 --matches 20 --seed 9", scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    int wins = 0;
    for (const std::string& line : run.lines)
        if (starts_with(line, "RESULT ")) wins += fields(line)["winner"] == "player";
    EXPECT_GE(wins, 13) << "of 20 (with its finger slower than the racket it won 10)";
}

TEST(Autoplay, StoresTheMatchSettingsAsTheMenuWouldInTheGivenDataDirectory) {
    Temp_Dir scratch;
    const std::filesystem::path data = scratch.path() / "data";
    const Deuce_Run run = run_deuce(
        "--headless --autoplay --seed 3 --matches 1 --mode tournament --rung 4 --data-dir " + data.string(), scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    Prefs prefs;
    prefs.open(data);
    // The default of -1 satisfies none of the checks here, so a key that was never stored fails
    // instead of passing as 0.
    EXPECT_EQ(prefs.read_int("Match_Type", -1), 1);
    EXPECT_EQ(prefs.read_int("Country_AI_Tournament", -1), 4);
    // The ladder tile's rewards, as authored in the main menu scene.
    EXPECT_GT(prefs.read_int("Reward_Win_Tournament", -1), 0);
    EXPECT_GT(prefs.read_int("Reward_Lose_Tournament", -1), 0);
    EXPECT_EQ(prefs.read_int("IsExtraTime", -1), 0);
    EXPECT_EQ(prefs.read_int("Game_Player", -1), 0);
    EXPECT_EQ(prefs.read_int("Game_AI", -1), 0);
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A plain run (no --data-dir) plays on a store of its own beside the player's save, and leaves its
// log and analytics events there to be read; the next run starts that folder afresh, and a run that
// finds it held by another plays in a temporary one instead.
TEST(Autoplay, APlainRunLeavesItsLogAndAnalyticsEventsInTheAutoplayFolder) {
    Temp_Dir scratch;
    const std::filesystem::path game = scratch.path() / "xdg" / "deuce";
    const std::filesystem::path folder = game / "autoplay";
    const char* plain = "--headless --autoplay --seed 2";
    Deuce_Run run = run_deuce(plain, scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::string events = read_file(folder / "events.jsonl");
    EXPECT_EQ(count_of(events, "\"session_start\""), 1) << events;
    EXPECT_EQ(count_of(events, "\"event\":\"ScreenView\",\"params\":{\"Match\":\"Viewed\"}"), 1) << events;
    // Three games at least, each of at least three points before the one that takes it.
    EXPECT_GE(count_of(read_file(folder / "deuce.log"), "match: point to the"), 9);
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(game / "prefs.sqlite")) << "the player's own save is left alone";
    EXPECT_NE(run.errors.find(folder.string()), std::string::npos) << "the run says where its files are";

    // The next run starts from nothing: the last run's files go, its events are not added to; a file
    // or folder the game did not make stays.
    std::ofstream(folder / "left_over.txt") << "from before";
    std::filesystem::create_directory(folder / "notes");
    std::ofstream(folder / "notes" / "deuce.log") << "mine";
    run = run_deuce(plain, scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(read_file(folder / "left_over.txt"), "from before");
    EXPECT_EQ(read_file(folder / "notes" / "deuce.log"), "mine");
    EXPECT_EQ(count_of(read_file(folder / "events.jsonl"), "\"session_start\""), 1);

    // Held by another run: this one plays elsewhere and leaves the folder as it was.
    const int lock = open((folder / ".lock").c_str(), O_RDWR);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    std::ofstream(folder / "events.jsonl") << "held\n";
    run = run_deuce(plain, scratch);
    close(lock);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(count_of(std::string(run.lines.empty() ? "" : run.lines.back()), "RESULT "), 1);
    EXPECT_EQ(read_file(folder / "events.jsonl"), "held\n");
}

// autoplay as a link to a folder of the player's: nothing in it is touched, the run plays elsewhere.
TEST(Autoplay, AnAutoplayLinkToAnotherFolderIsNeverEmptied) {
    Temp_Dir scratch;
    const std::filesystem::path game = scratch.path() / "xdg" / "deuce";
    const std::filesystem::path photos = scratch.path() / "photos";
    std::filesystem::create_directories(game);
    std::filesystem::create_directories(photos);
    for (const char* name : {"holiday.jpg", "prefs.sqlite", "deuce.log", "events.jsonl"})
        std::ofstream(photos / name) << "keep " << name;
    std::filesystem::create_directory_symlink(photos, game / "autoplay");

    const Deuce_Run run = run_deuce("--headless --autoplay --seed 2", scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(count_of(std::string(run.lines.empty() ? "" : run.lines.back()), "RESULT "), 1);
    for (const char* name : {"holiday.jpg", "prefs.sqlite", "deuce.log", "events.jsonl"})
        EXPECT_EQ(read_file(photos / name), std::string("keep ") + name) << name;
    EXPECT_FALSE(std::filesystem::exists(photos / ".lock"));
    EXPECT_NE(run.errors.find("not a plain folder"), std::string::npos) << run.errors;
}

// The event lines follow the match: a point line for every point, each after the strikes of its
// point, bounces between, and the point's shots counted from its strikes.
TEST(Autoplay, TheEventsFileHasALinePerStrikeBounceAndPoint) {
    Temp_Dir scratch;
    const std::filesystem::path events = scratch.path() / "events.txt";
    const Deuce_Run run =
        run_deuce("--headless --autoplay --player human --seed 2 --events " + events.string(), scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::ifstream in(events);
    std::string line;
    int points = 0, strikes = 0, bounces = 0, strikes_in_point = 0, player_points = 0;
    while (std::getline(in, line)) {
        ASSERT_TRUE(starts_with(line, "match=1 t=")) << line;
        if (line.find(" strike side=") != std::string::npos) {
            ++strikes;
            ++strikes_in_point;
            EXPECT_NE(line.find(" kind="), std::string::npos) << line;
        } else if (line.find(" bounce ") != std::string::npos) {
            ++bounces;
        } else if (line.find(" point winner=") != std::string::npos) {
            ++points;
            if (line.find("winner=player") != std::string::npos) ++player_points;
            EXPECT_NE(line.find(" shots=" + std::to_string(strikes_in_point) + " "), std::string::npos) << line;
            strikes_in_point = 0;
        }
    }
    std::map<std::string, std::string> result;
    for (const std::string& l : run.lines)
        if (starts_with(l, "RESULT ")) result = fields(l);
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(points, std::stoi(result["points"]));
    EXPECT_EQ(strikes, std::stoi(result["shots"]));
    EXPECT_GT(bounces, points);
    EXPECT_GT(player_points, 0);
}

TEST(Autoplay, BadPlayerSettingsAreRefusedByName) {
    const struct {
        const char* args;
        const char* names;
    } cases[] = {
        {"--skill 1.5", "--skill"},
        {"--player robot", "--player"},
        {"--player", "--player"},
        {"--reaction-ms -5", "--reaction-ms"},
        {"--reaction-ms 2001", "--reaction-ms"},
        {"--reaction-ms soon", "--reaction-ms"},
        {"--input-delay-ms -1", "--input-delay-ms"},
        {"--input-delay-ms 1001", "--input-delay-ms"},
        {"--events", "--events"},
        {"--events /no/such/folder/events.txt", "/no/such/folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        Temp_Dir scratch;
        const Deuce_Run run = run_deuce(std::string("--headless --autoplay ") + c.args, scratch);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_NE(run.errors.find(c.names), std::string::npos) << run.errors;
    }
}

}  // namespace
}  // namespace deuce
