// `deuce --stats`: the figures line at the end of a run, read the way tools/bench-report reads it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

using Run_Result = Child_Result;

// Runs the game binary with these arguments; output goes to files so neither stream can block it.
Run_Result run_deuce(const std::vector<std::string>& args, const Temp_Dir& dir) {
    return run_child(DEUCE_BINARY, args, dir.path());
}

std::string last_line(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    const std::size_t at = t.rfind('\n');
    return at == std::string::npos ? t : t.substr(at + 1);
}

struct Stats_Case {
    const char* what;
    std::vector<std::string> args;
    const char* frames;
    const char* sim_seconds;
};

// Digits, then a point and exactly `decimals` digits when decimals > 0.
bool is_figure(const std::string& text, int decimals) {
    const std::size_t point = decimals > 0 ? text.find('.') : std::string::npos;
    const std::size_t whole = point == std::string::npos ? text.size() : point;
    if (whole == 0) return false;
    if (decimals > 0 && (point == std::string::npos || text.size() - point - 1 != static_cast<std::size_t>(decimals)))
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != point && !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// The figures of a "STATS" line by name, or none when the line is not exactly of that form.
// (Plain token parsing: std::regex trips a false uninitialised warning under -O2 with sanitizers.)
std::map<std::string, std::string> stats_figures(const std::string& line) {
    struct Field {
        const char* name;
        int decimals;
    };
    const Field fields[] = {{"frames", 0},       {"sim_seconds", 2},  {"wall_seconds", 3},  {"frame_us_mean", 1},
                            {"frame_us_p99", 1}, {"frame_us_max", 1}, {"allocs_steady", 0}, {"peak_rss_kb", 0}};
    std::istringstream in(line);
    std::string token;
    if (!(in >> token) || token != "STATS") return {};
    std::map<std::string, std::string> figures;
    for (const Field& f : fields) {
        const std::string prefix = std::string(f.name) + "=";
        if (!(in >> token) || token.compare(0, prefix.size(), prefix) != 0) return {};
        const std::string value = token.substr(prefix.size());
        if (!is_figure(value, f.decimals)) return {};
        figures[f.name] = value;
    }
    if (in >> token) return {};
    // One space between tokens, none at either end.
    std::string rebuilt = "STATS";
    for (const Field& f : fields) rebuilt += " " + std::string(f.name) + "=" + figures[f.name];
    if (rebuilt != line) return {};
    return figures;
}

TEST(Stats, LastLineIsWellFormedWhateverTheScene) {
    // The splash run crosses a scene load (the splash moves on to the menu after its set time).
    const Stats_Case cases[] = {
        {"match scene", {"--headless", "--scene", "2", "--frames", "120", "--stats"}, "120", "2.00"},
        {"splash into the menu", {"--headless", "--scene", "0", "--frames", "300", "--stats"}, "300", "5.00"},
    };
    for (const Stats_Case& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Dir dir;
        std::vector<std::string> args = c.args;
        args.push_back("--data-dir");
        args.push_back(dir.path().string());
        const Run_Result r = run_deuce(args, dir);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string line = last_line(r.out);
        const std::map<std::string, std::string> figures = stats_figures(line);
        ASSERT_FALSE(figures.empty()) << line;
        EXPECT_EQ(figures.at("frames"), c.frames);
        EXPECT_EQ(figures.at("sim_seconds"), c.sim_seconds);
        EXPECT_GT(std::stol(figures.at("peak_rss_kb")), 0);
        // The longest frame bounds every other figure of the frames.
        EXPECT_GE(std::stod(figures.at("frame_us_max")), std::stod(figures.at("frame_us_p99")) - 1.0);
        EXPECT_GE(std::stod(figures.at("frame_us_max")), std::stod(figures.at("frame_us_mean")));
    }
}

TEST(Stats, AutoplayedMatchesMakeNoHeapAllocationsInSteadyFrames) {
    // Won matches run the celebration; lost ones the result screen; all of them every banner,
    // replay and serve of a match.
    const std::vector<std::string> cases[] = {
        {"--seed", "1", "--matches", "3"},
        {"--seed", "4", "--matches", "2", "--skill", "1"},
        {"--seed", "2", "--matches", "2", "--skill", "0", "--difficulty", "2"},
        {"--seed", "3", "--matches", "1", "--mode", "tournament", "--rung", "19", "--skill", "0.3"},
        // A fresh save's first tournament win writes a key the store has never held.
        {"--seed", "1", "--matches", "2", "--mode", "tournament", "--rung", "0", "--skill", "1"},
    };
    for (const std::vector<std::string>& c : cases) {
        std::string what;
        for (const std::string& a : c) what += a + " ";
        SCOPED_TRACE(what);
        Temp_Dir dir;
        std::vector<std::string> args = {"--headless", "--autoplay", "--stats", "--data-dir", dir.path().string()};
        args.insert(args.end(), c.begin(), c.end());
        const Run_Result r = run_deuce(args, dir);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::map<std::string, std::string> figures = stats_figures(last_line(r.out));
        ASSERT_FALSE(figures.empty()) << last_line(r.out);
        EXPECT_EQ(figures.at("allocs_steady"), "0") << "run with DEUCE_ALLOC_TRAP=1 under a debugger to find them";
    }
}

TEST(Stats, NoFiguresUnlessAsked) {
    Temp_Dir dir;
    const Run_Result r =
        run_deuce({"--headless", "--scene", "2", "--frames", "30", "--data-dir", dir.path().string()}, dir);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("STATS"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace deuce
