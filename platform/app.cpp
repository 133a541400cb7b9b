#include "platform/app.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "platform/http.h"
#include "platform/log.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page_haptics.h"
#include "platform/web/page_links.h"
#endif

extern char** environ;

namespace deuce {

bool App::can_vibrate() const {
#ifdef __EMSCRIPTEN__
    return page_can_vibrate();
#else
    return false;
#endif
}

void App::vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    ++vibrations_;
#ifdef __EMSCRIPTEN__
    page_vibrate(milliseconds);
#endif
}

bool is_web_address(std::string_view url) {
    std::string_view rest;
    if (url.substr(0, 7) == "http://")
        rest = url.substr(7);
    else if (url.substr(0, 8) == "https://")
        rest = url.substr(8);
    else
        return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    // The host: what comes before the path, query or fragment, after any user name, before any port.
    std::string_view host = rest.substr(0, rest.find_first_of("/?#\\"));
    const std::size_t at = host.rfind('@');
    if (at != std::string_view::npos) host = host.substr(at + 1);
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        host = host.substr(1, close - 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return !host.empty();
}

bool App::open_url(std::string_view url) {
    const std::string address(url);
    if (!is_web_address(url)) {
        log_warning("app", "refused to open \"%s\": only http and https addresses are opened",
                    address_for_log(address).c_str());
        return false;
    }
    reap_children();
    opened_.push_back(address);
    if (headless_) {
        log_info("app", "headless: would open %s", address_for_log(address).c_str());
        return true;
    }
#ifdef __EMSCRIPTEN__
    // A new tab that cannot reach back into the game's page.
    return page_open_address(address.c_str());
#else
    // One argument, no shell: the address cannot become a command.
    char program[] = "xdg-open";
    std::string arg = address;
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        log_warning("app", "cannot start xdg-open for %s", address_for_log(address).c_str());
        return false;
    }
    // xdg-open may still be running; it is reaped on a later call or at exit so no zombie is left.
    children_.push_back(static_cast<int>(pid));
    return true;
#endif
}

void App::reap_children() {
    std::size_t kept = 0;
    for (int pid : children_) {
        int status = 0;
        if (waitpid(static_cast<pid_t>(pid), &status, WNOHANG) == 0) children_[kept++] = pid;
    }
    children_.resize(kept);
}

App::~App() { reap_children(); }

}  // namespace deuce
