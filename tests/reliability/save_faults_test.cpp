// The preference store under faults, through deuce_faults and the real scenes: SIGKILL at seeded
// random moments of purchases, match rewards and resets (a CI-sized count; `deuce_faults kill
// --runs 200` is the full run), a data directory that fills up and one that cannot be written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace deuce {
namespace {

struct Tool_Run {
    int status = -1;
    std::string out;
};

Tool_Run run_faults(const std::string& args) {
    Tool_Run r;
    const std::string command = std::string(DEUCE_FAULTS) + " " + args + " 2>&1";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), p)) > 0) r.out.append(chunk.data(), n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Save_Faults, KillsAtRandomMomentsAlwaysLeaveAWholeSavedState) {
    const Tool_Run r = run_faults("kill --runs 12 --seed 20240611");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "KILLS runs=12 failures=0")) << r.out;
    EXPECT_FALSE(contains(r.out, "FAIL")) << r.out;
}

TEST(Save_Faults, AFullDiskKeepsTheSessionInMemoryAndSaysSoOnce) {
    const Tool_Run r = run_faults("full-disk --seed 3");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "FULL_DISK ok")) << r.out;
}

TEST(Save_Faults, AReadOnlyDataDirectoryKeepsTheSessionInMemoryAndSaysSoOnce) {
    const Tool_Run r = run_faults("read-only --seed 3");
    if (contains(r.out, "READ_ONLY skipped")) GTEST_SKIP() << r.out;
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "READ_ONLY ok")) << r.out;
}

}  // namespace
}  // namespace deuce
