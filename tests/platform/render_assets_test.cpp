// Pictures only named (the entries of a list of choices): no pixels until one is shown, the same
// object once it is, and freed with the scene.
#include "platform/render_assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/material.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// Asks the render asset store for pictures and materials in two ways, with an engine whose asset
// root is a temporary folder that the tests fill themselves. The named calls hand out an object
// without pixels, while image and material decode at once. make_ready fills a named object in
// place and release_named empties it again, so the tests keep reading through the pointers they
// got first. Files must be written before they are named, since a missing one fails right there.
class Render_Assets_Named : public ::testing::Test {
protected:
    void SetUp() override {
        // An ofstream does not make folders, so material() could write nothing without this one.
        std::filesystem::create_directories(root_.path() / "materials");
        t_.engine().assets().add_root(root_.path());
    }
    // A w x h picture of one colour, at root/name.
    void picture(const std::string& name, int w, int h, const Color& c) {
        Image image;
        image.resize(w, h, c);
        // ASSERT_TRUE returns from the function it stands in, so this helper has to be void; a
        // failed write marks the test as failed but does not end its body.
        ASSERT_TRUE(write_png(root_.path() / name, image));
    }
    // The texture path counts from the root, not from the material's folder: material("sky",
    // "sky.png") writes materials/sky.xml, which points at sky.png one level up.
    void material(const std::string& name, const std::string& texture) {
        std::ofstream(root_.path() / "materials" / (name + ".xml")) << "<material texture=\"" << texture << "\"/>\n";
    }
    Render_Assets& assets() { return t_.engine().render_assets(); }

    // Declared before the engine, so destroyed after it: the folder is still there while the
    // engine shuts down.
    Temp_Dir root_;
    Test_Engine t_;
};

TEST_F(Render_Assets_Named, OnlyThePictureMadeReadyIsDecodedIntoTheObjectHandedOut) {
    picture("a.png", 6, 3, Color(1, 0, 0, 1));
    picture("b.png", 5, 4, Color(0, 1, 0, 1));
    std::string error;
    const Image* a = assets().image_named("a.png", error);
    const Image* b = assets().image_named("b.png", error);
    ASSERT_TRUE(a && b) << error;
    EXPECT_TRUE(a->empty());
    EXPECT_TRUE(a->rgba.empty());
    EXPECT_EQ(assets().image_named("a.png", error), a) << "named twice, one object";
    const std::uint32_t version = a->version;

    assets().make_ready(a);
    EXPECT_EQ(a->width, 6);
    EXPECT_EQ(a->height, 3);
    // Compared with a second decode of the same file, so rounding of colours in the PNG cannot
    // matter.
    Image expected;
    ASSERT_TRUE(load_image(root_.path() / "a.png", expected, error));
    EXPECT_EQ(a->rgba, expected.rgba);
    EXPECT_NE(a->version, version) << "the renderer uploads on a version change";
    EXPECT_TRUE(b->rgba.empty()) << "a choice not shown is never decoded";
    // Asked for outright later, it is the same object.
    EXPECT_EQ(assets().image("a.png", error), a);
    // Pictures not from the named lists (made in memory) are left alone.
    Image generated;
    generated.resize(2, 2, Color(0, 0, 1, 1));
    assets().make_ready(&generated);
    assets().make_ready(static_cast<const Image*>(nullptr));
    EXPECT_EQ(generated.width, 2);
}

TEST_F(Render_Assets_Named, TheScenesPicturesGoWithItAndComeBackWhenShownAgain) {
    picture("named.png", 4, 4, Color(1, 0, 0, 1));
    picture("asked.png", 3, 3, Color(0, 1, 0, 1));
    picture("first_named_then_asked.png", 2, 2, Color(0, 0, 1, 1));
    material("sky", "sky.png");
    picture("sky.png", 8, 4, Color(0.5f, 0.5f, 1, 1));
    std::string error;
    // Three histories: only named, only asked for outright, and named first but asked for before
    // the release. Just the first loses its pixels.
    const Image* named = assets().image_named("named.png", error);
    const Image* asked = assets().image("asked.png", error);
    const Image* both = assets().image_named("first_named_then_asked.png", error);
    const Material* sky = assets().material_named("sky", error);
    ASSERT_TRUE(named && asked && both && sky) << error;
    ASSERT_TRUE(sky->texture);
    EXPECT_TRUE(sky->texture->rgba.empty()) << "a named material's picture waits too";
    assets().make_ready(named);
    // Making a material ready reaches through to its texture, which the next line reads.
    assets().make_ready(sky);
    EXPECT_FALSE(sky->texture->rgba.empty());
    EXPECT_EQ(assets().image("first_named_then_asked.png", error), both);

    assets().release_named();
    EXPECT_TRUE(named->rgba.empty());
    EXPECT_TRUE(named->empty()) << "drawn as plain colour, never as stale pixels";
    EXPECT_TRUE(sky->texture->rgba.empty());
    EXPECT_EQ(asked->width, 3) << "asked for outright: kept for the run";
    EXPECT_EQ(both->width, 2);

    // Taken after the release, so the last check proves that refilling counts as a change of its
    // own, though size and pixels are as before.
    const std::uint32_t released = named->version;
    assets().make_ready(named);
    EXPECT_EQ(named->width, 4);
    EXPECT_NE(named->version, released);
}

TEST_F(Render_Assets_Named, AMaterialAskedForOutrightKeepsItsPicture) {
    material("sky", "sky.png");
    picture("sky.png", 8, 4, Color(0.5f, 0.5f, 1, 1));
    std::string error;
    Material* named = assets().material_named("sky", error);
    ASSERT_TRUE(named) << error;
    // Asking outright turns the named material into a kept one: same object, and its picture is
    // decoded without make_ready.
    EXPECT_EQ(assets().material("sky", error), named);
    ASSERT_TRUE(named->texture);
    EXPECT_EQ(named->texture->width, 8) << "decoded when asked for outright";
    assets().release_named();
    EXPECT_EQ(named->texture->width, 8) << "and kept";
}

TEST_F(Render_Assets_Named, AMissingPictureFailsAtOnceAndABadOneLogsOnceWhenShown) {
    std::ofstream(root_.path() / "not_a_picture.png") << "plain text";
    material("bad_sky", "not_a_picture.png");
    material("lost_sky", "missing.png");
    std::string error;
    // Missing files still fail the load that names them, with the reason.
    EXPECT_EQ(assets().image_named("missing.png", error), nullptr);
    EXPECT_NE(error.find("no picture at 'missing.png'"), std::string::npos) << error;
    // Both messages contain "missing.png", so text left from the first failure would let the
    // second check pass by itself.
    error.clear();
    EXPECT_EQ(assets().material_named("lost_sky", error), nullptr);
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;

    // A file that does not decode is found when it is shown: one line, then plain colour.
    error.clear();
    const Image* bad = assets().image_named("not_a_picture.png", error);
    const Material* bad_sky = assets().material_named("bad_sky", error);
    ASSERT_TRUE(bad && bad_sky) << error;
    Log_Capture log("assets");
    assets().make_ready(bad);
    assets().make_ready(bad);
    // The material's texture is the same bad file, so this third attempt must stay silent too: the
    // failure is remembered by picture, not by who asks.
    assets().make_ready(bad_sky);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("not_a_picture.png"), std::string::npos) << log.errors()[0];
    EXPECT_TRUE(bad->empty());
    // Asked for outright, it fails as an eager load would.
    EXPECT_EQ(assets().image("not_a_picture.png", error), nullptr);
    EXPECT_NE(error.find("not_a_picture.png"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(assets().material("bad_sky", error), nullptr);
    EXPECT_NE(error.find("not_a_picture.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace deuce
