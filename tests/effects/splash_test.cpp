// The real splash scene: it opens under the black cover, keeps the screen awake, leaves the frame
// rate alone off Android, shows the logo and hands over to the main menu after its duration.
#include <gtest/gtest.h>

#include "effects/splash_scene_duration.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "support/frontend_fixture.h"

namespace deuce {
namespace {

TEST(Splash, CoveredForHalfASecondThenTheLogoThenTheMainMenuAfterItsDuration) {
    Frontend_Fixture f;
    f.engine().app().set_sleep_timeout(30);
    f.engine().app().set_target_frame_rate(45);
    ASSERT_TRUE(f.load(0));
    Object* cover = f.object("Canvas_Splash/Cover");
    EXPECT_TRUE(cover->active());
    EXPECT_EQ(f.get<Text>("Canvas_Splash/Title")->text, "DEUCE");
    const float duration = f.get<Splash_Scene_Duration>("Main Camera")->Duration;
    ASSERT_GT(duration, 0.5f);

    f.step();
    EXPECT_LT(f.engine().app().sleep_timeout(), 0);
    EXPECT_EQ(f.engine().app().target_frame_rate(), 45);
    f.run_for(0.45);
    EXPECT_TRUE(cover->active());
    f.run_for(0.1);
    EXPECT_FALSE(f.object("Canvas_Splash/Cover")->active());

    while (f.now() < duration - 0.05) f.step();
    EXPECT_EQ(f.engine().scene_index(), 0);
    f.run_for(0.1);
    EXPECT_EQ(f.engine().scene_index(), 1);
    EXPECT_TRUE(f.engine().fatal_error().empty());
}

}  // namespace
}  // namespace deuce
