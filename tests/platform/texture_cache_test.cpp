// File pictures give up their pixels once on the GPU: what is drawn must not change for it, when a
// picture is hidden for a while, comes back in a new scene, or is decoded again with new pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "platform/camera.h"
#include "platform/image.h"
#include "platform/material.h"
#include "platform/mesh_renderer.h"
#include "platform/object.h"
#include "platform/offscreen.h"
#include "platform/render_assets.h"
#include "platform/scene.h"
#include "platform/ui_draw.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

constexpr int shot_size = 64;
// More frames than the cache keeps an unused texture for.
constexpr int long_pause = 200;

const Color red(1, 0, 0, 1);
const Color green(0, 1, 0, 1);
const Color blue(0, 0, 1, 1);

::testing::AssertionResult close_to(const Color& expected, const Color& actual) {
    // Allows four steps of an 8-bit channel for rounding on the way through the GPU. Alpha is not
    // compared.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(expected[i] - actual[i]) > 4.0f / 255.0f)
            return ::testing::AssertionFailure()
                   << "expected (" << expected.r << ", " << expected.g << ", " << expected.b << "), got (" << actual.r
                   << ", " << actual.g << ", " << actual.b << ")";
    return ::testing::AssertionSuccess();
}

// Draws pictures through a real offscreen target and reads back the centre pixel. The files are
// solid colours, so one pixel is enough to tell which picture, or which version of it, was drawn.
class Picture_Memory : public ::testing::Test {
protected:
    void SetUp() override {
        target_ = std::make_unique<Offscreen_Target>(shot_size, shot_size);
        // A skip in SetUp also keeps the test body from running, so the tests may assume a working
        // target.
        if (!target_->ok()) GTEST_SKIP() << "no OpenGL ES context can be made here: " << target_->error();
        // Matches the screen to the target, so a quad from 0 to 64 covers all of it.
        t_.engine().set_screen_size(target_->size());
        t_.engine().assets().add_root(root_.path());
    }

    void write(const std::string& name, const Color& c) {
        Image image;
        image.resize(4, 4, c);
        ASSERT_TRUE(write_png(root_.path() / name, image));
    }
    Render_Assets& assets() { return t_.engine().render_assets(); }

    // The picture over the whole target as an interface quad (null: nothing but the background).
    Color shown(const Image* picture) {
        Ui_Draw_List overlay;
        if (picture) {
            Ui_Quad quad;
            quad.min = Vec2(0.0f);
            quad.max = Vec2(static_cast<float>(shot_size));
            quad.image = picture;
            overlay.add(quad);
        }
        // The target is given the address of a local list, so it is cleared again after rendering,
        // before the list goes out of scope.
        target_->set_overlay(&overlay);
        const Image shot = target_->render(t_.engine());
        target_->set_overlay(nullptr);
        return shot.pixel(shot_size / 2, shot_size / 2);
    }
    void pause() {
        // Renders 200 frames without the overlay picture, so its texture counts as unused for
        // longer than the cache's limit.
        for (int i = 0; i < long_pause; ++i) shown(nullptr);
    }

    // Members are destroyed in reverse order: the target goes first, then the engine, and the
    // directory with the files last.
    Temp_Dir root_;
    Test_Engine t_;
    std::unique_ptr<Offscreen_Target> target_;
};

TEST_F(Picture_Memory, AFilePictureDrawsFromTheGpuAloneEvenAfterALongPause) {
    write("kept.png", red);
    write("named.png", green);
    std::string error;
    const Image* kept = assets().image("kept.png", error);
    const Image* named = assets().image_named("named.png", error);
    ASSERT_NE(kept, nullptr) << error;
    ASSERT_NE(named, nullptr) << error;
    // A picture asked for by image_named is made ready in a separate step before it is drawn; one
    // from image is drawn directly.
    assets().make_ready(named);
    Image made;  // made in memory: its owner may change it at any time
    made.resize(4, 4, blue);

    struct Case {
        const Image* picture;
        Color colour;
        bool keeps_pixels;
    };
    const Case cases[] = {{kept, red, false}, {named, green, false}, {&made, blue, true}};
    for (const Case& c : cases) {
        // Drawing comes first, because it is the first use on the GPU that lets a file picture
        // drop its pixels. The one made in memory must keep them.
        EXPECT_TRUE(close_to(c.colour, shown(c.picture)));
        EXPECT_EQ(c.picture->rgba.empty(), !c.keeps_pixels);
        EXPECT_EQ(c.picture->width, 4) << "the size stays for layout";
    }
    pause();
    // The file pictures have no pixels left in memory, so the right colour can come only from a
    // texture that outlasted the pause.
    for (const Case& c : cases) EXPECT_TRUE(close_to(c.colour, shown(c.picture))) << "shown again after a pause";
    EXPECT_EQ(kept->pixel(1, 1), Color(0.0f)) << "reading a freed picture is safe";
}

TEST_F(Picture_Memory, AMaterialPictureFirstDrawnFlatStillShowsIn3dAfterItsPixelsWent) {
    write("board.png", red);
    std::string error;
    const Image* board = assets().image("board.png", error);
    ASSERT_NE(board, nullptr) << error;
    EXPECT_TRUE(close_to(red, shown(board)));
    // Sets up the case under test: from here on, the material has no pixels to build a texture
    // from.
    ASSERT_TRUE(board->rgba.empty());

    Object* eye = t_.scene().create_object("Camera");
    eye->set_position(Vec3(0, 0, -1));
    // Blue behind a red board, so a board that is missing or not in view cannot pass.
    t_.scene().add_component<Camera>(*eye)->background = blue;
    t_.scene().finish_creation(*eye);
    Object* o = t_.scene().create_object("Board");
    o->set_local_scale(Vec3(2.0f, 2.0f, 1.0f));
    Mesh_Renderer* quad = t_.scene().add_component<Mesh_Renderer>(*o);
    quad->set_shape(Mesh_Shape::Quad);
    // Without lighting, the texture's colour reaches the screen unchanged and can be compared with
    // red.
    quad->material().unlit = true;
    quad->material().texture = board;
    t_.scene().finish_creation(*o);
    // No overlay is drawn, so the red must come from the board in the 3D scene.
    EXPECT_TRUE(close_to(red, shown(nullptr))) << "mipmaps can no longer be made; it is drawn without";
}

TEST_F(Picture_Memory, KeptPicturesOutlastTheSceneAndANamedOneShowsItsNewPixels) {
    write("kept.png", red);
    write("named.png", green);
    write("wall.png", blue);
    write("named_then_kept.png", red);
    write("floor.png", green);
    std::filesystem::create_directories(root_.path() / "materials");
    std::ofstream(root_.path() / "materials" / "wall.xml") << "<material texture=\"wall.png\"/>\n";
    std::ofstream(root_.path() / "materials" / "floor.xml") << "<material texture=\"floor.png\"/>\n";
    std::string error;
    const Image* kept = assets().image("kept.png", error);
    const Image* named = assets().image_named("named.png", error);
    // Starts as a named picture and is asked for outright further down, after its pixels have
    // gone.
    const Image* later = assets().image_named("named_then_kept.png", error);
    Material* wall = assets().material("wall", error);
    Material* floor = assets().material_named("floor", error);
    ASSERT_NE(wall, nullptr) << error;
    ASSERT_NE(floor, nullptr) << error;
    assets().make_ready(named);
    assets().make_ready(later);
    assets().make_ready(floor);
    EXPECT_TRUE(close_to(red, shown(kept)));
    EXPECT_TRUE(close_to(green, shown(named)));
    EXPECT_TRUE(close_to(blue, shown(wall->texture)));
    EXPECT_TRUE(close_to(red, shown(later)));
    // Makes sure the request below really meets a picture that has already given up its pixels.
    ASSERT_TRUE(later->rgba.empty());
    EXPECT_TRUE(close_to(green, shown(floor->texture)));
    // The same object must come back. The request also makes it a kept picture, which is why it
    // still draws red in the next scene; floor goes through the same change as a material.
    EXPECT_EQ(assets().image("named_then_kept.png", error), later) << "asked for outright once shown";
    EXPECT_EQ(assets().material("floor", error), floor);

    // The next scene shows the kept pictures only after a while, and the named one has changed on
    // disk meanwhile.
    write("named.png", blue);
    t_.load_empty(1);
    // The pointer stays usable across the scene change; it is the content that is dropped.
    EXPECT_TRUE(named->empty()) << "went with the old scene";
    shown(nullptr);
    // Decodes the file again and so picks up blue, under the same Image address that once stood
    // for green.
    assets().make_ready(named);
    pause();
    EXPECT_TRUE(close_to(red, shown(kept)));
    EXPECT_TRUE(close_to(blue, shown(wall->texture)));
    EXPECT_TRUE(close_to(red, shown(later)));
    EXPECT_TRUE(close_to(green, shown(floor->texture)));
    // Green here would mean that the texture was matched by the picture's address alone.
    EXPECT_TRUE(close_to(blue, shown(named))) << "the new pixels, not the old texture";
    // After being drawn again, the freshly decoded picture has given up its pixels too, like those
    // that were never decoded a second time.
    for (const Image* picture : {kept, wall->texture, later, floor->texture, named}) EXPECT_TRUE(picture->rgba.empty());
}

}  // namespace
}  // namespace deuce
