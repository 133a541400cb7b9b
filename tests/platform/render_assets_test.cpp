// Pictures decoded together ahead of a list's lookups: the lookups must find exactly what decoding
// them one by one would have given, errors included.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/material.h"
#include "platform/render_assets.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

class Render_Assets_Preload : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root_.path() / "materials");
        t_.engine().assets().add_root(root_.path());
    }
    // A w x h picture of one colour, at root/name.
    void picture(const std::string& name, int w, int h, const Color& c) {
        Image image;
        image.resize(w, h, c);
        ASSERT_TRUE(write_png(root_.path() / name, image));
    }
    void material(const std::string& name, const std::string& texture) {
        std::ofstream(root_.path() / "materials" / (name + ".xml")) << "<material texture=\"" << texture << "\"/>\n";
    }
    Render_Assets& assets() { return t_.engine().render_assets(); }

    Temp_Dir root_;
    Test_Engine t_;
};

TEST_F(Render_Assets_Preload, LookupsFindThePicturesDecodedTogether) {
    // More pictures than decoding threads, of different sizes, so a mix-up would show.
    std::vector<std::string> names;
    for (int i = 0; i < 9; ++i) {
        names.push_back("p" + std::to_string(i) + ".png");
        picture(names.back(), 3 + i, 2 + i, Color(0.1f * static_cast<float>(i), 0.5f, 1.0f, 1.0f));
    }
    material("m0", "p0.png");
    material("m1", "p1.png");
    std::vector<std::string_view> pictures(names.begin() + 2, names.end());
    assets().preload({"m0", "m1"}, pictures);

    std::string error;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(names[static_cast<std::size_t>(i)]);
        const Image* image = assets().image(names[static_cast<std::size_t>(i)], error);
        ASSERT_NE(image, nullptr) << error;
        EXPECT_EQ(image->width, 3 + i);
        EXPECT_EQ(image->height, 2 + i);
        Image expected;
        ASSERT_TRUE(load_png(root_.path() / names[static_cast<std::size_t>(i)], expected, error));
        EXPECT_EQ(image->rgba, expected.rgba);
    }
    const Material* m1 = assets().material("m1", error);
    ASSERT_NE(m1, nullptr) << error;
    EXPECT_EQ(m1->texture, assets().image("p1.png", error));
    // A second preload of the same names decodes nothing again: the pictures stay the same objects.
    const Image* before = assets().image("p5.png", error);
    assets().preload({"m0"}, pictures);
    EXPECT_EQ(assets().image("p5.png", error), before);
}

TEST_F(Render_Assets_Preload, BadEntriesReportAsTheyWouldOneByOne) {
    picture("good.png", 4, 4, Color(1, 0, 0, 1));
    picture("also_good.png", 2, 2, Color(0, 1, 0, 1));
    std::ofstream(root_.path() / "not_a_picture.png") << "plain text";
    material("broken_texture", "not_a_picture.png");
    assets().preload({"broken_texture", "no_such_material"}, {"good.png", "missing.png", "also_good.png"});

    std::string error;
    EXPECT_NE(assets().image("good.png", error), nullptr);
    EXPECT_NE(assets().image("also_good.png", error), nullptr);
    EXPECT_EQ(assets().image("missing.png", error), nullptr);
    EXPECT_NE(error.find("no picture at 'missing.png'"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(assets().material("broken_texture", error), nullptr);
    EXPECT_NE(error.find("not_a_picture.png"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(assets().material("no_such_material", error), nullptr);
    EXPECT_NE(error.find("no material named 'no_such_material'"), std::string::npos) << error;
}

}  // namespace
}  // namespace deuce
