// Start-up helpers: the frame rate and screen sleep settings, and placeholders replaced by
// resource templates when created, when started, never, or not at all for a missing template.
#include <gtest/gtest.h>

#include <vector>

#include "app/game_components.h"
#include "platform/app.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/vec_match.h"

namespace deuce {
namespace {

std::vector<Object*> roots_named(Scene& scene, const char* name) {
    std::vector<Object*> found;
    for (Object* o : scene.roots())
        if (o->name() == name && !o->pending_destroy()) found.push_back(o);
    return found;
}

TEST(Bootstrap, OffAndroidTheFrameRateStaysAndTheScreenNeverSleeps) {
    Test_Engine t;
    register_game_components(t.registry());
    App& app = t.engine().app();
    ASSERT_EQ(app.platform(), Platform_Kind::Other);
    app.set_target_frame_rate(30);
    app.set_sleep_timeout(0);
    Log_Capture quiet;
    t.load("effects_bootstrap.xml");
    t.step();
    EXPECT_EQ(app.target_frame_rate(), 30);
    EXPECT_LT(app.sleep_timeout(), 0);
}

TEST(Bootstrap, PlaceholdersGiveWayToTemplatesWhenCreatedOrStartedAndOtherwiseStay) {
    Test_Engine t;
    register_game_components(t.registry());
    Log_Capture log("effects");
    t.load("effects_bootstrap.xml");

    // Created: the instance exists before the first frame, with the template's own placement.
    std::vector<Object*> made = roots_named(t.scene(), "Test_Resource");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(near(Vec3(3, 2, 1), made[0]->position()));
    EXPECT_NEAR(made[0]->euler().y, 90.0f, 0.01f);
    EXPECT_EQ(made[0]->parent(), nullptr);
    EXPECT_NE(made[0]->find_child("Child"), nullptr);
    EXPECT_NE(t.scene().find("On_Start"), nullptr);

    // Started: a second one on the first frame; both placeholders leave at its end.
    t.step();
    EXPECT_EQ(roots_named(t.scene(), "Test_Resource").size(), 2u);
    EXPECT_EQ(t.scene().find("On_Create"), nullptr);
    EXPECT_EQ(t.scene().find("On_Start"), nullptr);

    // Any other moment makes nothing; a missing template is reported and its placeholder stays.
    t.step(10);
    EXPECT_EQ(roots_named(t.scene(), "Test_Resource").size(), 2u);
    EXPECT_NE(t.scene().find("On_Nothing"), nullptr);
    EXPECT_NE(t.scene().find("Missing"), nullptr);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("No_Such_Template"), std::string::npos);
}

}  // namespace
}  // namespace deuce
