// The player's record against 20 seeded autoplay matches: what the game stored (in the same saves
// as the coins) is what the run's own log and a scorer watching from the stands (the driver's
// RESULT and RECORD lines, counted from the ball and the score, not from the controller) saw.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/player_record.h"
#include "platform/prefs.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// One match as the driver printed it.
struct Seen_Match {
    bool player_won = false;
    std::map<std::string, int> figures;  // from its RECORD line
};

std::vector<Seen_Match> matches_seen(const std::string& out) {
    // A match's RECORD line comes just before its RESULT line, the last of the match.
    std::vector<Seen_Match> seen;
    Seen_Match next;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "RESULT") {
            next.player_won = line.find("winner=player") != std::string::npos;
            seen.push_back(next);
            next = Seen_Match{};
        } else if (head == "RECORD") {
            std::string word;
            while (words >> word) {
                const std::size_t eq = word.find('=');
                if (eq != std::string::npos) next.figures[word.substr(0, eq)] = std::stoi(word.substr(eq + 1));
            }
        }
    }
    return seen;
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

struct Record_Case {
    const char* what;
    std::vector<std::string> args;
    int level;  // the single match's level, whose rewards are below
    int reward_win;
    int reward_lose;
};

TEST(Record_Check, TwentySeededAutoplayMatchesAreRecordedAsTheLogAndTheStandsSawThem) {
    const Record_Case cases[] = {
        // Wins and losses, aces and double faults: the human-like player at a middling skill.
        {"rookie, human-like player",
         {"--seed", "2", "--player", "human", "--skill", "0.5", "--reaction-ms", "250", "--difficulty", "0"},
         0,
         150,
         50},
        // Every match lost: the last one ends the run at the extra-time offer, unpaid and unrecorded.
        {"professional, weak player", {"--seed", "7", "--skill", "0.2", "--difficulty", "2"}, 2, 400, 120},
    };
    for (const Record_Case& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Dir dir;
        std::vector<std::string> args = {"--headless", "--autoplay", "--matches",
                                         "20",         "--data-dir", dir.path().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Child_Result r = run_child(DEUCE_BINARY, args, dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Seen_Match> seen = matches_seen(r.out);
        ASSERT_EQ(seen.size(), 20u);
        const std::string log = read_file(dir.path() / "deuce.log");

        // The log agrees with the stands on the results and on the player's double faults.
        int wins = 0;
        int double_faults = 0;
        for (const Seen_Match& m : seen) {
            wins += m.player_won ? 1 : 0;
            double_faults += m.figures.at("double_faults");
        }
        EXPECT_EQ(count_of(log, "Player won the match"), wins);
        EXPECT_EQ(count_of(log, "Computer won the match"), 20 - wins);
        EXPECT_EQ(count_of(log, "to the opponent on a double fault"), double_faults);

        Prefs prefs;
        prefs.open(dir.path());
        // A match counts once it is paid: all of them, or all but a lost last one still at its offer.
        const int coins = prefs.read_int("Current_Money", 800);
        std::size_t paid = seen.size();
        if (!seen.back().player_won && coins != 800 + wins * c.reward_win + (20 - wins) * c.reward_lose) paid -= 1;
        Player_Record expected;
        int paid_wins = 0;
        for (std::size_t i = 0; i < paid; ++i) {
            const Seen_Match& m = seen[i];
            paid_wins += m.player_won ? 1 : 0;
            expected.played[c.level] += 1;
            expected.won[c.level] += m.player_won ? 1 : 0;
            expected.longest_rally = std::max(expected.longest_rally, m.figures.at("longest_rally"));
            expected.aces += m.figures.at("aces");
            expected.double_faults += m.figures.at("double_faults");
            expected.serve_points += m.figures.at("serve_points");
            expected.serve_won += m.figures.at("serve_won");
            expected.return_points += m.figures.at("return_points");
            expected.return_won += m.figures.at("return_won");
        }
        const int paid_count = static_cast<int>(paid);
        EXPECT_EQ(coins, 800 + paid_wins * c.reward_win + (paid_count - paid_wins) * c.reward_lose)
            << "the coins and the record disagree on which matches were paid";
        const Player_Record stored = read_record(prefs);
        EXPECT_EQ(stored, expected) << "played " << stored.played[c.level] << "/" << expected.played[c.level]
                                    << ", aces " << stored.aces << "/" << expected.aces << ", double faults "
                                    << stored.double_faults << "/" << expected.double_faults << ", serve "
                                    << stored.serve_won << " of " << stored.serve_points << " / " << expected.serve_won
                                    << " of " << expected.serve_points << ", longest rally " << stored.longest_rally
                                    << "/" << expected.longest_rally;
    }
}

}  // namespace
}  // namespace deuce
