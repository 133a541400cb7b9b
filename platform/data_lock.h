#pragma once
// One game per data folder. Two games on one store would each write the values they hold and undo
// what the other saved (a purchase in one window, a reward in the other), so a second game on the
// same folder is refused while the first runs. The lock is the kernel's (flock on "deuce.lock" in
// the folder): it goes with the process, however that ends, so a killed game never blocks the next.
#include <filesystem>
#include <string>

namespace deuce {

class Data_Lock {
public:
    enum class Result {
        Taken,       // this process now has the folder
        Held,        // another process has it; `holder` says which
        Unavailable  // no lock file can be made there (a read-only folder): nothing can be saved anyway
    };

    Data_Lock() = default;
    ~Data_Lock();
    Data_Lock(const Data_Lock&) = delete;
    Data_Lock& operator=(const Data_Lock&) = delete;

    // Tries once, without waiting. On Held, holder names the other process when it could be read.
    Result take(const std::filesystem::path& dir, std::string& holder);
    // The line to print when the folder is held.
    static std::string held_message(const std::filesystem::path& dir, const std::string& holder);

private:
    int fd_ = -1;
};

}  // namespace deuce
