#pragma once
// Application services: running platform, frame rate, screen sleep, quit, web links.
#include <string>
#include <string_view>
#include <vector>

namespace deuce {

enum class Platform_Kind { Android, IPhone, Other };

class App {
public:
    explicit App(bool headless) : headless_(headless) {}
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Platform_Kind platform() const { return Platform_Kind::Other; }
    bool headless() const { return headless_; }

    int target_frame_rate() const { return target_frame_rate_; }
    void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }
    // Seconds before the screen may sleep; a negative value means never.
    int sleep_timeout() const { return sleep_timeout_; }
    void set_sleep_timeout(int seconds) { sleep_timeout_ = seconds; }

    void quit() { quit_ = true; }
    bool quit_requested() const { return quit_; }

    // The window lost the focus or the app went to the background (the window loop reports it; tests
    // may too). A count, so that every behaviour that pauses on it can tell a new loss from an old one.
    void note_focus_lost() { ++focus_losses_; }
    int focus_losses() const { return focus_losses_; }

    // Opens an http or https address in the system browser, passed as one argument with no shell.
    // Anything else is refused and logged. Headless runs only record the address.
    bool open_url(std::string_view url);
    const std::vector<std::string>& opened_urls() const { return opened_; }

private:
    void reap_children();

    bool headless_;
    int target_frame_rate_ = 60;
    int sleep_timeout_ = 0;
    bool quit_ = false;
    int focus_losses_ = 0;
    std::vector<std::string> opened_;
    std::vector<int> children_;  // browsers started and not yet reaped
};

// True for "http://host..." and "https://host..." with a non-empty host and no control characters
// or spaces.
bool is_web_address(std::string_view url);

}  // namespace deuce
