/*
 * Starts a program with posix_spawn, waits for it to end and reads its output back from files in
 * scratch. Descriptors 0, 1 and 2 are redirected for the child, and its arguments and environment
 * are passed as null-ended pointer arrays. The call blocks until the child ends, with no time
 * limit.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

namespace deuce {

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Child_Result run_child(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& scratch) {
    // scratch must already exist: O_CREAT makes the files but not the folder.
    const std::filesystem::path out_file = scratch / "child_stdout.txt";
    const std::filesystem::path err_file = scratch / "child_stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into words, so words must not change from here until the spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // A game started without --data-dir keeps its files under the scratch folder, never in the
    // user's own, and two tests at once never share one (the second game would be refused).
    std::string data_home = "XDG_DATA_HOME=" + (scratch / "data-home").string();
    std::vector<char*> env;
    // An inherited entry is left out so the child sees just the one added below.
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("XDG_DATA_HOME=", 0) != 0) env.push_back(*e);
    env.push_back(data_home.data());
    env.push_back(nullptr);
    Child_Result r;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return r;
    int status = 0;
    // A child ended by a signal keeps status -1, but what it wrote is still read.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    r.out = read_file(out_file);
    r.err = read_file(err_file);
    return r;
}

}  // namespace deuce
