// deuce_faults: the preference store under faults, with the real scenes and operations.
//   deuce_faults kill [--runs N] [--seed S] [--data-dir DIR]   SIGKILL at random moments, then check
//   deuce_faults full-disk [--seed S]                           a data directory that fills up
//   deuce_faults read-only [--seed S]                           a data directory that cannot be written
//   deuce_faults child --data-dir DIR --seed S                  (the game side of kill)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/faults/kill_runs.h"
#include "tools/faults/space_faults.h"

namespace {

std::filesystem::path self_path(const char* argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(argv0) : self;
}

bool number(const std::string& text, unsigned long long& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

int usage(const std::string& problem) {
    std::fprintf(stderr,
                 "deuce_faults: %s\nusage: deuce_faults kill|full-disk|read-only|child [--runs N] [--seed S] "
                 "[--data-dir DIR]\n",
                 problem.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("no command");
    deuce::Kill_Options options;
    options.self = self_path(argv[0]).string();
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_value = i + 1 < args.size();
        unsigned long long n = 0;
        if (a == "--runs" && has_value && number(args[i + 1], n) && n > 0) {
            options.runs = static_cast<int>(n);
        } else if (a == "--seed" && has_value && number(args[i + 1], n)) {
            options.seed = n;
        } else if (a == "--data-dir" && has_value) {
            options.data_dir = args[i + 1];
        } else {
            return usage("bad argument '" + a + "'");
        }
        ++i;
    }
    const std::string& command = args[0];
    if (command == "kill") return deuce::run_kill_test(options);
    if (command == "full-disk") return deuce::run_full_disk_test(options.seed);
    if (command == "read-only") return deuce::run_read_only_test(options.seed);
    if (command == "child") {
        if (options.data_dir.empty()) return usage("child needs --data-dir");
        return deuce::run_fault_child(options.data_dir, options.seed);
    }
    return usage("unknown command '" + command + "'");
}
