// The 3D view drawn smaller on software rasterisers and stretched over the target: the size it is
// drawn at, that it still covers the whole target with everything in place, and that the
// interface stays at the target's full size and sharp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/image.h"
#include "platform/material.h"
#include "platform/mesh_renderer.h"
#include "platform/object.h"
#include "platform/render/egl_context.h"
#include "platform/render/frame_buffer.h"
#include "platform/render/gl.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui_draw.h"
#include "support/engine_fixture.h"

namespace deuce {
namespace {

constexpr int target_width = 160;
constexpr int target_height = 120;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Pixels of a single-sampled frame buffer, rows from the bottom like GL's.
class Pixels {
public:
    explicit Pixels(GLuint framebuffer) : data_(static_cast<std::size_t>(target_width) * target_height * 4) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, target_width, target_height, GL_RGBA, GL_UNSIGNED_BYTE, data_.data());
    }
    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * target_width + static_cast<std::size_t>(x)) * 4;
        return Rgb{data_[i], data_[i + 1], data_[i + 2]};
    }

private:
    std::vector<std::uint8_t> data_;
};

bool near(const Rgb& a, const Rgb& b, int tolerance = 4) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string text(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Left, bottom, right and top pixel of what is mostly red; -1s when nothing is.
struct Box {
    int left = -1, bottom = -1, right = -1, top = -1;
};
Box red_box(const Pixels& p) {
    Box b;
    for (int y = 0; y < target_height; ++y)
        for (int x = 0; x < target_width; ++x) {
            const Rgb c = p.at(x, y);
            if (c.r < 128 || c.b > 127) continue;
            if (b.left < 0 || x < b.left) b.left = x;
            if (b.bottom < 0) b.bottom = y;
            if (x > b.right) b.right = x;
            b.top = y;
        }
    return b;
}

// A renderer of our own on a context of our own, drawing into a frame buffer of the test's choice.
class Render_Scale_Test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!context_.create(error)) GTEST_SKIP() << "no OpenGL ES context can be made here: " << error;
        ASSERT_TRUE(renderer_.create(Gl_Renderer_Options{}, error)) << error;
        software_ = software_rasteriser();
        engine().set_screen_size(Vec2(target_width, target_height));
        Object* o = scene().create_object("Camera");
        o->set_position(Vec3(0.0f, 0.0f, -5.0f));
        scene().add_component<Camera>(*o)->background = Color(0, 0, 1, 1);
        scene().finish_creation(*o);
        // Up and to the right of the centre, so a view stretched from the wrong corner or only
        // partly over the target moves it.
        Object* box = scene().create_object("Box");
        box->set_position(Vec3(1.2f, 0.8f, 0.0f));
        Mesh_Renderer* r = scene().add_component<Mesh_Renderer>(*box);
        r->set_shape(Mesh_Shape::Box);
        r->material().color = Color(1, 0, 0, 1);
        r->material().unlit = true;
        scene().finish_creation(*box);
    }

    Engine& engine() { return t_.engine(); }
    Scene& scene() { return t_.scene(); }

    // Draws one frame into a target with that many samples; the scale is the renderer's own
    // unless one is given.
    void draw(int samples, float scale = -1.0f) {
        ASSERT_TRUE(target_.create(target_width, target_height, samples) ||
                    (samples > 0 && target_.create(target_width, target_height, 0)));
        renderer_.set_target(target_.id(), target_width, target_height, target_.samples());
        if (scale > 0.0f) renderer_.set_software_scale(scale);
        renderer_.render(scene());
    }

    Test_Engine t_;
    Egl_Context context_;
    Frame_Buffer target_;  // declared after the context: goes while it still exists
    Gl_Renderer renderer_;
    bool software_ = false;
};

TEST_F(Render_Scale_Test, OnlySingleSampledTargetsOfSoftwareRasterisersDrawTheViewSmaller) {
    struct Case {
        const char* name;
        float scale;
        int samples;
        int width, height;  // on a software rasteriser
    };
    const Case cases[] = {
        {"three quarters", 0.75f, 0, 120, 90},
        {"half", 0.5f, 0, 80, 60},
        {"full size", 1.0f, 0, 160, 120},
        {"below half is held at half", 0.2f, 0, 80, 60},
        {"above full size is held at full size", 1.5f, 0, 160, 120},
        {"a multisampled target keeps its size", 0.75f, 4, 160, 120},
    };
    // The first view is drawn at full size: the stretch's first use would keep a player waiting.
    draw(0, 0.75f);
    EXPECT_EQ(renderer_.view_width(), target_width);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw(c.samples, c.scale);
        const bool smaller = software_ && target_.samples() == 0;
        EXPECT_EQ(renderer_.view_width(), smaller ? c.width : target_width);
        EXPECT_EQ(renderer_.view_height(), smaller ? c.height : target_height);
    }
}

TEST_F(Render_Scale_Test, TheScaleComesFromTheSettingsWhenTheRasteriserHasFewThreads) {
    struct Case {
        const char* name;
        const char* threads_below;  // render.software_scale_threads
        int width;                  // on a software rasteriser
    };
    // Every machine has at least one drawing thread and none has 1024.
    const Case cases[] = {
        {"few threads: drawn smaller", "1024", 80},
        {"threads enough: full size", "1", target_width},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gl_Renderer fresh;
        std::string error;
        ASSERT_TRUE(fresh.create(Gl_Renderer_Options{}, error)) << error;
        ASSERT_TRUE(engine().settings().set("render.software_scale", "0.5"));
        ASSERT_TRUE(engine().settings().set("render.software_scale_threads", c.threads_below));
        ASSERT_TRUE(target_.create(target_width, target_height, 0));
        fresh.set_target(target_.id(), target_width, target_height, 0);
        fresh.render(scene());
        EXPECT_EQ(fresh.view_width(), target_width) << "the first view";
        fresh.render(scene());
        EXPECT_EQ(fresh.view_width(), software_ ? c.width : target_width);
    }
    // A bad value is refused and the one before stays.
    EXPECT_FALSE(engine().settings().set("render.software_scale", "0.1"));
    EXPECT_DOUBLE_EQ(engine().settings().real("render.software_scale", 1.0), 0.5);
}

TEST_F(Render_Scale_Test, AScaledViewCoversTheWholeTargetWithEverythingInPlace) {
    draw(0, 1.0f);
    const Box full = red_box(Pixels(target_.id()));
    ASSERT_GE(full.left, 0) << "the box is drawn";
    draw(0, 0.75f);
    const Pixels scaled(target_.id());
    // Every edge pixel shows the background: nothing of the target is left undrawn.
    for (int x = 0; x < target_width; ++x)
        for (int y : {0, target_height - 1}) {
            ASSERT_TRUE(near(scaled.at(x, y), Rgb{0, 0, 255})) << x << ", " << y << ": " << text(scaled.at(x, y));
        }
    for (int y = 0; y < target_height; ++y)
        for (int x : {0, target_width - 1}) {
            ASSERT_TRUE(near(scaled.at(x, y), Rgb{0, 0, 255})) << x << ", " << y << ": " << text(scaled.at(x, y));
        }
    const Box box = red_box(scaled);
    EXPECT_NEAR(box.left, full.left, 1);
    EXPECT_NEAR(box.right, full.right, 1);
    EXPECT_NEAR(box.bottom, full.bottom, 1);
    EXPECT_NEAR(box.top, full.top, 1);
}

TEST_F(Render_Scale_Test, TheInterfaceIsDrawnAtTheTargetsFullSizeWithHardEdges) {
    Ui_Draw_List overlay;
    Ui_Quad block;  // over the box and the background
    block.min = Vec2(61, 41);
    block.max = Vec2(101, 83);
    block.color = Color(0, 1, 0, 1);
    overlay.add(block);
    Ui_Quad line;  // one pixel wide
    line.min = Vec2(27, 10);
    line.max = Vec2(28, 110);
    line.color = Color(1, 1, 1, 1);
    overlay.add(line);
    renderer_.set_overlay(&overlay);
    draw(0, 0.75f);
    renderer_.set_overlay(nullptr);
    const Pixels p(target_.id());
    const Rgb green{0, 255, 0};
    const Rgb white{255, 255, 255};
    for (int y : {41, 60, 82}) {
        EXPECT_TRUE(near(p.at(61, y), green)) << "left column, row " << y << ": " << text(p.at(61, y));
        EXPECT_TRUE(near(p.at(100, y), green)) << "right column, row " << y << ": " << text(p.at(100, y));
        EXPECT_EQ(p.at(60, y).g, 0) << "left of the block, row " << y;
        EXPECT_EQ(p.at(101, y).g, 0) << "right of the block, row " << y;
        EXPECT_TRUE(near(p.at(27, y), white)) << "the line, row " << y << ": " << text(p.at(27, y));
        EXPECT_TRUE(near(p.at(26, y), Rgb{0, 0, 255})) << "left of the line: " << text(p.at(26, y));
        EXPECT_TRUE(near(p.at(28, y), Rgb{0, 0, 255})) << "right of the line: " << text(p.at(28, y));
    }
    for (int x : {61, 80, 100}) {
        EXPECT_EQ(p.at(x, 40).g, 0) << "below the block, column " << x;
        EXPECT_EQ(p.at(x, 83).g, 0) << "above the block, column " << x;
    }
}

TEST_F(Render_Scale_Test, AFrameEqualToTheLastIsNotDrawnAndAChangedInterfaceKeepsTheView) {
    renderer_.set_skip_unchanged(true);
    Ui_Draw_List overlay;
    Ui_Quad block;
    block.min = Vec2(10, 10);
    block.max = Vec2(30, 30);
    block.color = Color(0, 1, 0, 1);
    overlay.add(block);
    renderer_.set_overlay(&overlay);
    Object& box = *scene().find("Box");
    struct Step {
        const char* what;
        std::function<void()> change;
        bool presented;
        bool view_drawn;  // where the view has a frame buffer of its own (a scaled software view)
    };
    const Step steps[] = {
        {"the first frame", [&] { renderer_.invalidate(); }, true, true},
        {"nothing changed", [] {}, false, false},
        {"still nothing", [] {}, false, false},
        {"the interface moved", [&] { overlay.clear(), block.min.x = 12, overlay.add(block); }, true, false},
        {"the box moved", [&] { box.set_position(Vec3(1.0f, 0.8f, 0.0f)); }, true, true},
        {"its colour changed", [&] { box.get<Mesh_Renderer>()->material().color = Color(0.9f, 0, 0, 1); }, true, true},
        {"the pixels were lost", [&] { renderer_.invalidate(); }, true, false},
        {"and then nothing", [] {}, false, false},
    };
    // One target throughout: a new one would have lost the pixels.
    ASSERT_TRUE(target_.create(target_width, target_height, 0));
    renderer_.set_target(target_.id(), target_width, target_height, 0);
    renderer_.set_software_scale(0.75f);
    // The first frame (at full size) and the next, which warms the driver up, never count as kept.
    renderer_.render(scene());
    renderer_.render(scene());
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.change();
        renderer_.render(scene());
        EXPECT_EQ(renderer_.presented(), st.presented);
        const bool kept_view = software_;  // a full-size view is drawn again under any change
        EXPECT_EQ(renderer_.view_drawn(), st.view_drawn || (st.presented && !kept_view));
    }
    // What a kept view shows is the same as a whole frame.
    const Pixels kept(target_.id());
    renderer_.set_skip_unchanged(false);
    renderer_.render(scene());
    const Pixels whole(target_.id());
    for (int y = 0; y < target_height; y += 7)
        for (int x = 0; x < target_width; x += 7) ASSERT_TRUE(near(kept.at(x, y), whole.at(x, y), 0)) << x << ", " << y;
    renderer_.set_overlay(nullptr);
}

// The frames after a scene's first draw every kind of surface it has, hidden ones too, so the
// driver builds their programs early: that leaves no pixel changed, and ends within a few frames.
TEST_F(Render_Scale_Test, TheWarmUpOfHiddenSurfacesChangesNoPixelAndEndsWithinAFewFrames) {
    Image picture;
    picture.resize(4, 4, Color(0, 1, 0, 1));
    struct Hidden {
        bool textured, transparent, double_sided, unlit;
    };
    const Hidden hidden[] = {{true, false, false, false}, {true, true, false, false},  {false, true, true, false},
                             {true, false, true, true},   {false, false, false, true}, {true, true, true, true}};
    for (const Hidden& h : hidden) {
        Object* o = scene().create_object("Hidden");
        o->set_position(Vec3(-1.0f, -0.5f, 0.0f));  // in view, were it shown
        Mesh_Renderer* r = scene().add_component<Mesh_Renderer>(*o);
        r->set_shape(Mesh_Shape::Sphere);
        r->material().texture = h.textured ? &picture : nullptr;
        r->material().transparent = h.transparent;
        r->material().double_sided = h.double_sided;
        r->material().unlit = h.unlit;
        scene().finish_creation(*o);
        o->set_active(false);
    }
    ASSERT_TRUE(target_.create(target_width, target_height, 0));
    renderer_.set_target(target_.id(), target_width, target_height, 0);
    renderer_.set_software_scale(0.75f);
    renderer_.set_skip_unchanged(true);
    renderer_.render(scene());  // the first frame, at full size
    std::vector<Pixels> warming;
    for (int frame = 0; frame < 12; ++frame) {
        renderer_.render(scene());
        if (!renderer_.presented()) break;
        warming.emplace_back(target_.id());
    }
    ASSERT_FALSE(warming.empty());
    EXPECT_LT(warming.size(), 12u) << "the warm-up ends and still frames are not drawn again";
    // A frame drawn whole now, with the warm-up done, is what each warming frame showed.
    renderer_.set_skip_unchanged(false);
    renderer_.render(scene());
    const Pixels settled(target_.id());
    for (std::size_t i = 0; i < warming.size(); ++i)
        for (int y = 0; y < target_height; y += 3)
            for (int x = 0; x < target_width; x += 3)
                ASSERT_TRUE(near(warming[i].at(x, y), settled.at(x, y), 0))
                    << "frame " << i + 2 << " at " << x << ", " << y << ": " << text(warming[i].at(x, y));
}

}  // namespace
}  // namespace deuce
