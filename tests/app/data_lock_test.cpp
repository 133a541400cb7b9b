// Two games on one data folder: the second is refused with one line and status 2 while the first
// runs, and the folder is free again the moment the first is gone, however it ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

int count_lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The game playing its menu until killed, on the folder given.
pid_t start_game(const std::filesystem::path& data) {
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(DEUCE_BINARY, DEUCE_BINARY, "--headless", "--scene", "1", "--frames", "100000000", "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

TEST(Data_Lock, ASecondGameOnTheSameFolderIsRefusedUntilTheFirstIsGone) {
    Temp_Dir scratch;
    const std::filesystem::path data = scratch.path() / "data";
    const pid_t first = start_game(data);
    ASSERT_GT(first, 0);
    // The first has the folder once its process number is in the lock file.
    const std::string pid = std::to_string(first);
    for (int n = 0; n < 500 && read_file(data / "deuce.lock") != pid + "\n"; ++n) usleep(10000);
    ASSERT_EQ(read_file(data / "deuce.lock"), pid + "\n");

    const Child_Result second = run_child(
        DEUCE_BINARY, {"--headless", "--scene", "1", "--frames", "5", "--data-dir", data.string()}, scratch.path());
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(count_lines(second.err), 1) << second.err;
    EXPECT_NE(second.err.find("another Deuce is already running on the data folder " + data.string() + " (process " +
                              pid + ")"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(second.out, "");

    // Killed, not closed: the kernel lets go of the folder with the process.
    kill(first, SIGKILL);
    int status = 0;
    waitpid(first, &status, 0);
    const Child_Result third = run_child(
        DEUCE_BINARY, {"--headless", "--scene", "1", "--frames", "5", "--data-dir", data.string()}, scratch.path());
    EXPECT_EQ(third.status, 0) << third.err;
}

}  // namespace
}  // namespace deuce
