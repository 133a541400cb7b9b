// Pixels read back from the off-screen target: what the renderer draws, where, and in what colour.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/camera.h"
#include "platform/image.h"
#include "platform/light.h"
#include "platform/material.h"
#include "platform/mesh_renderer.h"
#include "platform/object.h"
#include "platform/offscreen.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render/gl_renderer.h"
#include "platform/render_assets.h"
#include "platform/render_settings.h"
#include "platform/scene.h"
#include "platform/trail.h"
#include "platform/ui_draw.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// Builds small scenes, renders them off screen at 160 by 120, and checks colours at points worked
// out beforehand or taken from the camera's own projection. Fixture helpers create the camera,
// meshes, light and settings. A test then either calls shot() for a single picture, or attaches
// the target to the engine, steps it and reads the pixels back, which it needs when time, trails,
// particles or physics matter. Attached tests detach the renderer at their end. The last tests use
// no fixture: they run the game binary through the shell and judge its exit code, its output and
// the picture it leaves.
constexpr int shot_width = 160;
constexpr int shot_height = 120;

// Colour of a screen point in pixels with the origin at the bottom-left (the engine's convention);
// pictures keep their rows from the top.
Color at(const Image& image, const Vec2& screen) {
    // Fractions are dropped, so a projected point such as (80.7, 100.2) reads the pixel it falls
    // in, column 80. Nothing is clamped here: the point has to lie inside the picture.
    const int x = static_cast<int>(screen.x);
    // Screen row 0 is the picture's last row: with 120 rows, screen y 0 reads row 119 and screen y
    // 100 reads row 19.
    const int y = image.height - 1 - static_cast<int>(screen.y);
    return image.pixel(x, y);
}

// The division is in whole numbers: a 160 by 120 picture is read at screen point (80, 60), which
// is row 59 from the top.
Color centre(const Image& image) { return at(image, Vec2(image.width / 2, image.height / 2)); }

::testing::AssertionResult close_to(const Color& expected, const Color& actual, float tolerance = 4.0f / 255.0f) {
    // Red, green and blue are compared and alpha is left out. The default tolerance is four steps
    // of an 8-bit channel, and a difference of exactly the tolerance still passes. The first
    // channel that is too far off ends the comparison, with both colours in the message.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(expected[i] - actual[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "expected (" << expected.r << ", " << expected.g << ", " << expected.b << "), got (" << actual.r
                   << ", " << actual.g << ", " << actual.b << ")";
    return ::testing::AssertionSuccess();
}

// Plain mean of the three channels, without weights for the eye: pure red gives 0.33, not the
// value a luminance formula would. The thresholds in the shadow, trail and particle tests are on
// this scale.
float brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

// Each test gets its own engine, scene and off-screen target, so nothing added to a scene carries
// over to the next test. The helpers hand out plain pointers to components that belong to the
// scene; tests change them between shots and do not delete them.
class Render_Test : public ::testing::Test {
protected:
    void SetUp() override {
        target_ = std::make_unique<Offscreen_Target>(shot_width, shot_height);
        // A skip raised in SetUp also keeps the test's body from running, so the tests can use
        // target_ without checking it again.
        if (!target_->ok()) GTEST_SKIP() << "no OpenGL ES context can be made here: " << target_->error();
        // The engine is told the target's size so that its idea of the screen agrees with the
        // pictures that are read back.
        engine().set_screen_size(target_->size());
    }

    Engine& engine() { return t_.engine(); }
    Scene& scene() { return t_.scene(); }

    // A camera at the origin's -z side looking along +z (the world is left-handed: +x is right).
    Camera* add_camera(const Vec3& position = Vec3(0.0f, 0.0f, -5.0f), Color background = Color(0, 0, 0, 1)) {
        Object* o = scene().create_object("Camera");
        o->set_position(position);
        Camera* c = scene().add_component<Camera>(*o);
        // Fields are set before finish_creation, so the component already has its values when its
        // creation is completed. The other helpers keep the same order.
        c->background = background;
        scene().finish_creation(*o);
        return c;
    }

    // Unlit is the default because an unlit surface shows its plain colour whatever the lights
    // are, which lets a test compare exact colours. Tests about light or shadow pass false.
    Mesh_Renderer* add_mesh(const char* name, Mesh_Shape shape, const Vec3& position, const Color& color,
                            bool unlit = true) {
        Object* o = scene().create_object(name);
        o->set_position(position);
        Mesh_Renderer* r = scene().add_component<Mesh_Renderer>(*o);
        r->set_shape(shape);
        r->material().color = color;
        r->material().unlit = unlit;
        scene().finish_creation(*o);
        return r;
    }

    // Looking straight down (the screen's top is +z) at a white ground 20 m a side, under a sun
    // down and toward +z at 45 degrees with full shadows: a caster 1 m up shades the ground 1 m
    // toward +z of it.
    struct Shadow_Stage {
        Camera* camera;
        Light* sun;
        Mesh_Renderer* ground;
    };
    Shadow_Stage add_shadow_stage() {
        Camera* camera = add_camera(Vec3(0, 8, 0));
        // Turning 90 degrees about x takes the view from +z to straight down and the camera's up
        // from +y to +z.
        camera->object().set_euler(Vec3(90, 0, 0));
        // With full shadow strength the shaded ground keeps just this ambient 0.2. If the sun's
        // share falls off with the cosine of its angle, open ground gets about 0.2 + 0.71 = 0.91.
        // The tests' limits of 0.35 and 0.8 lie between the two with room to spare.
        add_settings(Color(0.2f, 0.2f, 0.2f, 1));
        Light* sun = add_light(Vec3(45, 0, 0), Color(1.0f), 1.0f);
        sun->shadow_strength = 1.0f;
        Mesh_Renderer* ground = add_mesh("Ground", Mesh_Shape::Plane, Vec3(0.0f), Color(1.0f), false);
        ground->object().set_local_scale(Vec3(20.0f, 1.0f, 20.0f));
        return {camera, sun, ground};
    }

    Light* add_light(const Vec3& euler, const Color& color, float intensity) {
        Object* o = scene().create_object("Sun");
        // The angles turn a light that shines along +z when they are all zero, so (45, 0, 0) tips
        // it halfway toward straight down.
        o->set_euler(euler);
        Light* l = scene().add_component<Light>(*o);
        l->color = color;
        l->intensity = intensity;
        scene().finish_creation(*o);
        return l;
    }

    Render_Settings* add_settings(const Color& ambient) {
        Object* o = scene().create_object("Settings");
        Render_Settings* s = scene().add_component<Render_Settings>(*o);
        s->ambient = ambient;
        scene().finish_creation(*o);
        return s;
    }

    // Renders one frame and returns its pixels without stepping the engine. Two shots in a row
    // therefore differ just by what the test changed in between.
    Image shot() { return target_->render(engine()); }

    Test_Engine t_;
    // Declared after the engine, so it is destroyed first. A test that attaches the target has to
    // detach it before it ends, or the engine would outlive the renderer it was given.
    std::unique_ptr<Offscreen_Target> target_;
};

TEST_F(Render_Test, ARedBoxInFrontOfTheCameraShowsRedAtTheCentreOverTheBackground) {
    add_camera(Vec3(0, 0, -5), Color(0, 0, 1, 1));
    add_mesh("Box", Mesh_Shape::Box, Vec3(0.0f), Color(1, 0, 0, 1));
    const Image image = shot();
    ASSERT_EQ(image.width, shot_width);
    ASSERT_EQ(image.height, shot_height);
    EXPECT_TRUE(close_to(Color(1, 0, 0, 1), centre(image)));
    // Blue against the red box tells the two apart, and a point two pixels in from the corner is
    // well clear of the box.
    EXPECT_TRUE(close_to(Color(0, 0, 1, 1), at(image, Vec2(2, 2)))) << "the corner shows the camera's background";
}

TEST_F(Render_Test, AnAttachedTargetDrawsItsFramesWhileAnotherTargetExists) {
    add_camera();
    add_mesh("Box", Mesh_Shape::Box, Vec3(0.0f), Color(1, 0, 0, 1));
    target_->attach(engine());
    // Making a second target makes its context the current one.
    Offscreen_Target other(32, 32);
    ASSERT_TRUE(other.ok()) << other.error();
    // The step draws through the attached target while the other target's context is current, so
    // the right pixels appear only if the drawing switches back to its own context first.
    t_.step();
    EXPECT_TRUE(close_to(Color(1, 0, 0, 1), centre(target_->read_pixels())));
    // Drawing the same scene with the second renderer shows that both can serve one scene, each at
    // its own size.
    const Image small = other.render(scene());
    EXPECT_EQ(small.width, 32);
    EXPECT_TRUE(close_to(Color(1, 0, 0, 1), centre(small)));
    // Detached here because target_ goes before the engine does.
    engine().set_renderer(nullptr);
}

TEST_F(Render_Test, EveryShapeFacesOutwardAndShowsAtTheCentre) {
    // Back faces are culled: a shape wound the wrong way would show its far side or nothing.
    const Mesh_Shape shapes[] = {Mesh_Shape::Box,   Mesh_Shape::Sphere,  Mesh_Shape::Cylinder, Mesh_Shape::Torus,
                                 Mesh_Shape::Plane, Mesh_Shape::Capsule, Mesh_Shape::Quad};
    add_camera(Vec3(0, 0, -3));
    add_settings(Color(0.2f, 0.2f, 0.2f, 1));
    // The sun shines along +z: faces toward the camera are lit, faces away are not.
    add_light(Vec3(0.0f), Color(1.0f), 0.8f);
    Mesh_Renderer* r = add_mesh("Shape", Mesh_Shape::Box, Vec3(0.0f), Color(1.0f), false);
    for (Mesh_Shape shape : shapes) {
        SCOPED_TRACE(static_cast<int>(shape));
        r->set_shape(shape);
        // A plane faces +y: tip it toward the camera. The torus ring stands up to show its tube.
        r->object().set_euler(shape == Mesh_Shape::Plane ? Vec3(-90, 0, 0) : Vec3(0.0f));
        if (shape == Mesh_Shape::Torus) r->object().set_euler(Vec3(-90, 0, 0));
        // The middle of a torus is its hole, so its probe sits 17 pixels higher, at (80, 77),
        // where the tube crosses the view.
        const Vec2 probe = shape == Mesh_Shape::Torus ? Vec2(shot_width / 2, shot_height / 2 + 17)
                                                      : Vec2(shot_width / 2, shot_height / 2);
        const Color c = at(shot(), probe);
        EXPECT_GT(c.r, 0.8f) << "lit front face expected, got " << c.r;
    }
}

TEST_F(Render_Test, AModelFileIsDrawnWithTheFacesItsFileShowsFromOutside) {
    Temp_Dir dir;
    {
        // A square facing +z, counter-clockwise seen from there as OBJ files are written.
        std::ofstream(dir.path() / "square.obj") << "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nf 1 2 3 4\n";
    }
    // The folder becomes an asset root, so the mesh is found by its bare file name. The stream
    // above was a temporary that closed at the end of its statement, so the file is complete
    // before it is loaded.
    engine().assets().add_root(dir.path());
    Mesh_Renderer* model = add_mesh("Model", Mesh_Shape::Box, Vec3(0.0f), Color(1, 0, 0, 1));
    std::string error;
    // Replaces the box the renderer was created with. Were the box still drawn, the view from
    // behind would show red as well and the last check would fail.
    ASSERT_TRUE(model->set_mesh("square.obj", error)) << error;
    // Seen from +z (the camera turned round) the square shows; from -z its back is culled.
    Camera* camera = add_camera(Vec3(0, 0, 4));
    camera->object().set_euler(Vec3(0, 180, 0));
    EXPECT_TRUE(close_to(Color(1, 0, 0, 1), centre(shot())));
    camera->object().set_position(Vec3(0, 0, -4));
    camera->object().set_euler(Vec3(0.0f));
    // Black is add_camera's default background: from this side nothing of the square is drawn.
    EXPECT_TRUE(close_to(Color(0, 0, 0, 1), centre(shot())));
}

TEST_F(Render_Test, ObjectsToTheRightAndAboveShowOnTheRightAndTop) {
    struct Case {
        Vec3 position;
        bool right;
        bool top;
    };
    const Case cases[] = {
        {Vec3(1.5f, 0.8f, 0.0f), true, true},
        {Vec3(-1.5f, 0.8f, 0.0f), false, true},
        {Vec3(1.5f, -0.8f, 0.0f), true, false},
        {Vec3(-1.5f, -0.8f, 0.0f), false, false},
    };
    Camera* camera = add_camera();
    Mesh_Renderer* box = add_mesh("Box", Mesh_Shape::Box, Vec3(0.0f), Color(1, 0, 0, 1));
    // Half size keeps the box well inside one quadrant, so its average position is clearly on one
    // side of each middle line.
    box->object().set_local_scale(Vec3(0.5f));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position.x) + " " + std::to_string(c.position.y));
        box->object().set_position(c.position);
        const Image image = shot();
        // Where the red pixels are, on average.
        Vec2 sum(0.0f);
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.pixel(x, y).r > 0.5f) {
                    // The row is flipped so that the average is in screen coordinates, with y
                    // growing upward, and can be compared with world_to_screen below.
                    sum += Vec2(static_cast<float>(x), static_cast<float>(image.height - 1 - y));
                    ++count;
                }
        // Stops before the division when no red pixel was found; the average would otherwise be
        // meaningless.
        ASSERT_GT(count, 0);
        const Vec2 mean = sum / static_cast<float>(count);
        EXPECT_EQ(mean.x > shot_width / 2.0f, c.right);
        EXPECT_EQ(mean.y > shot_height / 2.0f, c.top);
        // The camera's own projection agrees with the picture.
        const Vec3 projected = camera->world_to_screen(c.position, target_->size());
        // Three pixels of slack cover two known differences: pixel positions are counted at their
        // corners, half a pixel low, and the visible sides of the box pull the average away from
        // the projected middle of the box.
        EXPECT_NEAR(projected.x, mean.x, 3.0f);
        EXPECT_NEAR(projected.y, mean.y, 3.0f);
    }
}

TEST_F(Render_Test, ChangingASharedMaterialRecoloursEveryRendererUsingItButAnOwnCopyOnlyItsRenderer) {
    ASSERT_TRUE(t_.load("render_two_boxes.xml"));
    Mesh_Renderer* left = t_.find<Mesh_Renderer>("Left");
    Mesh_Renderer* right = t_.find<Mesh_Renderer>("Right");
    const Camera* camera = t_.find<Camera>("Camera");
    const Vec2 size = target_->size();
    // The points are projected once, since neither the camera nor the boxes move during the test.
    const Vec2 left_px(camera->world_to_screen(Vec3(-1, 0, 0), size));
    const Vec2 right_px(camera->world_to_screen(Vec3(1, 0, 0), size));
    // Compares addresses, not colours: both renderers have to refer to one and the same material,
    // or the checks that follow would prove nothing about sharing.
    ASSERT_EQ(&left->shared_material(), &right->shared_material());

    left->shared_material().color = Color(0, 1, 0, 1);
    Image image = shot();
    EXPECT_TRUE(close_to(Color(0, 1, 0, 1), at(image, left_px)));
    EXPECT_TRUE(close_to(Color(0, 1, 0, 1), at(image, right_px)));

    // The renderer's own material is a copy: the other box keeps the shared colour.
    right->material().color = Color(1, 0, 1, 1);
    image = shot();
    EXPECT_TRUE(close_to(Color(0, 1, 0, 1), at(image, left_px)));
    EXPECT_TRUE(close_to(Color(1, 0, 1, 1), at(image, right_px)));

    // Later shared changes no longer reach the renderer with its own copy.
    left->shared_material().color = Color(1, 1, 0, 1);
    image = shot();
    EXPECT_TRUE(close_to(Color(1, 1, 0, 1), at(image, left_px)));
    EXPECT_TRUE(close_to(Color(1, 0, 1, 1), at(image, right_px)));
    left->shared_material().color = Color(1.0f);  // shared materials live for the whole run
}

// Four quadrants: red, green on top; blue, yellow below.
Image quadrant_picture() {
    Image image;
    image.resize(4, 4);
    // Without smoothing the quadrants keep hard edges and pure colours. Repeating is what makes an
    // offset of a whole picture land on the same texels again.
    image.smooth = false;
    image.repeat = true;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Rows count from the top here, so row 0 holds red and green: pixel (3, 0) is green
            // and pixel (0, 3) is blue.
            const bool top = y < 2;
            const bool left = x < 2;
            image.set_pixel(
                x, y,
                top ? (left ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1)) : (left ? Color(0, 0, 1, 1) : Color(1, 1, 0, 1)));
        }
    return image;
}

// Counts pixels whose red, green and blue differences add up to more than 24, so 8 + 8 + 8 still
// counts as equal and one more step does not. Alpha is skipped. Both pictures must have the same
// size, as the loop runs over the first and indexes the second alike.
int differing_pixels(const Image& a, const Image& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        if (std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                std::abs(a.rgba[i + 2] - b.rgba[i + 2]) >
            24)
            ++n;
    return n;
}

TEST_F(Render_Test, APictureShowsUprightAndAWholeTextureOffsetOnARepeatingPictureShowsTheSamePicture) {
    const Image picture = quadrant_picture();
    add_camera(Vec3(0, 0, -1));
    // A quad facing the camera, wider than the view so the picture fills it.
    Mesh_Renderer* quad = add_mesh("Board", Mesh_Shape::Quad, Vec3(0.0f), Color(1.0f));
    quad->object().set_local_scale(Vec3(2.0f, 1.5f, 1.0f));
    // The material holds the picture's address, so the picture has to stay alive for as long as
    // shots are taken.
    quad->material().texture = &picture;
    const Image base = shot();
    EXPECT_TRUE(close_to(Color(1, 0, 0, 1), at(base, Vec2(40, 90)))) << "top left is the picture's top left";
    EXPECT_TRUE(close_to(Color(0, 1, 0, 1), at(base, Vec2(120, 90))));
    EXPECT_TRUE(close_to(Color(0, 0, 1, 1), at(base, Vec2(40, 30))));
    EXPECT_TRUE(close_to(Color(1, 1, 0, 1), at(base, Vec2(120, 30))));

    // One pixel in a hundred: 160 * 120 / 100 = 192.
    const int allowed = shot_width * shot_height / 100;  // quadrant edges may fall a pixel either way
    for (const Vec2 offset : {Vec2(0, -1), Vec2(-1, 0), Vec2(-1, -1), Vec2(0, -3)}) {
        SCOPED_TRACE(std::to_string(offset.x) + " " + std::to_string(offset.y));
        quad->material().texture_offset = offset;
        EXPECT_LE(differing_pixels(base, shot()), allowed);
    }
    // Half a picture is a different picture: the offset is really applied.
    quad->material().texture_offset = Vec2(0.0f, -0.5f);
    const Image half = shot();
    EXPECT_GT(differing_pixels(base, half), shot_width * shot_height / 2);
    EXPECT_TRUE(close_to(Color(0, 0, 1, 1), at(half, Vec2(40, 90))));
}

TEST_F(Render_Test, AChangedPictureIsUploadedAgain) {
    Image picture;
    picture.resize(2, 2, Color(1, 0, 0, 1));
    add_camera(Vec3(0, 0, -1));
    Mesh_Renderer* quad = add_mesh("Board", Mesh_Shape::Quad, Vec3(0.0f), Color(1.0f));
    quad->object().set_local_scale(Vec3(2.0f, 1.5f, 1.0f));
    quad->material().texture = &picture;
    EXPECT_TRUE(close_to(Color(1, 0, 0, 1), centre(shot())));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) picture.set_pixel(x, y, Color(0, 1, 0, 1));
    // The picture's address and size are the same as before, so the raised version is what marks
    // its pixels as new.
    ++picture.version;
    EXPECT_TRUE(close_to(Color(0, 1, 0, 1), centre(shot())));
}

TEST_F(Render_Test, InterfaceQuadsDrawOnTopAtTheirPixelRectanglesWithAlphaBlending) {
    add_camera();
    Mesh_Renderer* box = add_mesh("Box", Mesh_Shape::Box, Vec3(0.0f), Color(1, 0, 0, 1));
    // Three times the size makes the box a red backdrop behind the first two quads and the points
    // just outside them, so blending and edges can be checked against a known colour.
    box->object().set_local_scale(Vec3(3.0f));
    Image picture;
    picture.resize(1, 2);
    picture.set_pixel(0, 0, Color(1, 1, 1, 1));  // top row
    picture.set_pixel(0, 1, Color(0, 0, 0, 1));
    picture.smooth = false;
    Ui_Draw_List overlay;
    Ui_Quad solid;
    solid.min = Vec2(60, 50);
    // The upper corner is not part of the quad: it covers columns 60 to 79 and rows 50 to 69. The
    // checks below read column 79 as green, and column 59 and row 71 as the box.
    solid.max = Vec2(80, 70);
    solid.color = Color(0, 1, 0, 1);
    overlay.add(solid);
    Ui_Quad glass;
    glass.min = Vec2(90, 50);
    glass.max = Vec2(110, 70);
    glass.color = Color(0, 0, 1, 0.5f);
    overlay.add(glass);
    Ui_Quad textured;
    textured.min = Vec2(0, 0);
    textured.max = Vec2(20, 40);
    // Two picture rows over 40 pixels give 20 each: the white top row fills rows 20 to 39 and the
    // black one rows 0 to 19, which the probes at 35 and 5 hit. The quad's colour is left at its
    // default and must not tint the picture.
    textured.image = &picture;
    overlay.add(textured);
    target_->set_overlay(&overlay);
    const Image image = shot();
    // The overlay is a local list the target was given by address, so it is taken away before the
    // list goes.
    target_->set_overlay(nullptr);

    EXPECT_TRUE(close_to(Color(0, 1, 0, 1), at(image, Vec2(61, 51))));
    EXPECT_TRUE(close_to(Color(0, 1, 0, 1), at(image, Vec2(79, 69))));
    EXPECT_TRUE(close_to(Color(1, 0, 0, 1), at(image, Vec2(59, 60)))) << "left of the quad: the box";
    EXPECT_TRUE(close_to(Color(1, 0, 0, 1), at(image, Vec2(70, 71)))) << "above the quad: the box";
    EXPECT_TRUE(close_to(Color(0.5f, 0, 0.5f, 1), at(image, Vec2(100, 60)), 6.0f / 255.0f)) << "half blue over red";
    EXPECT_TRUE(close_to(Color(1, 1, 1, 1), at(image, Vec2(10, 35)))) << "the picture's top row at the top";
    EXPECT_TRUE(close_to(Color(0, 0, 0, 1), at(image, Vec2(10, 5))));
}

TEST_F(Render_Test, TheSunsColourAndIntensityAddToTheAmbientLight) {
    add_camera();
    Render_Settings* settings = add_settings(Color(0.2f, 0.2f, 0.2f, 1));
    // Shining along +z, as the camera looks: the box's near face gets the full light.
    Light* sun = add_light(Vec3(0.0f), Color(1.0f, 0.5f, 0.0f, 1), 0.5f);
    add_mesh("Box", Mesh_Shape::Box, Vec3(0.0f), Color(1.0f), false);
    // On a white material each channel is ambient + intensity * sun colour: red 0.2 + 0.5 * 1.0 =
    // 0.7, green 0.2 + 0.5 * 0.5 = 0.45, blue 0.2 + 0 = 0.2.
    EXPECT_TRUE(close_to(Color(0.7f, 0.45f, 0.2f, 1), centre(shot())));

    settings->ambient = Color(0.0f, 0.3f, 0.0f, 1);
    sun->color = Color(0.2f, 0.2f, 1.0f, 1);
    sun->intensity = 0.8f;
    // Red is 0.8 * 0.2 = 0.16, green 0.3 + 0.16 = 0.46 and blue 0.8 * 1.0 = 0.8. Different numbers
    // in each channel would show up any mix-up of ambient, colour and intensity.
    EXPECT_TRUE(close_to(Color(0.16f, 0.46f, 0.8f, 1), centre(shot())));

    sun->set_enabled(false);
    EXPECT_TRUE(close_to(Color(0.0f, 0.3f, 0.0f, 1), centre(shot()))) << "only the ambient light is left";
}

TEST_F(Render_Test, ABoxCastsAShadowOnTheGroundOnlyWhileItsLightHasShadows) {
    const Shadow_Stage stage = add_shadow_stage();
    Camera* camera = stage.camera;
    Light* sun = stage.sun;
    Mesh_Renderer* ground = stage.ground;
    Mesh_Renderer* box = add_mesh("Box", Mesh_Shape::Box, Vec3(0, 1, 0), Color(1, 0, 0, 1), false);
    box->object().set_local_scale(Vec3(0.6f));
    const Vec2 size = target_->size();
    // The box spans 0.7 to 1.3 in height and 0.3 to either side, so under a 45 degree sun its
    // shadow runs from z 0.4 to 1.6. From 8 m up the box itself hides the ground to about z 0.36,
    // so this point is in shadow yet visible, and z -1.5 is clear of both.
    const Vec2 shadow_px(camera->world_to_screen(Vec3(0, 0, 1), size));
    const Vec2 open_px(camera->world_to_screen(Vec3(0, 0, -1.5f), size));

    Image image = shot();
    const float lit = brightness(at(image, open_px));
    const float shaded = brightness(at(image, shadow_px));
    EXPECT_GT(lit, 0.8f);
    EXPECT_LT(shaded, 0.35f) << "in the shadow only the ambient light is left";

    // A receiver that does not take shadows stays lit.
    ground->receive_shadows = false;
    image = shot();
    EXPECT_NEAR(brightness(at(image, shadow_px)), lit, 0.03f);
    // Each switch is put back before the next is tried, so a lit patch can be due to one switch
    // alone.
    ground->receive_shadows = true;

    // A box that casts none leaves the ground lit too.
    box->cast_shadows = false;
    image = shot();
    EXPECT_NEAR(brightness(at(image, shadow_px)), lit, 0.03f);
    box->cast_shadows = true;

    sun->shadows = false;
    image = shot();
    EXPECT_NEAR(brightness(at(image, shadow_px)), lit, 0.03f);
}

TEST_F(Render_Test, AStaticCastersShadowIsKeptAcrossFramesAndRedrawnOnlyWhenItMoves) {
    Camera* camera = add_shadow_stage().camera;
    Mesh_Renderer* post = add_mesh("Post", Mesh_Shape::Box, Vec3(0, 1, 0), Color(1, 0, 0, 1), false);
    post->object().set_local_scale(Vec3(0.6f));
    Mesh_Renderer* ball = add_mesh("Ball", Mesh_Shape::Box, Vec3(2, 1, 0), Color(0, 0, 1, 1), false);
    ball->object().set_local_scale(Vec3(0.6f));
    const Gl_Renderer* gl = &target_->gl_renderer();
    const Vec2 size = target_->size();
    // Brightness of the picture where a ground point appears, found through the camera's
    // projection. The camera stays put, so points can be compared between shots.
    const auto shade = [&](const Image& image, const Vec3& ground_point) {
        return brightness(at(image, camera->world_to_screen(ground_point, size)));
    };

    // The reference is taken while neither caster is static, before post is marked. The same scene
    // drawn through the kept map must then match it pixel for pixel within one 8-bit step.
    const Image drawn_each_frame = shot();
    post->is_static = true;
    const Image kept = shot();
    int differing = 0;
    for (int y = 0; y < shot_height; ++y)
        for (int x = 0; x < shot_width; ++x)
            if (!close_to(at(drawn_each_frame, Vec2(x, y)), at(kept, Vec2(x, y)), 1.0f / 255.0f)) ++differing;
    EXPECT_EQ(differing, 0) << "the kept shadow is the one drawn every frame";
    EXPECT_LT(shade(kept, Vec3(0, 0, 1)), 0.35f);
    EXPECT_LT(shade(kept, Vec3(2, 0, 1)), 0.35f);
    // The number of kept-map draws so far is the baseline: it must stay the same when the ball
    // moves and grow by exactly one when the post does.
    const int draws = gl->kept_shadow_draws();
    EXPECT_GE(draws, 1);

    // A moving caster's shadow follows it over the kept map, which is not drawn again.
    ball->object().set_position(Vec3(2, 1, -2));
    Image image = shot();
    EXPECT_LT(shade(image, Vec3(2, 0, -1)), 0.35f);
    EXPECT_GT(shade(image, Vec3(2, 0, 1)), 0.8f);
    EXPECT_LT(shade(image, Vec3(0, 0, 1)), 0.35f);
    EXPECT_EQ(gl->kept_shadow_draws(), draws);

    // A static caster that is moved after all is drawn again where it now stands.
    post->object().set_position(Vec3(-2, 1, 0));
    image = shot();
    EXPECT_LT(shade(image, Vec3(-2, 0, 1)), 0.35f);
    EXPECT_GT(shade(image, Vec3(0, 0, 1)), 0.8f);
    EXPECT_EQ(gl->kept_shadow_draws(), draws + 1);
}

TEST_F(Render_Test, TheSkyMaterialFillsWhatNothingCoversAndCanBeSwapped) {
    // The camera is level, so the horizon crosses the middle of the picture. The red background is
    // what must come back once the sky is removed.
    add_camera(Vec3(0.0f), Color(1, 0, 0, 1));
    Render_Settings* settings = add_settings(Color(0.3f));
    std::string error;
    Material* sky = engine().render_assets().material("render_sky", error);
    ASSERT_NE(sky, nullptr) << error;
    settings->set_sky(sky);
    Image image = shot();
    // Horizon white in the middle, bluer toward the top, toward the ground colour below.
    const Color top = at(image, Vec2(80, 119));
    const Color middle = centre(image);
    const Color bottom = at(image, Vec2(80, 0));
    EXPECT_GT(middle.r, 0.9f);
    // The checks compare channels with each other rather than with exact colours, so small changes
    // to the sky's shades do not break them.
    EXPECT_GT(top.b - top.r, 0.3f);
    EXPECT_GT(bottom.g - bottom.b, 0.2f);

    Material other;
    other.color = Color(0, 0, 0, 1);
    other.horizon_color = Color(0, 0, 0, 1);
    other.ground_color = Color(0, 0, 0, 1);
    settings->set_sky(&other);
    EXPECT_TRUE(close_to(Color(0, 0, 0, 1), centre(shot())));
    settings->set_sky(nullptr);
    EXPECT_TRUE(close_to(Color(1, 0, 0, 1), centre(shot()))) << "no sky: the camera's background";
}

TEST_F(Render_Test, ASkyCutAtTheHorizonDrawsTheSameAboveItAndLeavesTheBackgroundBelow) {
    add_camera(Vec3(0.0f), Color(1, 0, 0, 1));
    Render_Settings* settings = add_settings(Color(0.3f));
    std::string error;
    Material* sky = engine().render_assets().material("render_sky", error);
    ASSERT_NE(sky, nullptr) << error;
    settings->set_sky(sky);
    const Image whole = shot();
    // Zero puts the lower edge of the sky at the horizon; a larger value lets it reach further
    // down, as the 120 below shows.
    settings->sky_lowest = 0.0f;
    const Image cut = shot();
    // Above the horizon every pixel is the whole dome's; well below it the background shows.
    int differing = 0;
    // Starts at row 62, two above the middle row, because pixels right at the horizon can fall on
    // either side of the cut.
    for (int y = shot_height / 2 + 2; y < shot_height; ++y)
        for (int x = 0; x < shot_width; ++x)
            if (!close_to(at(whole, Vec2(x, y)), at(cut, Vec2(x, y)), 1.0f / 255.0f)) ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(close_to(Color(1, 0, 0, 1), at(cut, Vec2(80, 0)))) << "below the cut: the camera's background";
    // The uncut sky must not be red at this point, otherwise the check before it would pass
    // without any cut.
    EXPECT_FALSE(close_to(Color(1, 0, 0, 1), at(whole, Vec2(80, 0))));
    // A reach past straight down is the whole sphere again.
    settings->sky_lowest = 120.0f;
    const Image again = shot();
    EXPECT_TRUE(close_to(at(whole, Vec2(80, 0)), at(again, Vec2(80, 0)), 1.0f / 255.0f));
}

TEST_F(Render_Test, ATrailFollowsAMovingObjectAndGoesWhenSwitchedOff) {
    add_camera();
    Object* ball = scene().create_object("Ball");
    Trail* trail = scene().add_component<Trail>(*ball);
    trail->width = 0.4f;
    // Longer than the one second the crossing takes, so the start of the path is still there when
    // the picture is read.
    trail->time = 2.0f;
    trail->color = Color(1, 1, 1, 1);
    scene().finish_creation(*ball);
    target_->attach(engine());
    // Across the view from left to right in one second.
    for (int i = 0; i <= 60; ++i) {
        // Goes from x -2 at i = 0 through 0 at i = 30 to 2 at i = 60. The ball has no mesh, so
        // light at the centre can come from the trail alone.
        ball->set_position(Vec3(-2.0f + 4.0f * static_cast<float>(i) / 60.0f, 0, 0));
        t_.step();
    }
    Image image = target_->read_pixels();
    EXPECT_GT(brightness(centre(image)), 0.3f) << "the path crosses the centre";
    EXPECT_LT(brightness(at(image, Vec2(80, 100))), 0.05f) << "and nothing above it";

    trail->set_enabled(false);
    t_.step();
    EXPECT_LT(brightness(centre(target_->read_pixels())), 0.05f);
    // The ball now rests at x 2. Light at the centre would therefore mean that points from before
    // the switch-off had been kept.
    trail->set_enabled(true);
    t_.step();
    EXPECT_LT(brightness(centre(target_->read_pixels())), 0.05f) << "the old path was forgotten";
    engine().set_renderer(nullptr);
}

TEST_F(Render_Test, AFireworkBurstGlowsAndFadesAway) {
    add_camera();
    Object* o = scene().create_object("Fireworks");
    Particle_System* fireworks = scene().add_component<Particle_System>(*o);
    fireworks->speed = 1.0f;
    // With no spread in speed or lifetime the particles age alike, so the burst is either wholly
    // alive or wholly gone and the counts below are exact.
    fireworks->speed_spread = 0.0f;
    fireworks->lifetime = 1.0f;
    fireworks->lifetime_spread = 0.0f;
    fireworks->size_start = 0.6f;
    fireworks->size_end = 0.6f;
    fireworks->color_start = Color(1, 0.5f, 0, 1);
    fireworks->color_end = Color(1, 0.5f, 0, 1);
    scene().finish_creation(*o);
    target_->attach(engine());
    fireworks->burst(200, Vec3(0.0f));
    // Six frames are 0.1 s. At 1 m/s the particles are about 0.1 m out, and at 0.6 m across they
    // still overlap the centre.
    t_.step(6);
    const Color glow = centre(target_->read_pixels());
    EXPECT_GT(glow.r, 0.5f);
    EXPECT_LT(glow.b, 0.1f);
    EXPECT_EQ(fireworks->alive_count(engine().clock().time()), 200);
    // Now 66 frames, 1.1 s, have passed since the burst, more than the 1 s lifetime, so none may
    // be left to count or to see.
    t_.step(60);
    EXPECT_EQ(fireworks->alive_count(engine().clock().time()), 0);
    EXPECT_LT(brightness(centre(target_->read_pixels())), 0.02f);
    engine().set_renderer(nullptr);
}

// Red pixels' mean position in screen pixels (origin bottom-left); false when there are none.
bool red_centroid(const Image& image, Vec2& out) {
    Vec2 sum(0.0f);
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y).r > 0.5f) {
                // Half a pixel is added to use pixel centres: the bottom-left pixel counts as
                // (0.5, 0.5). The test below compares distances of a few pixels, where that half
                // matters.
                sum += Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(image.height - 1 - y) + 0.5f);
                ++count;
            }
    if (count == 0) return false;
    out = sum / static_cast<float>(count);
    return true;
}

TEST_F(Render_Test, ABodyIsDrawnBetweenItsLastTwoPhysicsStepsNotWhereTheLastStepLeftIt) {
    Camera* camera = add_camera(Vec3(0, 0, -10));
    Mesh_Renderer* ball = add_mesh("Ball", Mesh_Shape::Sphere, Vec3(-3, 0, 0), Color(1, 0, 0, 1));
    Object& o = ball->object();
    Rigid_Body* body = scene().add_component<Rigid_Body>(o);
    body->use_gravity = false;
    scene().add_component<Sphere_Collider>(o);
    // add_mesh already finished the object once; the body and the collider were added afterwards,
    // so it is finished again for them.
    scene().finish_creation(o);
    body->set_velocity(Vec3(60, 0, 0));  // 1.2 m a physics step
    target_->attach(engine());
    t_.step(3);  // 0.05 s: two steps taken, half a step's time left over
    // Two steps of 1.2 m take the ball from x -3 to -1.8 and then -0.6, where position() has it.
    // Half a step further in time, the drawn place lies halfway between the last two, at x -1.2.
    const Vec3 stepped = o.position();
    const Vec3 drawn = body->render_position();
    // About 0.6 m is expected. Were the two places nearly the same, the pixel checks below could
    // not tell them apart.
    ASSERT_GT(glm::length(stepped - drawn), 0.3f) << "the frame must fall between two steps";
    Vec2 centroid(0.0f);
    ASSERT_TRUE(red_centroid(target_->read_pixels(), centroid));
    const Vec2 size = target_->size();
    EXPECT_LT(glm::length(centroid - Vec2(camera->world_to_screen(drawn, size))), 1.5f);
    // Checked from both sides: the ball must be near the drawn place and also away from the
    // stepped one.
    EXPECT_GT(glm::length(centroid - Vec2(camera->world_to_screen(stepped, size))), 2.5f);
    engine().set_renderer(nullptr);
}

// The game binary itself, off screen with no display.
struct Binary_Run {
    int status;
    std::string printed;
};

Binary_Run run_binary(const std::string& environment, const std::string& arguments, const Temp_Dir& dir) {
    const std::filesystem::path out = dir.path() / "out.txt";
    // The environment goes in front of the command as shell assignments, so it applies to this run
    // alone and may itself use shell variables. Error output is redirected after standard output
    // so that both end up in the file. The data folder is the test's temporary one, which keeps
    // the run away from a player's files.
    const std::string command = environment + " \"" + DEUCE_BINARY + "\" " + arguments + " --data-dir \"" +
                                dir.path().string() + "\" > \"" + out.string() + "\" 2>&1";
    // Waits until the command has ended, so the output file is complete when it is read. The
    // result is a wait status, not an exit code, and has to be unpacked first.
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Binary_Run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, printed};
}

TEST(Render_Binary, TakesAScreenshotOfTheMatchSceneAtTheAskedSize) {
    Temp_Dir dir;
    const std::filesystem::path png = dir.path() / "x.png";
    const Binary_Run run = run_binary("", "--screenshot \"" + png.string() + "\" --scene 2 --size 1280x720", dir);
    // Skips just for the message that no context can be made; a failure for another reason goes on
    // to the assertion and fails the test.
    if (run.status != 0 && run.printed.find("no off-screen OpenGL ES 3 context") != std::string::npos)
        GTEST_SKIP() << run.printed;
    ASSERT_EQ(run.status, 0) << run.printed;
    Image image;
    std::string error;
    ASSERT_TRUE(load_image(png, image, error)) << error;
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);
    // A rough floor, as 1280 by 720 pixels of one flat colour would compress to very little; the
    // size alone would not show that something was drawn.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST(Render_Binary, RunsTheWindowedDriverOnSdlsOffscreenVideo) {
    // The window loop end to end (context, frame buffers, events, swaps) where no display exists.
    // SDL's EGL with Mesa leaks a few blocks at SDL_Quit (a bare SDL program that opens a GL ES
    // window does too) from modules unloaded before LeakSanitizer looks, so they cannot be told from
    // ours: this one run goes without the leak check, which every other run of the game keeps.
    Temp_Dir dir;
    // The leak option is added after the options already set, so those are kept. The frame limit
    // ends the window loop, which would otherwise have nobody to close it.
    const Binary_Run run =
        run_binary("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"",
                   "--scene 2 --frames 30", dir);
    if (run.status != 0 && (run.printed.find("cannot open a window") != std::string::npos ||
                            run.printed.find("OpenGL ES 3 context") != std::string::npos))
        GTEST_SKIP() << run.printed;
    EXPECT_EQ(run.status, 0) << run.printed;
}

TEST(Render_Binary, WithoutAnyGraphicsDriverSaysSoInOneLineAndFails) {
    // The GL dispatch library finds no driver at all when pointed at a missing list.
    Temp_Dir dir;
    const std::filesystem::path png = dir.path() / "x.png";
    // Failing is the expected result here, so there is no skip for a machine without a driver,
    // unlike in the two tests above.
    const Binary_Run run = run_binary("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/vendor.json",
                                      "--screenshot \"" + png.string() + "\" --scene 2", dir);
    EXPECT_EQ(run.status, 1) << run.printed;
    EXPECT_NE(run.printed.find("deuce: no off-screen OpenGL ES 3 context"), std::string::npos) << run.printed;
    // Counts each place where the program's prefix appears, resuming the search one character
    // after the last hit. A second message further down the call chain would make it two.
    int error_lines = 0;
    for (std::size_t at = run.printed.find("deuce:"); at != std::string::npos; at = run.printed.find("deuce:", at + 1))
        ++error_lines;
    EXPECT_EQ(error_lines, 1) << run.printed;
    // A failed run must not leave an empty or partial picture behind.
    EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace
}  // namespace deuce
