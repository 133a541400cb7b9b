// The black cover a scene opens under: shown full size from creation, gone after 0.5 s of game
// time, when the time scale is also put back to 1.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/object.h"
#include "support/frontend_fixture.h"

namespace deuce {
namespace {

TEST(Scene_Cover, TheCoverShowsFromCreationForHalfASecondOfGameTimeThenTheTimeScaleIsOne) {
    struct Case {
        const char* name;
        float time_scale;  // left over from the scene before
    };
    const Case cases[] = {{"normal time", 1.0f}, {"slow motion", 0.25f}, {"fast", 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frontend_Fixture f;
        Clock& clock = f.engine().clock();
        clock.set_time_scale(c.time_scale);
        ASSERT_TRUE(f.load_file("video_cover.xml", 1));
        Object* cover = f.object("Canvas_Cover/Cover");
        // Created: on, at full size, before any frame.
        EXPECT_TRUE(cover->active());
        EXPECT_EQ(cover->local_scale(), Vec3(1.0f));
        const double start = clock.time();
        const double frame = c.time_scale / 60.0;  // game seconds a frame
        while (clock.time() - start + frame < 0.5 - 1e-4) f.step();
        EXPECT_TRUE(cover->active());
        EXPECT_EQ(clock.time_scale(), c.time_scale);
        while (clock.time() - start < 0.5 + 1.5 * frame) f.step();
        EXPECT_FALSE(cover->active());
        EXPECT_EQ(clock.time_scale(), 1.0f);
    }
}

}  // namespace
}  // namespace deuce
