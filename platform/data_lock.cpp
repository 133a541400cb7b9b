#include "platform/data_lock.h"

#include <fcntl.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/file.h>
#endif

#include <cctype>
#include <cerrno>

namespace deuce {

Data_Lock::~Data_Lock() {
    if (fd_ >= 0) close(fd_);
}

Data_Lock::Result Data_Lock::take(const std::filesystem::path& dir, std::string& holder) {
    holder.clear();
#ifdef __EMSCRIPTEN__
    // A page's folder is its own copy; the page keeps other tabs out itself.
    static_cast<void>(dir);
    return Result::Taken;
#else
    const std::filesystem::path file = dir / "deuce.lock";
    // Never inherited by a program the game starts (a browser for a link): it would keep the folder.
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return Result::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        if (held) {
            char text[24] = {};
            const ssize_t got = pread(fd, text, sizeof text - 1, 0);
            for (ssize_t n = 0; n < got && std::isdigit(static_cast<unsigned char>(text[n])); ++n) holder += text[n];
        }
        close(fd);
        return held ? Result::Held : Result::Unavailable;
    }
    // Which process has it, for the message the next one prints.
    const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    if (ftruncate(fd, 0) == 0) {
        const ssize_t put = pwrite(fd, pid.data(), pid.size(), 0);
        static_cast<void>(put);
    }
    fd_ = fd;
    return Result::Taken;
#endif
}

std::string Data_Lock::held_message(const std::filesystem::path& dir, const std::string& holder) {
    return "deuce: another Deuce is already running on the data folder " + dir.string() +
           (holder.empty() ? std::string() : " (process " + holder + ")") +
           "; close it first, or start this one with --data-dir and another folder";
}

}  // namespace deuce
