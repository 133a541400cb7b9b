// The deuce command line, run as a child process the way a person or a script runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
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
        // Numbers are plain decimal, the whole argument and nothing else.
        {{"--frames", " 120"}, 2, "", 1, "' 120' for --frames"},
        {{"--frames", "0x10"}, 2, "", 1, "'0x10' for --frames"},
        {{"--skill", "0x1p-1"}, 2, "", 1, "'0x1p-1' for --skill"},
        {{"--skill", "nan"}, 2, "", 1, "'nan' for --skill"},
        {{"--at", "inf", "--screenshot", "x.png"}, 2, "", 1, "'inf' for --at"},
        // A size is what a screen can be, and the message says what that is.
        {{"--size", " 1280x720"}, 2, "", 1, "' 1280x720' for --size"},
        {{"--size", "16384x16384"}, 2, "", 1, "7680x4320"},
        {{"--size", "7680x7680"}, 2, "", 1, "7680x4320"},
        {{"--size", "1280x720 "}, 2, "", 1, "for --size"},
        {{"--headless", "--size", "7680x16", "--frames", "1"}, 0, "", -1, ""},
        // A screenshot with nowhere to go is refused before any of its hour of play is run.
        {{"--screenshot", "no-such-folder/x.png", "--at", "3600"}, 2, "", 1, "no folder no-such-folder"},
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

// The game's own lines start "deuce:"; the log's ("[info] ...") go to the same stream.
int said_lines(const std::string& err) {
    int said = 0;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) said += line.rfind("deuce:", 0) == 0;
    return said;
}

TEST(Cli, AScreenshotTargetThatIsNoRegularFileIsRefusedBeforeAnythingIsPlayed) {
    Temp_Dir dir;
    const std::filesystem::path fifo = dir.path() / "pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() / "folder.png");
    // /dev/full was refused as "the folder /dev cannot be written" for a normal user.
    for (const std::filesystem::path& target : {std::filesystem::path("/dev/full"), fifo, dir.path() / "folder.png"}) {
        SCOPED_TRACE(target.string());
        const Run_Result r = run_deuce(
            {"--data-dir", (dir.path() / "data").string(), "--screenshot", target.string(), "--scene", "1"}, dir);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(said_lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("cannot write the screenshot " + target.string() + ": not a regular file"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST(Cli, AScreenshotOnAFullDiskFailsInOneLineAndKeepsThePictureThatWasThere) {
    // No file may grow past 1 KiB, as on a disk that is full: the open works and the writes fail.
    Temp_Dir dir;
    const std::filesystem::path shot = dir.path() / "menu.png";
    std::ofstream(shot) << "the picture from before";
    const Run_Result r =
        run_child("/bin/sh",
                  {"-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\"", DEUCE_BINARY, "--data-dir",
                   (dir.path() / "data").string(), "--screenshot", shot.string(), "--scene", "1", "--size", "64x36"},
                  dir.path());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(said_lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("cannot write the screenshot " + shot.string() + ": File too large"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("SCREENSHOT"), std::string::npos) << r.out;
    EXPECT_EQ(read_file(shot), "the picture from before");
    // Nothing half written is left beside it.
    int files = 0;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(dir.path()))
        files += e.path().extension() != ".txt" && e.path().filename() != "data";
    EXPECT_EQ(files, 1);
}

TEST(Cli, ScreenshotIsWrittenWhole) {
    Temp_Dir dir;
    const std::filesystem::path shot = dir.path() / "menu.png";
    const Run_Result r = run_deuce({"--data-dir", (dir.path() / "data").string(), "--screenshot", shot.string(),
                                    "--scene", "1", "--size", "64x36"},
                                   dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("SCREENSHOT " + shot.string() + " 64x36"), std::string::npos) << r.out;
    const std::string png = read_file(shot);
    ASSERT_GT(png.size(), 20u);
    // Ends with the IEND chunk: nothing was cut off.
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

}  // namespace
}  // namespace deuce
