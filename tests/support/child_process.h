#pragma once
// Runs another program to its end, as a script would: no standard input, its two output streams
// kept in files (so neither can block it) and read back whole.
#include <filesystem>
#include <string>
#include <vector>

namespace deuce {

struct Child_Result {
    int status = -1;  // exit status, or -1 when it could not start or did not exit normally
    std::string out;
    std::string err;
};

// program is run as given (no search of PATH); scratch receives the two output files, and is the
// child's XDG_DATA_HOME (its default data folder is scratch/data-home/deuce).
Child_Result run_child(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& scratch);

std::string read_file(const std::filesystem::path& file);

}  // namespace deuce
