// The deuce command line, run as a child process the way a person or a script runs it.
#include <gtest/gtest.h>

#include <fstream>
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

int count_lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

struct Cli_Case {
    std::vector<std::string> args;
    int status;
    std::string out_has;  // "" for no check
    int err_lines;        // -1 for no check
    std::string err_has;
};

TEST(Cli, ArgumentsExitStatusesAndMessages) {
    const Cli_Case cases[] = {
        {{"--version"}, 0, std::string("deuce ") + DEUCE_VERSION + "\n", 0, ""},
        {{"--help"}, 0, "--headless", 0, ""},
        {{"--bogus"}, 2, "", 1, "'--bogus'"},
        {{"--scene", "9"}, 2, "", 1, "'9' for --scene"},
        {{"--scene", "two"}, 2, "", 1, "'two' for --scene"},
        {{"--frames"}, 2, "", 1, "--frames needs a value"},
        {{"--seed", "-4"}, 2, "", 1, "'-4' for --seed"},
        {{"--headless", "--scene", "1", "--frames", "120"}, 0, "", -1, ""},
    };
    for (const Cli_Case& c : cases) {
        std::string label;
        for (const std::string& a : c.args) label += a + " ";
        SCOPED_TRACE(label);
        Temp_Dir dir;
        ASSERT_FALSE(dir.path().empty());
        std::vector<std::string> args = {"--data-dir", (dir.path() / "data").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Run_Result r = run_deuce(args, dir);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.out_has.empty()) {
            EXPECT_NE(r.out.find(c.out_has), std::string::npos) << r.out;
        }
        if (c.err_lines >= 0) {
            EXPECT_EQ(count_lines(r.err), c.err_lines) << r.err;
        }
        if (!c.err_has.empty()) {
            EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
        }
        if (c.status == 2) {
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
}

}  // namespace
}  // namespace deuce
