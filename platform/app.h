#pragma once
// Application services: running platform, frame rate, screen sleep, full screen, quit, web links.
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
    // A ceiling on drawn frames a second, below the target (a battery saver); 0 for none. The game's
    // fixed steps keep their own rate: a longer frame runs as many of them as its time calls for.
    int frame_rate_cap() const { return frame_rate_cap_; }
    void set_frame_rate_cap(int fps) { frame_rate_cap_ = fps > 0 ? fps : 0; }
    // What the window loop paces to: the target, lowered to the cap when there is one (0: unpaced).
    int frame_rate() const {
        if (frame_rate_cap_ > 0 && (target_frame_rate_ <= 0 || frame_rate_cap_ < target_frame_rate_))
            return frame_rate_cap_;
        return target_frame_rate_;
    }
    // Seconds before the screen may sleep; a negative value means never.
    int sleep_timeout() const { return sleep_timeout_; }
    void set_sleep_timeout(int seconds) { sleep_timeout_ = seconds; }

    void quit() { quit_ = true; }
    bool quit_requested() const { return quit_; }

    // The window lost the focus or the app went to the background (the window loop reports it; tests
    // may too). A count, so that every behaviour that pauses on it can tell a new loss from an old one.
    void note_focus_lost() { ++focus_losses_; }
    int focus_losses() const { return focus_losses_; }

    // Full screen. The window loop reports whether the screen can be filled (a page may refuse it)
    // and whether it is; a control asks for one state or the other, and the loop carries the request
    // out before its next frame. Headless runs only keep the request.
    void note_fullscreen(bool available, bool on) {
        fullscreen_available_ = available;
        fullscreen_ = on;
    }
    bool fullscreen_available() const { return fullscreen_available_; }
    bool fullscreen() const { return fullscreen_; }
    void request_fullscreen(bool on) { fullscreen_request_ = on ? 1 : 0; }
    // 1 to fill the screen, 0 to leave it, -1 when nothing was asked since the last call.
    int take_fullscreen_request() {
        const int r = fullscreen_request_;
        fullscreen_request_ = -1;
        return r;
    }

    // A short buzz of the device, where it has a vibration motor the game may use (a phone's browser);
    // nothing elsewhere. Every request is counted, so tests can see it asked.
    bool can_vibrate() const;
    void vibrate(int milliseconds);
    int vibrations() const { return vibrations_; }

    // Opens an http or https address in the system browser, passed as one argument with no shell.
    // Anything else is refused and logged. Headless runs only record the address.
    bool open_url(std::string_view url);
    const std::vector<std::string>& opened_urls() const { return opened_; }

private:
    void reap_children();

    bool headless_;
    int target_frame_rate_ = 60;
    int frame_rate_cap_ = 0;
    int vibrations_ = 0;
    int sleep_timeout_ = 0;
    bool quit_ = false;
    int focus_losses_ = 0;
    bool fullscreen_available_ = true;
    bool fullscreen_ = false;
    int fullscreen_request_ = -1;
    std::vector<std::string> opened_;
    std::vector<int> children_;  // browsers started and not yet reaped
};

// True for "http://host..." and "https://host..." with a non-empty host and no control characters
// or spaces.
bool is_web_address(std::string_view url);

}  // namespace deuce
