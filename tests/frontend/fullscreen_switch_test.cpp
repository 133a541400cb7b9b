// The menu's full-screen control: a tap asks the window for the other state, the picture follows the
// state the window reports (the player may leave with the system's own key), and a screen that cannot
// be filled hides the control.
#include "frontend/fullscreen_switch.h"

#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "support/frontend_fixture.h"

namespace deuce {
namespace {

const char* const control = "Canvas_Menu/Button_Fullscreen";

TEST(Fullscreen_Switch, ATapAsksForTheOtherStateAndThePictureFollowsTheWindow) {
    Frontend_Fixture f;
    ASSERT_TRUE(f.open(1));
    App& app = f.engine().app();
    Fullscreen_Switch* s = f.get<Fullscreen_Switch>(control);
    Image_Widget* picture = f.get<Image_Widget>(control);
    ASSERT_TRUE(s && picture);
    ASSERT_NE(s->Enter, s->Leave);
    EXPECT_EQ(picture->picture, s->Enter);
    EXPECT_EQ(app.take_fullscreen_request(), -1) << "nothing is asked before a tap";

    ASSERT_TRUE(f.tap(control));
    EXPECT_EQ(app.take_fullscreen_request(), 1);
    // Until the window says so, the control still offers to fill the screen.
    EXPECT_EQ(picture->picture, s->Enter);
    app.note_fullscreen(true, true);
    f.step();
    EXPECT_EQ(picture->picture, s->Leave);

    ASSERT_TRUE(f.tap(control));
    EXPECT_EQ(app.take_fullscreen_request(), 0);
    // Left with the system's key rather than the control: the picture follows too.
    app.note_fullscreen(true, false);
    f.step();
    EXPECT_EQ(picture->picture, s->Enter);
    EXPECT_EQ(app.take_fullscreen_request(), -1);
}

TEST(Fullscreen_Switch, AScreenThatCannotBeFilledHidesTheControl) {
    Frontend_Fixture f;
    ASSERT_TRUE(f.open(1));
    f.engine().app().note_fullscreen(false, false);
    f.step();
    Object* o = f.object(control);
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->active());
}

}  // namespace
}  // namespace deuce
