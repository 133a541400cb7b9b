// Interface widgets against the engine's real frame loop: layout on several screen shapes, taps
// through the injected pointer path, text layout and the quads handed to the renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/offscreen.h"
#include "platform/scene.h"
#include "platform/ui/text_layout.h"
#include "platform/ui_draw.h"
#include "platform/ui_system.h"
#include "platform/widgets.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// The on_click targets of the tap scene: each writes its name to the journal.
class Tap_Counter : public Behaviour {
public:
    static void describe(Describer<Tap_Counter>& d) {
        d.op("Back", &Tap_Counter::Back);
        d.op("Front", &Tap_Counter::Front);
        d.op("Behind", &Tap_Counter::Behind);
        d.op("Disabled_Front", &Tap_Counter::Disabled_Front);
        d.op("Covered", &Tap_Counter::Covered);
        d.op("Group_Button", &Tap_Counter::Group_Button);
        d.op("Faded_Button", &Tap_Counter::Faded_Button);
        d.op("Low_Under", &Tap_Counter::Low_Under);
        d.op("High_Over", &Tap_Counter::High_Over);
        d.op("Small", &Tap_Counter::Small);
        d.op("Small_Behind", &Tap_Counter::Small_Behind);
    }
    void Back() { note(*this, "Back"); }
    void Front() { note(*this, "Front"); }
    void Behind() { note(*this, "Behind"); }
    void Disabled_Front() { note(*this, "Disabled_Front"); }
    void Covered() { note(*this, "Covered"); }
    void Group_Button() { note(*this, "Group_Button"); }
    void Faded_Button() { note(*this, "Faded_Button"); }
    void Low_Under() { note(*this, "Low_Under"); }
    void High_Over() { note(*this, "High_Over"); }
    void Small() { note(*this, "Small"); }
    void Small_Behind() { note(*this, "Small_Behind"); }
};

// What the game's pointer queries report, counted over the frames.
class Pointer_Probe : public Behaviour {
public:
    static void describe(Describer<Pointer_Probe>&) {}
    int downs = 0;
    int held_frames = 0;
    int ups = 0;

protected:
    // Polled once a frame: a press held over three frames adds one to downs and three to
    // held_frames. The counters live in the component, so loading the scene again starts them at
    // zero.
    void update() override {
        const Input& in = engine().input();
        if (in.pointer_went_down()) ++downs;
        if (in.pointer_held()) ++held_frames;
        if (in.pointer_came_up()) ++ups;
    }
};

class Ui_Test : public ::testing::Test {
protected:
    // Registration has to precede the first load, because scene files refer to these classes by
    // element name.
    Ui_Test() {
        te.registry().add<Tap_Counter>("Tap_Counter");
        te.registry().add<Pointer_Probe>("Pointer_Probe");
    }

    void set_screen(float w, float h) { te.engine().set_screen_size(Vec2(w, h)); }
    Input& input() { return te.engine().input(); }
    // An injected event is handled by the next frame, so each helper steps the engine itself and
    // callers see the result at once.
    void press(const Vec2& p) {
        input().inject_pointer(Pointer_Event_Kind::Down, p);
        te.step();
    }
    void move(const Vec2& p) {
        input().inject_pointer(Pointer_Event_Kind::Move, p);
        te.step();
    }
    void release(const Vec2& p) {
        input().inject_pointer(Pointer_Event_Kind::Up, p);
        te.step();
        te.step();  // the capture ends the frame after the release
    }
    void tap(const Vec2& p) {
        press(p);
        release(p);
    }
    // Each call rebuilds the one shared list and returns a reference to it. A caller that keeps
    // the reference must finish with it before anything draws again; quads_of and quads_with
    // return copies and have no such limit.
    const std::vector<Ui_Quad>& draw() {
        te.engine().ui().build_draw_list(te.scene(), te.engine().screen_size(), list);
        return list.quads();
    }
    // Quads of one colour (the fixtures give each graphic its own).
    std::vector<Ui_Quad> quads_of(const Color& c) {
        // Alpha is left out of the comparison, so a graphic is still found by its colour after a
        // group or a tint has faded it. Tests that care about alpha check it separately.
        std::vector<Ui_Quad> out;
        for (const Ui_Quad& q : draw())
            if (glm::all(glm::lessThan(glm::abs(Vec3(q.color) - Vec3(c)), Vec3(1e-3f)))) out.push_back(q);
        return out;
    }
    // Quads drawn with one picture.
    std::vector<Ui_Quad> quads_with(const Image* image) {
        // Matches the picture's address, not its content, so callers must pass the very object the
        // widget points at.
        std::vector<Ui_Quad> out;
        for (const Ui_Quad& q : draw())
            if (q.image == image) out.push_back(q);
        return out;
    }
    // Looked up on each call because a newly loaded scene has a new probe. The scene must have one
    // on Main, as the result is dereferenced unchecked.
    Pointer_Probe& probe() { return *te.find<Pointer_Probe>("Main"); }

    Test_Engine te;
    Ui_Draw_List list;
};

// Rectangles are in screen pixels with y running upwards, so a widget at the top has a min.y near
// the screen height.
void expect_rect(const Ui_Rect& r, const Vec2& min, const Vec2& max, const char* what) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f) << what;
    EXPECT_NEAR(r.min.y, min.y, 0.01f) << what;
    EXPECT_NEAR(r.max.x, max.x, 0.01f) << what;
    EXPECT_NEAR(r.max.y, max.y, 0.01f) << what;
}

// --- layout ---

TEST_F(Ui_Test, AnchoredWidgetsHoldTheirCornersOnEveryScreenShape) {
    struct Screen {
        float w, h;
        float scale;  // pixels per canvas unit from 1280x720 with match 0.5
    };
    const Screen screens[] = {
        {1280, 720, 1.0f},
        {720, 1280, 1.0f},  // the width and height ratios cancel out
        {1024, 768, std::exp2((std::log2(1024.0f / 1280.0f) + std::log2(768.0f / 720.0f)) * 0.5f)},
        {2560, 1440, 2.0f},
    };
    ASSERT_TRUE(te.load("ui_corners.xml"));
    for (const Screen& s : screens) {
        SCOPED_TRACE(std::to_string(static_cast<int>(s.w)) + "x" + std::to_string(static_cast<int>(s.h)));
        set_screen(s.w, s.h);
        te.step();
        const float f = s.scale;
        const float W = s.w;
        const float H = s.h;
        expect_rect(te.find<Widget>("Canvas/Top_Left")->screen_rect(), {20 * f, H - 120 * f}, {220 * f, H - 20 * f},
                    "top left");
        expect_rect(te.find<Widget>("Canvas/Top_Right")->screen_rect(), {W - 220 * f, H - 120 * f},
                    {W - 20 * f, H - 20 * f}, "top right");
        expect_rect(te.find<Widget>("Canvas/Bottom_Left")->screen_rect(), {20 * f, 20 * f}, {220 * f, 120 * f},
                    "bottom left");
        expect_rect(te.find<Widget>("Canvas/Bottom_Right")->screen_rect(), {W - 220 * f, 20 * f}, {W - 20 * f, 120 * f},
                    "bottom right");
        expect_rect(te.find<Widget>("Canvas/Bottom_Bar")->screen_rect(), {20 * f, 0}, {W - 20 * f, 80 * f},
                    "bottom bar");
        // Scale 2 about the centre, and the badge inside keeps to the scaled corner.
        const Vec2 c(W / 2, H / 2);
        expect_rect(te.find<Widget>("Canvas/Centre")->screen_rect(), c - Vec2(100 * f, 50 * f),
                    c + Vec2(100 * f, 50 * f), "centre");
        const Vec2 corner = c + Vec2(100 * f, 50 * f);
        expect_rect(te.find<Widget>("Canvas/Centre/Badge")->screen_rect(), corner - Vec2(40 * f, 20 * f), corner,
                    "badge");
        // An object without a widget passes its parent's rectangle on.
        expect_rect(te.find<Widget>("Canvas/Centre/Holder/Filler")->screen_rect(), c - Vec2(100 * f, 50 * f),
                    c + Vec2(100 * f, 50 * f), "filler");
    }
}

// Layout groups: lines filled in order, grids of equal cells, a column of mixed sizes, a group in a
// group, and what a hidden child leaves (nothing: the others close up).
TEST_F(Ui_Test, LayoutGroupsPlaceTheirShownChildrenInLinesAndCloseUpOverHiddenOnes) {
    struct Placed {
        const char* path;
        Vec2 min;
        Vec2 max;
    };
    struct Layout_Case {
        const char* what;
        std::vector<const char*> hidden;
        std::vector<Placed> placed;
    };
    // Pixels, y up from the screen's bottom. The flow group spans x 0..700 and y 420..720, the grid x
    // 660..1280 and y 0..210, the column x 0..300 and y 0..300; the object without a widget takes no place.
    const std::vector<Layout_Case> cases = {
        {"all shown",
         {},
         {{"Flow/A", {30, 645}, {230, 695}},  // centred on the line's height, that of C
          {"Flow/B", {250, 645}, {450, 695}},
          {"Flow/C", {470, 630}, {670, 710}},
          {"Flow/D", {230, 565}, {470, 625}},  // a line of its own, centred, and 1.2 times about its centre
          {"Grid/Cell_0", {660, 110}, {860, 210}},
          {"Grid/Cell_2", {1080, 110}, {1280, 210}},
          {"Grid/Cell_3", {660, 0}, {860, 100}},
          {"Grid/Cell_4", {870, 0}, {1070, 100}},
          {"Column/Top", {200, 144}, {300, 184}},
          {"Column/Wide", {20, 72}, {300, 132}},
          {"Column/Inner", {60, 0}, {300, 60}},
          {"Column/Inner/Left", {110, 15}, {160, 45}},
          {"Column/Inner/Right", {200, 15}, {250, 45}}}},
        {"one of each hidden",
         {"Flow/B", "Grid/Cell_1", "Column/Wide"},
         {{"Flow/A", {30, 645}, {230, 695}},
          {"Flow/C", {250, 630}, {450, 710}},
          {"Flow/D", {450, 640}, {690, 700}},  // up on the first line, in B's room
          {"Grid/Cell_2", {870, 110}, {1070, 210}},
          {"Grid/Cell_3", {1080, 110}, {1280, 210}},
          {"Grid/Cell_4", {660, 0}, {860, 100}},
          {"Column/Top", {200, 72}, {300, 112}},
          {"Column/Inner", {60, 0}, {300, 60}}}},
    };
    ASSERT_TRUE(te.load("ui_layout_groups.xml"));
    set_screen(1280, 720);
    for (const Layout_Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* path : c.hidden) te.scene().find_path(std::string("Canvas/") + path)->set_active(false);
        te.step();
        for (const Placed& p : c.placed)
            expect_rect(te.find<Widget>(std::string("Canvas/") + p.path)->screen_rect(), p.min, p.max, p.path);
    }
}

TEST_F(Ui_Test, ScaleFactorFollowsTheMatchSetting) {
    struct Case {
        float match;
        float expected;  // on a 2560x720 screen against 1280x720
    };
    // The width ratio is 2560 / 1280 = 2 and the height ratio 720 / 720 = 1. A match of 0 takes
    // the first, 1 takes the second, and 0.5 gives 2 to the power of one half.
    const Case cases[] = {{0.0f, 2.0f}, {1.0f, 1.0f}, {0.5f, std::sqrt(2.0f)}};
    ASSERT_TRUE(te.load("ui_corners.xml"));
    Canvas* canvas = te.find<Canvas>("Canvas");
    for (const Case& c : cases) {
        canvas->match_width_or_height = c.match;
        EXPECT_NEAR(canvas->scale_factor(Vec2(2560, 720)), c.expected, 1e-4f) << "match " << c.match;
    }
}

// A phone held upright: the canvas keeps 720 units across however tall the screen (the blend of
// width and height alone leaves a 390x844 phone 653), a widget takes its upright place, and a grid
// turns; held wide, all is as authored.
TEST_F(Ui_Test, UprightScreensGetTheirOwnPlacesAndAFloorOnTheShorterSide) {
    struct Case {
        float w, h;
        float scale;   // pixels per canvas unit
        bool upright;  // the board at the bottom left, the grid 2 x 4
    };
    const Case cases[] = {
        {1280, 720, 1.0f, false},
        {360, 640, 0.5f, true},             // the blend and the floor agree
        {390, 844, 390.0f / 720.0f, true},  // the floor: the blend alone gives 0.598
        {844, 390, 390.0f / 720.0f, false},
        {1024, 768, std::exp2((std::log2(1024.0f / 1280.0f) + std::log2(768.0f / 720.0f)) * 0.5f), false},
    };
    ASSERT_TRUE(te.load("ui_upright.xml"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.w)) + "x" + std::to_string(static_cast<int>(c.h)));
        set_screen(c.w, c.h);
        te.step();
        EXPECT_NEAR(te.find<Canvas>("Canvas")->scale_factor(Vec2(c.w, c.h)), c.scale, 1e-4f);
        const float f = c.scale;
        if (c.upright)
            expect_rect(te.find<Widget>("Canvas/Board")->screen_rect(), {16 * f, 16 * f}, {216 * f, 116 * f}, "board");
        else
            expect_rect(te.find<Widget>("Canvas/Board")->screen_rect(), {16 * f, c.h - 116 * f},
                        {216 * f, c.h - 16 * f}, "board");
        const Vec2 cell = c.upright ? Vec2(c.w / 2, c.h / 4) : Vec2(c.w / 4, c.h / 2);
        const Ui_Rect last = te.find<Widget>("Canvas/Grid/Cell_7")->screen_rect();
        expect_rect(last, {c.w - cell.x, 0}, {c.w, cell.y}, "the last cell");
    }
}

TEST_F(Ui_Test, ACollapsedScaleHidesTheWidgetAndItsText) {
    ASSERT_TRUE(te.load("ui_groups.xml"));
    Object* panel = te.scene().find_path("Canvas/Outer/Panel");
    ASSERT_TRUE(panel);
    // Shows that the panel does draw at full size; otherwise the empty list further down would
    // prove nothing.
    EXPECT_FALSE(draw().empty());
    panel->set_local_scale(Vec3(1, 0, 1));  // a banner collapsed to no height
    te.step();
    EXPECT_TRUE(draw().empty());
    // The widget is still laid out and reports a rectangle, only one without height.
    EXPECT_NEAR(te.find<Widget>("Canvas/Outer/Panel")->screen_rect().size().y, 0.0f, 1e-4f);
}

// --- taps ---

TEST_F(Ui_Test, ATapGoesToTheFrontMostUsableButtonOrToTheGame) {
    struct Case {
        const char* what;
        Vec2 at;
        const char* clicked;  // journal line, or "" for none
        bool game_sees_it;
    };
    const Case cases[] = {
        {"overlap: the later sibling is in front", {200, 150}, "Main.Front", false},
        {"only the back button", {120, 110}, "Main.Back", false},
        {"the picture on a button is the button", {250, 170}, "Main.Front", false},
        {"a disabled button in front lets the tap through to the one behind", {600, 150}, "Main.Behind", false},
        {"a lone disabled button takes nothing", {720, 210}, "", true},
        {"a panel in front blocks the button and the game", {1000, 150}, "", false},
        {"the panel alone still keeps the tap from the game", {1120, 60}, "", false},
        {"a group that is not interactable", {200, 450}, "", true},
        {"a fully transparent group", {600, 450}, "", true},
        {"a higher canvas sort order is in front", {1000, 450}, "Main.High_Over", false},
        {"empty screen", {640, 650}, "", true},
        // A 20-pixel button takes taps over a fingertip's 44 (ui.min_touch_size at a pixel ratio of 1).
        {"a small button, on it", {410, 310}, "Main.Small", false},
        {"a small button, a little above it", {410, 330}, "Main.Small", false},
        {"a small button, past a fingertip from it", {410, 345}, "", true},
        {"on a panel, beside a small button drawn behind it", {1149, 110}, "", false},
        {"beside that small button, off the panel", {1185, 110}, "Main.Small_Behind", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(te.load("ui_taps.xml"));
        te.step();
        tap(c.at);
        const std::vector<std::string> expected =
            c.clicked[0] ? std::vector<std::string>{c.clicked} : std::vector<std::string>{};
        EXPECT_EQ(te.take_journal(), expected);
        EXPECT_EQ(te.find<Sound_Source>("Ui_Sound")->is_playing(), c.clicked[0] != '\0')
            << "the tap sound answers a click";
        EXPECT_EQ(probe().downs, c.game_sees_it ? 1 : 0);
        EXPECT_EQ(probe().ups, c.game_sees_it ? 1 : 0);
        EXPECT_EQ(probe().held_frames, c.game_sees_it ? 1 : 0);
    }
}

TEST_F(Ui_Test, AClickNeedsTheReleaseOverTheSameButton) {
    ASSERT_TRUE(te.load("ui_taps.xml"));
    te.step();
    // Down on the button, up elsewhere: no click, and the game still hears nothing of that press.
    press({200, 150});
    move({640, 650});
    release({640, 650});
    EXPECT_TRUE(te.take_journal().empty());
    EXPECT_FALSE(te.find<Sound_Source>("Ui_Sound")->is_playing()) << "no click, no tap sound";
    EXPECT_EQ(probe().downs, 0);
    EXPECT_EQ(probe().ups, 0);

    // Down on empty screen, up on a button: the game's press, no click.
    press({640, 650});
    move({200, 150});
    release({200, 150});
    EXPECT_TRUE(te.take_journal().empty());
    EXPECT_EQ(probe().downs, 1);
    EXPECT_EQ(probe().ups, 1);

    // Off the button and back on again before the release still clicks.
    press({200, 150});
    move({640, 650});
    move({210, 160});
    release({210, 160});
    EXPECT_EQ(te.take_journal(), std::vector<std::string>{"Main.Front"});
}

TEST_F(Ui_Test, ATapWithinOneFrameClicksAndLeavesTheNextPressToTheGame) {
    ASSERT_TRUE(te.load("ui_taps.xml"));
    te.step();
    // Both events are queued before a single step, so the press and the release are handled in the
    // same frame.
    input().inject_pointer(Pointer_Event_Kind::Down, {200, 150});
    input().inject_pointer(Pointer_Event_Kind::Up, {200, 150});
    te.step();
    EXPECT_EQ(te.take_journal(), std::vector<std::string>{"Main.Front"});
    EXPECT_EQ(probe().downs + probe().ups, 0);
    // No extra frame is stepped first, unlike in release(): the capture from the short tap must
    // already be over when this press arrives.
    tap({640, 650});
    EXPECT_EQ(probe().downs, 1);
    EXPECT_EQ(probe().ups, 1);
}

TEST_F(Ui_Test, AButtonDisabledWhileHeldDoesNotClick) {
    ASSERT_TRUE(te.load("ui_taps.xml"));
    te.step();
    press({200, 150});
    // Changed between press and release, so being usable at the press is not enough for a click.
    // The game still does not get the press, as the button had already taken it.
    te.find<Button>("Canvas_Low/Front")->interactable = false;
    release({200, 150});
    EXPECT_TRUE(te.take_journal().empty());
    EXPECT_EQ(probe().downs, 0);
}

TEST_F(Ui_Test, ThePressedButtonLooksDarkerOnlyWhileThePointerIsOverIt) {
    ASSERT_TRUE(te.load("ui_taps.xml"));
    te.step();
    const Color front(1, 0.5f, 0.5f, 1);
    const Button& b = *te.find<Button>("Canvas_Low/Front");
    ASSERT_EQ(quads_of(front).size(), 1u);

    press({200, 150});
    // The tint multiplies the graphic's own colour, so the pressed button is searched for under
    // the product of the two.
    std::vector<Ui_Quad> q = quads_of(front * b.pressed_color);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_TRUE(b.pressed());
    move({640, 650});
    // The pointer is still down here. Leaving the button is enough to restore its colour and to
    // clear pressed().
    EXPECT_EQ(quads_of(front).size(), 1u);
    EXPECT_FALSE(b.pressed());
    release({640, 650});

    te.find<Button>("Canvas_Low/Front")->interactable = false;
    te.step();
    q = quads_of(front * b.disabled_color);
    ASSERT_EQ(q.size(), 1u);
    // Checked on its own because quads_of ignores alpha. Front's alpha is 1, so the product is the
    // alpha of the disabled colour.
    EXPECT_NEAR(q[0].color.a, b.disabled_color.a, 1e-4f);
}

TEST_F(Ui_Test, CodeListenersRunAfterTheSceneTargets) {
    ASSERT_TRUE(te.load("ui_taps.xml"));
    te.step();
    Button* b = te.find<Button>("Canvas_Low/Front");
    Tap_Counter* counter = te.find<Tap_Counter>("Main");
    int calls = 0;
    // Captures a local by reference, so this listener must not run once the test body has ended.
    b->add_listener([&calls] { ++calls; });
    EXPECT_TRUE(b->add_listener(*counter, "Back"));
    // An unknown operation is refused with false and adds nothing, which is why the journal below
    // has just two lines.
    EXPECT_FALSE(b->add_listener(*counter, "No_Such_Operation"));
    tap({200, 150});
    EXPECT_EQ(te.take_journal(), (std::vector<std::string>{"Main.Front", "Main.Back"}));
    EXPECT_EQ(calls, 1);

    // This drops the target from the scene file as well as the listeners added in code: the next
    // tap writes nothing at all.
    b->remove_all_listeners();
    tap({200, 150});
    EXPECT_TRUE(te.take_journal().empty());
    EXPECT_EQ(calls, 1);
}

TEST_F(Ui_Test, ABadClickTargetIsALoadErrorNamingIt) {
    struct Case {
        const char* target;
        const char* says;
    };
    // The first three are well formed but name a missing object, class or operation. The last two
    // break the format: one has a dot where the colon belongs, the other has no operation.
    const Case cases[] = {
        {"Nobody:Tap_Counter.Front", "no object at 'Nobody'"},
        {"Main:Nothing_Here.Front", "has no Nothing_Here"},
        {"Main:Tap_Counter.Nope", "Tap_Counter has no operation 'Nope'"},
        {"Main.Tap_Counter.Front", "expected Object/Path:Class_Name.Operation"},
        {"Main:Tap_Counter", "expected Object/Path:Class_Name.Operation"},
    };
    Temp_Dir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::filesystem::path file = dir.path() / "bad.xml";
        // A valid target stands before the bad one, separated by a semicolon, so the error has to
        // pick out the right entry of the list. Opening the file again truncates what the previous
        // case wrote.
        std::ofstream(file) << "<scene>\n  <object name=\"Main\"><Tap_Counter/></object>\n"
                               "  <object name=\"Canvas\"><Canvas/>\n"
                               "    <object name=\"Go\"><Widget/><Button on_click=\"Main:Tap_Counter.Back; "
                            << c.target << "\"/></object>\n  </object>\n</scene>\n";
        std::string error;
        EXPECT_FALSE(te.engine().load_scene_file_now(file, 0, error));
        EXPECT_NE(error.find(std::string("target '") + c.target + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The message must also give the path of the object that holds the button, so that the
        // place in the scene can be found.
        EXPECT_NE(error.find("Canvas/Go"), std::string::npos) << error;
    }
}

// --- text ---

std::vector<Ui_Quad> glyphs_only(const std::vector<Ui_Quad>& quads, const Image& atlas) {
    // A glyph is recognised by the address of the atlas, so pass the reference from font_atlas()
    // and not a copy of the image.
    std::vector<Ui_Quad> out;
    for (const Ui_Quad& q : quads)
        if (q.image == &atlas) out.push_back(q);
    return out;
}

bool inside(const std::vector<Ui_Quad>& quads, const Ui_Rect& r, float slack) {
    for (const Ui_Quad& q : quads)
        if (q.min.x < r.min.x - slack || q.min.y < r.min.y - slack || q.max.x > r.max.x + slack ||
            q.max.y > r.max.y + slack)
            return false;
    return true;
}

TEST_F(Ui_Test, BestFitShrinksTextIntoItsRectangleOnEveryScreenShape) {
    const Vec2 screens[] = {{1280, 720}, {720, 1280}, {1024, 768}};
    ASSERT_TRUE(te.load("ui_text.xml"));
    const Image& atlas = te.engine().ui().font_atlas();
    for (const Vec2& s : screens) {
        SCOPED_TRACE(std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y)));
        set_screen(s.x, s.y);
        te.step();
        // Glyph boxes carry a pixel of padding around the ink.
        const float slack = 1.5f;
        // Each text of this scene has its own colour, which is how its quads are told apart: red
        // is Fit, green Overflow, blue Lines and yellow Wrapped.
        const std::vector<Ui_Quad> fit = glyphs_only(quads_of(Color(1, 0, 0, 1)), atlas);
        ASSERT_FALSE(fit.empty());
        EXPECT_TRUE(inside(fit, te.find<Widget>("Canvas/Fit")->screen_rect(), slack));
        const Text& t = *te.find<Text>("Canvas/Fit");
        // Strictly below the maximum, since only then has the text really been shrunk; ending up
        // at the minimum is allowed.
        EXPECT_LT(t.rendered_font_size(), t.max_size);
        EXPECT_GE(t.rendered_font_size(), t.min_size);
        // The same text without best fit spills out, so the check above means something.
        const std::vector<Ui_Quad> spill = glyphs_only(quads_of(Color(0, 1, 0, 1)), atlas);
        ASSERT_FALSE(spill.empty());
        EXPECT_FALSE(inside(spill, te.find<Widget>("Canvas/Overflow")->screen_rect(), slack));
        EXPECT_EQ(te.find<Text>("Canvas/Overflow")->rendered_font_size(), 60);
    }
}

TEST_F(Ui_Test, BestFitTakesTheLargestSizeThatFits) {
    ASSERT_TRUE(te.load("ui_text.xml"));
    Text& t = *te.find<Text>("Canvas/Fit");
    t.text = "OK";
    t.max_size = 30;
    draw();
    EXPECT_EQ(t.rendered_font_size(), 30);  // plenty of room: the maximum
    t.text = std::string(200, 'W');
    t.wrap = false;
    draw();
    // Never fits: the minimum, or the least readable size (ui.min_text_size, 12 at this scale of 1) if larger.
    EXPECT_EQ(t.rendered_font_size(), std::max(t.min_size, 12));
}

// However small the screen, no text is drawn under ui.min_text_size (12) CSS pixels, best fit
// included; on a large one the authored sizes stand.
TEST_F(Ui_Test, NoTextIsDrawnUnderTheLeastSizeWhateverTheScreen) {
    ASSERT_TRUE(te.load("ui_text.xml"));
    Text& t = *te.find<Text>("Canvas/Fit");
    t.text = std::string(200, 'W');  // fits at no size: best fit takes its minimum
    t.wrap = false;
    const Canvas& canvas = *te.find<Canvas>("Canvas");
    struct Case {
        Vec2 screen;
        float ratio;
    };
    for (const Case& c : {Case{{320, 180}, 1.0f}, Case{{640, 360}, 2.0f}, Case{{1280, 720}, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " at " << c.ratio);
        set_screen(c.screen.x, c.screen.y);
        te.engine().set_pixel_ratio(c.ratio);
        draw();
        const float css = static_cast<float>(t.rendered_font_size()) * canvas.scale_factor(c.screen) / c.ratio;
        EXPECT_GE(css, 12.0f - 0.01f);
        if (static_cast<float>(t.min_size) * canvas.scale_factor(c.screen) / c.ratio >= 12.0f) {
            EXPECT_EQ(t.rendered_font_size(), t.min_size) << "a large screen keeps the authored size";
        }
    }
    te.engine().set_pixel_ratio(1.0f);
}

// Rows of glyph quads, top first, by the bottoms of capital letters (which share the baseline).
std::vector<float> rows(const std::vector<Ui_Quad>& glyphs) {
    // A quad joins a row when its bottom is within 2 pixels of the first quad found in that row.
    // Bottoms of 100, 100.5 and 40 give the rows 100 and 40.
    std::vector<float> out;
    for (const Ui_Quad& q : glyphs) {
        bool known = false;
        for (float r : out) known = known || std::fabs(r - q.min.y) < 2.0f;
        if (!known) out.push_back(q.min.y);
    }
    // With y running upwards, the top row has the greatest value and so comes first.
    std::sort(out.begin(), out.end(), [](float a, float b) { return a > b; });
    return out;
}

TEST_F(Ui_Test, LineBreaksAndWordWrapMakeLinesInsideTheWidth) {
    ASSERT_TRUE(te.load("ui_text.xml"));
    te.step();
    const Image& atlas = te.engine().ui().font_atlas();

    // "AB\nEH\nLT": three rows of two letters, each row one line height below the last.
    const std::vector<Ui_Quad> lines = glyphs_only(quads_of(Color(0, 0, 1, 1)), atlas);
    // Six letters and no more: the line breaks themselves produce no quads.
    ASSERT_EQ(lines.size(), 6u);
    const std::vector<float> r = rows(lines);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[0] - r[1], r[1] - r[2], 0.5f);
    EXPECT_GT(r[0] - r[1], 40.0f);  // at least the font size
    // Upper left: the first letter starts at the rectangle's left edge.
    const Ui_Rect box = te.find<Widget>("Canvas/Lines")->screen_rect();
    // Starts beyond any screen position, so the first quad replaces it.
    float left = 1e9f;
    for (const Ui_Quad& q : lines) left = std::min(left, q.min.x);
    EXPECT_NEAR(left, box.min.x, 6.0f);

    // Five words in 150 units: wrapped onto several lines, none wider than the rectangle.
    const std::vector<Ui_Quad> wrapped = glyphs_only(quads_of(Color(1, 1, 0, 1)), atlas);
    // The 19 letters without their spaces: neither a space nor a wrap adds a quad.
    EXPECT_EQ(wrapped.size(), std::string("onetwothreefourfive").size());
    // The cached layout is filled by drawing, so this relies on the quads_of call above.
    EXPECT_GE(te.find<Text>("Canvas/Wrapped")->cache().line_count, 3);
    EXPECT_TRUE(inside(wrapped, te.find<Widget>("Canvas/Wrapped")->screen_rect(), 1.5f));
}

TEST_F(Ui_Test, TextIsLaidOutAgainOnlyWhenSomethingItDependsOnChanges) {
    ASSERT_TRUE(te.load("ui_text.xml"));
    Text& t = *te.find<Text>("Canvas/Lines");
    draw();
    // Taken after a first draw, so the initial layout is not counted; the expectations below are
    // relative to it.
    const int first = t.cache().rebuilds;
    for (int i = 0; i < 5; ++i) {
        te.step();
        draw();
    }
    EXPECT_EQ(t.cache().rebuilds, first);
    // The text is compared by value, so assigning an equal string does not force a new layout.
    t.text = std::string("AB\nEH\nLT");  // the same content again
    draw();
    EXPECT_EQ(t.cache().rebuilds, first);
    t.text = "AB";
    draw();
    EXPECT_EQ(t.cache().rebuilds, first + 1);
    t.color = Color(0, 0, 1, 0.5f);  // colour alone needs no layout
    draw();
    EXPECT_EQ(t.cache().rebuilds, first + 1);
    // The width decides alignment and wrapping, so this is the second and last rebuild, after the
    // one for the changed text.
    te.find<Widget>("Canvas/Lines")->size_delta.x = 300;
    draw();
    EXPECT_EQ(t.cache().rebuilds, first + 2);
}

TEST_F(Ui_Test, AFontMissingFromTheAssetsFallsBackToTheSystemCopyAndSaysSoOnce) {
    ASSERT_TRUE(te.load("ui_text.xml"));
    // Starts after the scene has loaded, so messages from loading are not counted.
    Log_Capture log("ui");
    // Not among the build's fonts, but installed with the system's DejaVu family.
    te.find<Text>("Canvas/Lines")->font = "fonts/DejaVuSansMono.ttf";
    // Two widgets drawn twice make four uses of the font, yet a single message is expected: the
    // report is kept per font, not per widget or frame.
    te.find<Text>("Canvas/Wrapped")->font = "fonts/DejaVuSansMono.ttf";
    draw();
    draw();
    EXPECT_EQ(glyphs_only(quads_of(Color(0, 0, 1, 1)), te.engine().ui().font_atlas()).size(), 6u);
    int mentions = 0;
    for (const Log_Entry& e : log.entries())
        if (e.text.find("fonts/DejaVuSansMono.ttf") != std::string::npos) ++mentions;
    EXPECT_EQ(mentions, 1);

    // A font found nowhere draws nothing and is reported once too.
    te.find<Text>("Canvas/Lines")->font = "fonts/No_Such_Font.ttf";
    draw();
    draw();
    EXPECT_TRUE(quads_of(Color(0, 0, 1, 1)).empty());
    // The single error belongs to the font found nowhere. Falling back to the system copy earlier
    // must therefore not have been logged as an error.
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(Ui_Test, AnUnknownFontInASceneFileIsALoadError) {
    Temp_Dir dir;
    const std::filesystem::path file = dir.path() / "font.xml";
    // The same font name set from code only leaves the text undrawn, as the test before this one
    // shows; in a scene file it stops the load.
    std::ofstream(file) << "<scene><object name=\"Canvas\"><Canvas/><object name=\"Title\"><Widget/>"
                           "<Text font=\"fonts/No_Such_Font.ttf\"/></object></object></scene>\n";
    std::string error;
    EXPECT_FALSE(te.engine().load_scene_file_now(file, 0, error));
    EXPECT_NE(error.find("no font 'fonts/No_Such_Font.ttf'"), std::string::npos) << error;
    EXPECT_NE(error.find("Canvas/Title"), std::string::npos) << error;
}

// --- opacity and order ---

TEST_F(Ui_Test, GroupOpacityMultipliesDownToEveryQuad) {
    ASSERT_TRUE(te.load("ui_groups.xml"));
    te.step();
    const Image& atlas = te.engine().ui().font_atlas();
    // This refers to the shared list, so all checks on it are finished before the draw at the end
    // of the test.
    const std::vector<Ui_Quad>& quads = draw();
    ASSERT_GT(quads.size(), 1u);
    // The panel: its own 0.8 times the outer group's 0.5.
    EXPECT_EQ(quads[0].image, nullptr);
    EXPECT_NEAR(quads[0].color.a, 0.4f, 1e-4f);
    int glyphs = 0;
    int outline = 0;
    for (std::size_t i = 1; i < quads.size(); ++i) {
        // Everything after the panel has to be text, because the split below tells glyph from
        // outline by colour alone.
        ASSERT_EQ(quads[i].image, &atlas);
        EXPECT_NEAR(quads[i].color.a, 0.25f, 1e-4f);  // both groups
        if (quads[i].color.r > 0.5f)
            ++glyphs;
        else
            ++outline;
    }
    EXPECT_EQ(glyphs, 6);  // "PAUSED"
    // The outline draws each letter four more times: 6 glyphs and 24 outline quads, 31 quads with
    // the panel.
    EXPECT_EQ(outline, 4 * glyphs);

    te.find<Canvas_Group>("Canvas/Outer")->alpha = 0.0f;
    // At zero opacity no quads are produced at all, rather than invisible ones.
    EXPECT_TRUE(draw().empty());
}

TEST_F(Ui_Test, QuadsComeInCanvasSortOrderThenTreeOrder) {
    ASSERT_TRUE(te.load("ui_taps.xml"));
    te.step();
    const std::vector<Ui_Quad>& quads = draw();
    ASSERT_FALSE(quads.empty());
    // The high canvas comes first in the file but last on screen.
    EXPECT_EQ(quads.back().color, Color(0, 1, 0, 1));
    // Tree order in the low canvas: Back's picture, then its label, then Front and its icon.
    std::vector<Color> plain;
    // Labels draw from the font atlas, so keeping only quads without an image leaves the plain
    // pictures in their drawing order.
    for (const Ui_Quad& q : quads)
        if (q.image == nullptr) plain.push_back(q.color);
    ASSERT_GE(plain.size(), 3u);
    EXPECT_EQ(plain[0], Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(plain[1], Color(1, 0.5f, 0.5f, 1));
    EXPECT_EQ(plain[2], Color(1, 1, 1, 1));
}

TEST_F(Ui_Test, PicturesFillFitOrSliceTheirRectangle) {
    ASSERT_TRUE(te.load("ui_corners.xml"));
    Image picture;
    picture.resize(40, 20, Color(1));
    Image_Widget* image = te.find<Image_Widget>("Canvas/Bottom_Left");  // 200 x 100 at (20, 20)
    // The widget only points at this local picture, so nothing may draw the scene after the test
    // body ends.
    image->picture = &picture;
    te.step();

    std::vector<Ui_Quad> mine = quads_with(&picture);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].min, Vec2(20, 20));
    EXPECT_EQ(mine[0].max, Vec2(220, 120));
    EXPECT_EQ(mine[0].uv_min, Vec2(0, 0));
    EXPECT_EQ(mine[0].uv_max, Vec2(1, 1));

    // 2:1 picture in a 2:1 rectangle is already fitted; in 200 x 200 it centres vertically.
    image->preserve_aspect = true;
    // The picture grows five times to 200 x 100, which leaves 100 units of height. Half of that
    // goes below, so it spans y 70 to 170. No step is needed, as building the list reads the new
    // size.
    te.find<Widget>("Canvas/Bottom_Left")->size_delta = Vec2(200, 200);
    mine = quads_with(&picture);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].min, Vec2(20, 70));
    EXPECT_EQ(mine[0].max, Vec2(220, 170));

    // 9-slice: corners keep their picture size, the middle stretches.
    image->preserve_aspect = false;
    // In the 200 x 200 rectangle the borders keep their own size: the first corner ends at 20 + 5
    // and 20 + 4, the last begins at 220 - 10 and 220 - 6.
    image->slice_border = Vec4(5, 4, 10, 6);  // left, bottom, right, top
    mine = quads_with(&picture);
    ASSERT_EQ(mine.size(), 9u);
    EXPECT_EQ(mine[0].min, Vec2(20, 20));  // bottom-left corner first
    EXPECT_EQ(mine[0].max, Vec2(25, 24));
    EXPECT_NEAR(mine[0].uv_min.x, 0.0f, 1e-6f);
    EXPECT_NEAR(mine[0].uv_min.y, 1.0f - 4.0f / 20.0f, 1e-6f);  // v = 0 is the top row
    EXPECT_NEAR(mine[0].uv_max.y, 1.0f, 1e-6f);
    EXPECT_EQ(mine[8].min, Vec2(210, 214));  // top-right corner last
    EXPECT_EQ(mine[8].max, Vec2(220, 220));
    // The right border is 10 of the picture's 40 columns, so the last corner samples from u =
    // 0.75.
    EXPECT_NEAR(mine[8].uv_min.x, 1.0f - 10.0f / 40.0f, 1e-6f);
    EXPECT_NEAR(mine[8].uv_min.y, 0.0f, 1e-6f);
}

TEST_F(Ui_Test, ARawImageDrawsItsUvRectangle) {
    ASSERT_TRUE(te.load("ui_corners.xml"));
    Object* o = te.scene().find_path("Canvas/Top_Right");
    ASSERT_TRUE(o);
    Raw_Image* raw = te.scene().add_component<Raw_Image>(*o);
    ASSERT_TRUE(raw);
    te.scene().finish_creation(*o);
    Image picture;
    picture.resize(8, 8, Color(1));
    raw->texture = &picture;
    // The values are x, y, width and height, not two corners: the far corner is 0.25 + 0.5 = 0.75
    // and 0.5 + 0.25 = 0.75.
    raw->uv_rect = Vec4(0.25f, 0.5f, 0.5f, 0.25f);
    te.step();
    const std::vector<Ui_Quad> q = quads_with(&picture);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].uv_min, Vec2(0.25f, 0.5f));
    EXPECT_EQ(q[0].uv_max, Vec2(0.75f, 0.75f));
    EXPECT_EQ(q[0].min, Vec2(1280 - 220, 720 - 120));
}

// --- pixels ---

TEST_F(Ui_Test, ATextWidgetRendersGlyphPixelsInsideItsRectangle) {
    ASSERT_TRUE(te.load("ui_pixels.xml"));
    Offscreen_Target target(320, 180);
    ASSERT_TRUE(target.ok()) << target.error();
    // Attached before the step, so that this frame is drawn into the target and can be read back
    // afterwards.
    target.attach(te.engine());
    te.step();
    const Image shot = target.read_pixels();
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 180);

    // 600 x 200 canvas units at a quarter scale, centred: 150 x 50 pixels.
    const Ui_Rect box = te.find<Widget>("Canvas/Caption")->screen_rect();
    // The margins are (320 - 150) / 2 = 85 and (180 - 50) / 2 = 65 pixels.
    EXPECT_EQ(box.min, Vec2(85, 65));
    EXPECT_EQ(box.max, Vec2(235, 115));
    int lit_inside = 0;
    int lit_outside = 0;
    Vec2 sum(0.0f);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            // Widget coordinates run up from the bottom, so y = 0 reads the last row, 179.
            const Color c = shot.pixel(x, shot.height - 1 - y);  // the picture's rows run from the top
            const bool lit = c.r + c.g + c.b > 1.5f;
            // The middle of the pixel is tested, so one on the border belongs to the side that
            // holds its centre.
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (!lit) continue;
            if (box.contains(p)) {
                ++lit_inside;
                sum += p;
            } else {
                ++lit_outside;
            }
        }
    }
    EXPECT_GT(lit_inside, 300);  // five bold capitals some 22 pixels tall
    EXPECT_EQ(lit_outside, 0);
    // Centred in the rectangle both ways.
    const Vec2 centre = sum / static_cast<float>(std::max(1, lit_inside));
    EXPECT_NEAR(centre.x, box.center().x, 6.0f);
    EXPECT_NEAR(centre.y, box.center().y, 6.0f);
}

}  // namespace
}  // namespace deuce
