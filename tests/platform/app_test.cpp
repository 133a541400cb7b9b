// Web links: only http and https addresses with a host are ever opened, and never through a shell.
// The rate the window paces to: the target, lowered by a battery saver's cap.
#include "platform/app.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace deuce {
namespace {

struct Address_Case {
    const char* url;
    bool accepted;
};

TEST(App, IsWebAddressAcceptsOnlyHttpAndHttpsWithAHost) {
    const Address_Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/channel?x=1#top", true},
        {"https://user@example.com:8443/", true},
        {"http://[::1]:8080/", true},
        {"https://example.com/a%20b", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com", false},
        {"HTTPS://example.com", false},  // refused rather than guessed at
        {"", false},
        {"http://", false},
        {"https:///path", false},
        {"http://?q=1", false},
        {"http://#frag", false},
        {"http://:80/", false},
        {"http://user@/", false},
        {"http://[]/", false},
        {"https://exa mple.com", false},
        {"https://example.com/ x", false},
        {"https://example.com\n", false},
        {"https://example.com\t", false},
        {" https://example.com", false},
        {"https://example.com/;$(id)`id`", true},  // one argument to the browser, never a shell
    };
    for (const Address_Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(is_web_address(c.url), c.accepted);
    }
}

// A refused address returns false, logs one warning and stays out of opened_urls(), while an
// accepted one returns true and is recorded without a warning. The two refusals therefore make
// exactly two.
TEST(App, OpenUrlRefusesAndLogsWhatIsNotAWebAddress) {
    App app(true);
    Log_Capture log("app");
    EXPECT_FALSE(app.open_url("javascript:alert(1)"));
    EXPECT_FALSE(app.open_url("file:///etc/passwd"));
    EXPECT_TRUE(app.open_url("https://example.com/channel"));
    EXPECT_EQ(app.opened_urls(), std::vector<std::string>{"https://example.com/channel"});
    int warnings = 0;
    for (const Log_Entry& e : log.entries())
        if (e.level == Log_Level::Warning) ++warnings;
    EXPECT_EQ(warnings, 2);
}

// The lower rate wins only when both are above zero. A target of 0 means unpaced, so with a cap of
// 30 the result is 30, where a plain minimum would give 0. A cap of 0 or less is ignored, which
// keeps 45 at 45 under a cap of -5.
TEST(App, TheFrameRateIsTheTargetLoweredByTheCap) {
    struct Case {
        const char* what;
        int target, cap;
        int paced;
    };
    const Case cases[] = {
        {"no cap", 60, 0, 60},
        {"a cap below the target", 60, 30, 30},
        {"a cap above the target changes nothing", 60, 90, 60},
        {"an unpaced target takes the cap", 0, 30, 30},
        {"a negative cap is no cap", 45, -5, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh App for each row keeps one row's target and cap out of the next.
        App app(true);
        app.set_target_frame_rate(c.target);
        app.set_frame_rate_cap(c.cap);
        EXPECT_EQ(app.frame_rate(), c.paced);
    }
}

}  // namespace
}  // namespace deuce
