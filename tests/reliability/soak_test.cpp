// Long play: the built-in player runs whole matches in one `deuce` process (20 here; set
// DEUCE_SOAK_MATCHES=200 with the asan build for the long run). Every match finishes, the process
// ends cleanly (under the sanitizers: no report), and its resident memory stays flat: the last
// quarter of the run never holds much more than the first quarter did.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace deuce {
namespace {

long resident_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

int count_lines(const std::string& text, const std::string& start) {
    int n = 0;
    std::size_t at = 0;
    while ((at = text.find(start, at)) != std::string::npos) {
        if (at == 0 || text[at - 1] == '\n') ++n;
        at += start.size();
    }
    return n;
}

TEST(Soak, ManyAutoplayMatchesInOneProcessFinishWithFlatMemory) {
    const char* env = std::getenv("DEUCE_SOAK_MATCHES");
    const int matches = env ? std::max(1, std::atoi(env)) : 20;
    Temp_Dir dir;
    const std::string out_file = (dir.path() / "out.txt").string();
    const std::string err_file = (dir.path() / "err.txt").string();
    const std::string data = (dir.path() / "data").string();
    const std::string count = std::to_string(matches);
    // Under AddressSanitizer freed blocks wait in a quarantine (256 MB by default) that fills over a
    // long run and reads as growth; a small one still catches use after free, and leaves resident
    // memory meaning what it means in the release build. Other builds ignore the setting.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asan_before = asan ? asan : "";
    setenv("ASAN_OPTIONS", (asan_before + (asan_before.empty() ? "" : ":") + "quarantine_size_mb=16").c_str(), 1);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execl(DEUCE_BINARY, DEUCE_BINARY, "--headless", "--autoplay", "--seed", "11", "--matches", count.c_str(),
              "--data-dir", data.c_str(), "--stats", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (asan)
        setenv("ASAN_OPTIONS", asan_before.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    // Resident memory, sampled while the matches run.
    std::vector<long> samples;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        const long kb = resident_kb(pid);
        if (kb > 0) samples.push_back(kb);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream out_in(out_file);
    const std::string out((std::istreambuf_iterator<char>(out_in)), std::istreambuf_iterator<char>());
    std::ifstream err_in(err_file);
    const std::string err((std::istreambuf_iterator<char>(err_in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << err.substr(0, 4000);
    EXPECT_EQ(WEXITSTATUS(status), 0) << err.substr(0, 4000);
    EXPECT_EQ(count_lines(out, "RESULT "), matches) << out.substr(0, 2000);
    EXPECT_EQ(err.find("ERROR: AddressSanitizer"), std::string::npos) << err.substr(0, 4000);
    EXPECT_EQ(err.find("runtime error:"), std::string::npos) << err.substr(0, 4000);
    EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << err.substr(0, 4000);

    ASSERT_GE(samples.size(), 8u) << "the run was too short to sample";
    const std::size_t quarter = samples.size() / 4;
    const long first = *std::max_element(samples.begin(), samples.begin() + static_cast<long>(quarter));
    const long last = *std::max_element(samples.end() - static_cast<long>(quarter), samples.end());
    // Flat: a tenth more than the first quarter at most, and 8 MB for the allocator's own slack.
    EXPECT_LE(last, first + first / 10 + 8 * 1024)
        << "resident memory grew from " << first << " kB to " << last << " kB over " << matches << " matches";
    RecordProperty("rss_first_quarter_kb", static_cast<int>(first));
    RecordProperty("rss_last_quarter_kb", static_cast<int>(last));
    std::printf("SOAK matches=%d rss_first_quarter_kb=%ld rss_last_quarter_kb=%ld samples=%zu\n", matches, first, last,
                samples.size());
}

}  // namespace
}  // namespace deuce
