/*
 * Loads a scene of link buttons and taps them by injected pointer events, then looks at which
 * addresses the app was asked to open. The channel page is a setting that must be in place before
 * the scene loads, so every test begins with open(). Opened addresses and log lines add up over a
 * whole test, which lets a check at the end cover all the taps before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/input.h"
#include "platform/settings.h"
#include "platform/widgets.h"
#include "services/components.h"
#include "services/on_youtube_click.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace deuce {
namespace {

class Link_Controls : public ::testing::Test {
protected:
    Link_Controls() { register_services_components(game_.registry()); }
    // The load check needs a void function, and on failure it leaves only this helper, not the
    // test that called it.
    void open(const std::string& channel_page) {
        game_.engine().settings().set("links.channel_page", channel_page);
        ASSERT_TRUE(game_.load("links.xml"));
        game_.step();
    }
    // Down and up over the control, through the same input path a finger takes.
    void tap(const char* control) {
        const Vec2 at = game_.find<Widget>(control)->screen_rect().center();
        game_.engine().input().inject_pointer(Pointer_Event_Kind::Down, at);
        game_.step();
        game_.engine().input().inject_pointer(Pointer_Event_Kind::Up, at);
        game_.step();
    }
    const std::vector<std::string>& opened() { return game_.engine().app().opened_urls(); }

    Log_Capture log_;
    Test_Engine game_;
};

TEST_F(Link_Controls, TheChannelLinkOpensTheConfiguredPage) {
    const std::string page = "https://video.example/channel/UCabcdefghijklmnopqrstuv";
    open(page);
    tap("Button_Youtube");
    EXPECT_EQ(opened(), std::vector<std::string>{page});
    tap("Button_Youtube");
    // A second tap opens the page again: the button is not used up by the first.
    EXPECT_EQ(opened().size(), 2u);
}

TEST_F(Link_Controls, TheChannelLinkIsHiddenAndDoesNothingWithoutAWebAddress) {
    // The cases are no address, two schemes that are not web ones, and a web address spoilt by a
    // space.
    for (const char* page : {"", "file:///etc/passwd", "javascript:alert(1)", "https://x y"}) {
        open(page);
        EXPECT_FALSE(game_.scene().find("Button_Youtube")->active()) << "a control that could open nothing";
        tap("Button_Youtube");
        EXPECT_TRUE(opened().empty()) << page;
    }
    EXPECT_TRUE(log_.errors().empty());
}

TEST_F(Link_Controls, TheOtherLinkControlsDoNothing) {
    // A valid channel page is set, so a button wired to it by mistake would open something and be
    // noticed.
    open("https://video.example/channel/UCabcdefghijklmnopqrstuv");
    for (const char* control : {"Button_Facebook", "Button_Twitter", "Button_MoreGames"}) {
        tap(control);
        // No listener at all is a stronger check than no effect: nothing could run on a tap.
        EXPECT_EQ(game_.find<Button>(control)->listener_count(), 0) << control;
    }
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(log_.errors().empty());
}

}  // namespace
}  // namespace deuce
