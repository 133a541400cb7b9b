#include "platform/app.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "platform/log.h"

extern char** environ;

namespace deuce {

bool is_web_address(std::string_view url) {
    std::string_view rest;
    if (url.substr(0, 7) == "http://")
        rest = url.substr(7);
    else if (url.substr(0, 8) == "https://")
        rest = url.substr(8);
    else
        return false;
    if (rest.empty() || rest.front() == '/') return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

bool App::open_url(std::string_view url) {
    const std::string address(url);
    if (!is_web_address(url)) {
        log_warning("app", "refused to open \"%s\": only http and https addresses are opened", address.c_str());
        return false;
    }
    opened_.push_back(address);
    if (headless_) {
        log_info("app", "headless: would open %s", address.c_str());
        return true;
    }
    // One argument, no shell: the address cannot become a command.
    char program[] = "xdg-open";
    std::string arg = address;
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        log_warning("app", "cannot start xdg-open for %s", address.c_str());
        return false;
    }
    // xdg-open returns at once; reap it so no zombie is left.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}

}  // namespace deuce
