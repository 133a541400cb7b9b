// Render components as scene files set them: materials by name, own copies, pictures, models, and
// the errors a bad value gives. No GL needed: all of this is plain data.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/image.h"
#include "platform/light.h"
#include "platform/material.h"
#include "platform/mesh_renderer.h"
#include "platform/particles.h"
#include "platform/render_assets.h"
#include "platform/render_settings.h"
#include "platform/trail.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// Checks how render components take their values from scene text: the fixture writes a scene file,
// loads it at once, and the tests look up components by object name. Some tests also ask the
// engine's asset store directly and compare pointers, which shows that scenes and direct calls
// share one material or picture. The trail and particle tests use no scene file. They build an
// object in code, set its fields before finish_creation, and then pass in positions and times by
// hand, so nothing depends on a running clock.
class Render_Components : public ::testing::Test {
protected:
    // Loads a scene made of these objects; false and the loader's message.
    bool load(const std::string& objects, std::string& error) {
        const std::filesystem::path file = dir_.path() / "scene.xml";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the load reads it. Each call overwrites the last scene.
        std::ofstream(file) << "<scene>\n" << objects << "\n</scene>\n";
        return t_.engine().load_scene_file_now(file, 0, error);
    }
    Temp_Dir dir_;
    Test_Engine t_;
};

TEST_F(Render_Components, BadValuesAreRefusedWithAMessageNamingTheProblem) {
    struct Case {
        const char* object;
        const char* expected;
    };
    // Each entry pairs one object with a piece of the message it must give. 'shininess' stands
    // nowhere in the scene text, so that error has to come up from the material being loaded.
    // render_shared loads by its plain name in other tests, but is refused when reached by a path.
    const Case cases[] = {
        {R"(<object name="A"><Mesh_Renderer material="nope"/></object>)", "no material named 'nope'"},
        {R"(<object name="A"><Mesh_Renderer mesh="pyramid"/></object>)", "neither a shape"},
        {R"(<object name="A"><Mesh_Renderer mesh="models/missing.obj"/></object>)", "no model at 'models/missing.obj'"},
        {R"(<object name="A"><Mesh_Renderer texture="textures/none.png"/></object>)",
         "no picture at 'textures/none.png'"},
        {R"(<object name="A"><Render_Settings sky_material="render_bad"/></object>)", "unknown attribute 'shininess'"},
        {R"(<object name="A"><Mesh_Renderer material="../materials/render_shared"/></object>)", "no material named"},
        {R"(<object name="A"><Mesh_Renderer texture_offset="1 2 3"/></object>)", "texture_offset"},
        {R"(<object name="A"><Light kind="1"/></object>)", "only directional lights"},
    };
    for (const Case& c : cases) {
        // All cases fail on the same two lines, so the trace prints the object's text to tell
        // which one it was.
        SCOPED_TRACE(c.object);
        std::string error;
        EXPECT_FALSE(load(c.object, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST_F(Render_Components, AuthoredChangesMakeAnOwnCopyAndLeaveTheSharedMaterialAlone) {
    std::string error;
    ASSERT_TRUE(load(R"(
        <object name="Plain"><Mesh_Renderer mesh="sphere" material="render_shared" cast_shadows="false"/></object>
        <object name="Tinted"><Mesh_Renderer mesh="torus" thickness="0.3" material="render_shared"
                                             color="1 0 0" texture_offset="0 -1"/></object>
        <object name="Bare"><Mesh_Renderer/></object>)",
                     error))
        << error;
    // Plain sets only cast_shadows, which belongs to the renderer and needs no copy. Tinted sets
    // color and texture_offset, which belong to the material and so force one.
    Mesh_Renderer* plain = t_.find<Mesh_Renderer>("Plain");
    Mesh_Renderer* tinted = t_.find<Mesh_Renderer>("Tinted");
    Mesh_Renderer* bare = t_.find<Mesh_Renderer>("Bare");
    EXPECT_EQ(plain->shape(), Mesh_Shape::Sphere);
    EXPECT_FALSE(plain->cast_shadows);
    EXPECT_EQ(tinted->shape(), Mesh_Shape::Torus);
    EXPECT_FLOAT_EQ(tinted->thickness, 0.3f);
    EXPECT_EQ(bare->shape(), Mesh_Shape::Box);

    EXPECT_FALSE(plain->has_own_material());
    ASSERT_TRUE(tinted->has_own_material());
    // The scene gives three numbers, "1 0 0"; the alpha left out reads as 1.
    EXPECT_EQ(tinted->drawn_material().color, Color(1, 0, 0, 1));
    EXPECT_EQ(tinted->drawn_material().texture_offset, Vec2(0, -1));
    EXPECT_TRUE(tinted->drawn_material().unlit) << "the rest comes from the shared material";
    EXPECT_EQ(plain->drawn_material().color, Color(1.0f));
    // An own copy does not replace the link to the shared material: Tinted still reports the one
    // it was copied from.
    EXPECT_EQ(&tinted->shared_material(), &plain->shared_material());
    EXPECT_EQ(bare->drawn_material().name, "Default");
}

TEST_F(Render_Components, SharedMaterialsAreLoadedOncePerRunAndOwnCopiesStartFromThem) {
    std::string error;
    Render_Assets& assets = t_.engine().render_assets();
    Material* first = assets.material("render_shared", error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(assets.material("render_shared", error), first);
    // Changed before the scene is loaded, so the blue seen through the renderer proves that the
    // load used the object in memory and did not read the file again.
    first->color = Color(0, 0, 1, 1);
    ASSERT_TRUE(load(R"(<object name="A"><Mesh_Renderer material="render_shared"/></object>)", error)) << error;
    Mesh_Renderer* r = t_.find<Mesh_Renderer>("A");
    EXPECT_EQ(&r->shared_material(), first);
    EXPECT_EQ(r->drawn_material().color, Color(0, 0, 1, 1)) << "a change lasts for the run";

    // The first call to material() makes the copy, from the shared material as it is now: blue,
    // not the colour in the file. Later writes to the copy must not reach the shared one.
    Material& own = r->material();
    EXPECT_NE(&own, first);
    EXPECT_EQ(own.color, Color(0, 0, 1, 1));
    EXPECT_EQ(&r->material(), &own) << "the copy is made once";
    own.color = Color(1, 1, 0, 1);
    EXPECT_EQ(first->color, Color(0, 0, 1, 1));
    // Setting a shared material drops the own copy, even when it is the same material as before.
    r->set_shared_material(*first);
    EXPECT_FALSE(r->has_own_material());
    first->color = Color(1.0f);

    // A missing material is remembered as missing, with its reason, instead of read again.
    EXPECT_EQ(assets.material("nope", error), nullptr);
    // Emptied so that the second call has to supply the reason itself.
    error.clear();
    EXPECT_EQ(assets.material("nope", error), nullptr);
    EXPECT_NE(error.find("no material named 'nope'"), std::string::npos);
}

TEST_F(Render_Components, PicturesAreSharedByPathAndFieldListsKeepTheirOrder) {
    Temp_Dir pictures;
    Image red;
    red.resize(2, 2, Color(1, 0, 0, 1));
    ASSERT_TRUE(write_png(pictures.path() / "red.png", red));
    t_.engine().assets().add_root(pictures.path());
    std::string error;
    const Image* a = t_.engine().render_assets().image("red.png", error);
    ASSERT_NE(a, nullptr) << error;
    EXPECT_EQ(a->width, 2);
    EXPECT_EQ(a->pixel(1, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(t_.engine().render_assets().image("red.png", error), a);

    // The scene gives the same path, so the renderer must point at the very Image handed out
    // above.
    ASSERT_TRUE(load(R"(<object name="A"><Mesh_Renderer texture="red.png"/></object>)", error)) << error;
    EXPECT_EQ(t_.find<Mesh_Renderer>("A")->drawn_material().texture, a);
}

TEST_F(Render_Components, LightSettingsTrailAndParticlesReadTheirFields) {
    std::string error;
    ASSERT_TRUE(load(R"(
        <object name="Sun" rotation="90 0 0"><Light color="1 0.5 0" intensity="0.5" shadows="false"/></object>
        <object name="Look"><Render_Settings sky_material="render_sky" ambient="0.1 0.2 0.3" fog="true"/></object>
        <object name="Ball"><Trail width="0.1" time="0.5" color="1 1 0 0.5"/></object>
        <object name="Fireworks"><Particle_System max_particles="64" additive="false" gravity="1"/></object>)",
                     error))
        << error;
    Light* sun = t_.find<Light>("Sun");
    EXPECT_EQ(sun->color, Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(sun->intensity, 0.5f);
    EXPECT_FALSE(sun->shadows);
    EXPECT_NEAR(sun->direction().y, -1.0f, 1e-5f) << "pitched 90 degrees: straight down";
    Render_Settings* look = find_render_settings(t_.scene());
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->sky, nullptr);
    EXPECT_EQ(look->sky->name, "render_sky");
    EXPECT_EQ(look->ambient, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_TRUE(look->fog);
    // A disabled component is passed over by the search, which then returns null although the
    // object is still in the scene.
    look->set_enabled(false);
    EXPECT_EQ(find_render_settings(t_.scene()), nullptr);
    EXPECT_FLOAT_EQ(t_.find<Trail>("Ball")->time, 0.5f);
    EXPECT_FALSE(t_.find<Particle_System>("Fireworks")->additive);
}

TEST(Trail_Path, RecordsMovingPointsAndForgetsThoseOlderThanItsSpan) {
    Test_Engine t;
    Object* o = t.scene().create_object("Ball");
    Trail* trail = t.scene().add_component<Trail>(*o);
    trail->time = 0.5f;
    trail->min_distance = 0.1f;
    t.scene().finish_creation(*o);
    trail->record(Vec3(0, 0, 0), 0.0);
    trail->record(Vec3(0.05f, 0, 0), 0.1);  // too close: not a new point
    // Points are now at x = 0, 1 and 2. The one at 0.05 was nearer than min_distance, 0.1, to the
    // point before it.
    trail->record(Vec3(1, 0, 0), 0.2);
    trail->record(Vec3(2, 0, 0), 0.4);
    ASSERT_EQ(trail->points().size(), 3u);
    // At 0.75 s the first point is 0.75 s old and the next 0.55 s: both past the span, but the
    // newest past it stays as the tail's end.
    trail->record(Vec3(3, 0, 0), 0.75);
    ASSERT_EQ(trail->points().size(), 3u);
    EXPECT_EQ(trail->points().front().position, Vec3(1, 0, 0));
    // Resting: nothing new, and in time nothing at all.
    trail->record(Vec3(3, 0, 0), 2.0);
    // The position has not changed since 0.75 s, so no point is added while the old ones pass the
    // 0.5 s span. One may remain as the tail's end, hence at most one.
    trail->record(Vec3(3, 0, 0), 2.1);
    EXPECT_LE(trail->points().size(), 1u);
    // A thousand points, each 1 apart, within 0.1 s: none is too close or too old, so only the cap
    // can remove points. The last position shows that the oldest go first. If max_points is raised
    // past 1000, this loop must grow too.
    for (int i = 0; i < 1000; ++i) trail->record(Vec3(static_cast<float>(i), 0, 0), 3.0 + i * 1e-4);
    EXPECT_EQ(trail->points().size(), Trail::max_points);
    EXPECT_EQ(trail->points().back().position, Vec3(999, 0, 0));
}

TEST(Particle_Motion, FollowsGravityAndDragAndStandsStillWithTheClock) {
    Test_Engine t;
    Object* o = t.scene().create_object("Fireworks");
    Particle_System* ps = t.scene().add_component<Particle_System>(*o);
    // Without drag the path has a simple closed form, start + v t - g t² / 2, which the test can
    // work out for itself.
    ps->drag = 0.0f;
    ps->gravity = 1.0f;
    ps->max_particles = 8;
    t.scene().finish_creation(*o);
    ps->burst(20, Vec3(0, 10, 0));
    EXPECT_EQ(ps->particles().size(), 8u) << "the oldest give way to a burst bigger than the pool";
    // A reference into the pool, so no further burst may come while it is in use.
    const Particle_System::Particle& p = ps->particles()[0];
    Vec3 at(0.0f);
    Color c(0.0f);
    float size = 0.0f;
    ASSERT_TRUE(ps->state_at(p, p.born + 1.0, at, c, size));
    // After 1 s, gravity has taken 0.5 * 9.81 = 4.905 off the height, whatever the particle's
    // random velocity, which is read back from the particle.
    const Vec3 expected = Vec3(0, 10, 0) + p.velocity * 1.0f + Vec3(0, -0.5f * 9.81f, 0);
    EXPECT_NEAR(glm::length(at - expected), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(p.velocity), ps->speed, ps->speed_spread + 1e-4f);
    // A particle has a state only from its birth to the end of its lifetime; just outside either
    // end the answer is false.
    EXPECT_FALSE(ps->state_at(p, p.born + p.lifetime + 0.01, at, c, size));
    EXPECT_FALSE(ps->state_at(p, p.born - 0.01, at, c, size));

    // With drag the particle slows toward the fall speed g / k instead of flying on.
    ps->drag = 2.0f;
    ASSERT_TRUE(ps->state_at(p, p.born + 0.5, at, c, size));
    const Vec3 no_drag = Vec3(0, 10, 0) + p.velocity * 0.5f + Vec3(0, -0.5f * 9.81f * 0.25f, 0);
    // Height is set to zero on both sides, so only sideways travel is compared and gravity plays
    // no part.
    EXPECT_LT(glm::length(Vec3(at.x, 0, at.z)), glm::length(Vec3(no_drag.x, 0, no_drag.z)));
}

}  // namespace
}  // namespace deuce
