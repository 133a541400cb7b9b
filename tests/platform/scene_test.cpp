// The behaviour lifecycle in a loaded scene: awake, on_enable, start, update, on_disable, destroy.
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "support/engine_fixture.h"

namespace deuce {
namespace {

// A probe behaviour: each lifecycle callback writes a line to the journal, and the counters record
// when and how often start and update ran. The described fields make one Life enable or destroy
// others from inside its own update, so a test can check changes made in the middle of a frame.
// Results that must outlive the object go out through the pointers.
class Life : public Behaviour {
public:
    static void describe(Describer<Life>& d) {
        d.field("Enable_Path", &Life::Enable_Path);
        d.field("Enable_At", &Life::Enable_At);
        d.field("Destroy_Path", &Life::Destroy_Path);
        d.field("Destroy_At", &Life::Destroy_At);
        d.field("Destroy_Delay", &Life::Destroy_Delay);
    }
    // In its update of frame Enable_At, enables the Life of each object named here.
    std::vector<std::string> Enable_Path;
    // Tests see frames counted from 1, so 0 matches no frame and means never; Destroy_At works the
    // same way.
    int Enable_At = 0;
    // In its update of frame Destroy_At, destroys this object (after Destroy_Delay seconds).
    std::string Destroy_Path;
    int Destroy_At = 0;
    float Destroy_Delay = 0.0f;

    int starts = 0;
    // Stays 0 until start runs, which cannot be mistaken for a real frame number.
    int start_frame = 0;
    int first_update_frame = 0;
    int updates = 0;
    // Seen after the journal has gone with its scene.
    int* disables_out = nullptr;
    // Must point at something that outlives this behaviour, or stay null, in which case nothing is
    // reported.
    int* updates_out = nullptr;
    int* destroys_out = nullptr;

protected:
    void awake() override { note(*this, "awake"); }
    void on_enable() override { note(*this, "enable"); }
    void start() override {
        ++starts;
        start_frame = now();
        // The longer text does not end in ".start", so a late start drops out of the filtered
        // start lines and the comparison with the expected list fails.
        note(*this, updates ? "start after an update" : "start");
    }
    void update() override {
        // The old value is tested, so the frame is recorded on the first update alone while the
        // count goes up each time.
        if (updates++ == 0) first_update_frame = now();
        if (updates_out) ++*updates_out;
        // Each path must lead to an object that has a Life, because both lookups are dereferenced
        // at once.
        if (now() == Enable_At)
            for (const std::string& path : Enable_Path) scene().find_path(path)->get<Life>()->set_enabled(true);
        // The object is looked up in the frame of the request, so Destroy_Path has to resolve
        // then, even when a delay puts off the end.
        if (now() == Destroy_At) scene().destroy(*scene().find_path(Destroy_Path), Destroy_Delay);
    }
    void on_disable() override {
        note(*this, "disable");
        if (disables_out) ++*disables_out;
    }
    void on_destroy() override {
        note(*this, "destroy");
        if (destroys_out) ++*destroys_out;
    }

private:
    // Narrowed to int so that it compares directly with the int fields set by the scene or a test.
    int now() const { return static_cast<int>(clock().frame()); }
};

// Keeps the lines that end in a dot plus the event, in journal order. For "B1.enable" and "enable"
// the last six characters match and the one before them is the dot. Requiring the dot stops an
// event from matching the tail of a longer word.
std::vector<std::string> with(const std::vector<std::string>& lines, const std::string& event) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.size() > event.size() && l.compare(l.size() - event.size(), event.size(), event) == 0 &&
            l[l.size() - event.size() - 1] == '.')
            out.push_back(l);
    return out;
}

class Scene_Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The type is registered before the load, since the scene file's Life components can be
        // built only once the name is known.
        t.registry().add<Life>("Life");
        ASSERT_TRUE(t.load("lifecycle.xml"));
    }
    // Dereferences the lookup, so the path must exist and carry a Life; use find_path where
    // absence is the thing being tested.
    Life& life(const char* path) { return *t.find<Life>(path); }
    Object& object(const char* path) { return *t.scene().find_path(path); }
    Test_Engine t;
};

// Sleeper sits in an inactive object, and Off and Late_Off are disabled behaviours. All three are
// still awakened, but they are missing from the enable list. No frame has been stepped, which is
// why no start may appear.
TEST_F(Scene_Test, AwakeRunsForEveryBehaviourAtLoadInFileOrderAndNothingStartsYet) {
    const std::vector<std::string> lines = t.journal();
    EXPECT_EQ(with(lines, "awake"), (std::vector<std::string>{"A.awake", "B.awake", "B1.awake", "Sleeper.awake",
                                                              "Off.awake", "Enabler.awake", "Late_Off.awake"}));
    EXPECT_EQ(with(lines, "enable"), (std::vector<std::string>{"A.enable", "B.enable", "B1.enable", "Enabler.enable"}));
    EXPECT_TRUE(with(lines, "start").empty());
    // Each object's awake comes before its on_enable.
    for (const std::string name : {"A", "B", "B1", "Enabler"}) {
        // A missing line gives the position past the end. A missing awake therefore fails the
        // comparison below, and a missing enable was already ruled out by the exact list above.
        const std::ptrdiff_t awake = std::find(lines.begin(), lines.end(), name + ".awake") - lines.begin();
        const std::ptrdiff_t enable = std::find(lines.begin(), lines.end(), name + ".enable") - lines.begin();
        EXPECT_LT(awake, enable) << name;
    }
}

struct Start_Case {
    const char* path;
    int start_frame;  // 0: never started
    int first_update_frame;
};

TEST_F(Scene_Test, StartRunsOnceBeforeTheFirstUpdateOnlyWhenEnabledAndActive) {
    // Runs past frame 10, where Enabler switches on Off and Late_Off, while Sleeper is still
    // inactive.
    t.step(20);
    object("Sleeper").set_active(true);  // between frames 20 and 21
    t.step(20);
    const Start_Case cases[] = {
        {"A", 1, 1},
        {"B", 1, 1},
        {"B/B1", 1, 1},
        {"Enabler", 1, 1},
        // Enabled by Enabler's update in frame 10: one before it in the order, one after.
        {"Off", 11, 11},
        {"Late_Off", 11, 11},
        {"Sleeper", 21, 21},
    };
    for (const Start_Case& c : cases) {
        SCOPED_TRACE(c.path);
        Life& l = life(c.path);
        EXPECT_EQ(l.starts, 1);
        EXPECT_EQ(l.start_frame, c.start_frame);
        EXPECT_EQ(l.first_update_frame, c.first_update_frame);
        // Both ends count: starting in frame 1 gives 40 updates, in frame 11 gives 30 and in frame
        // 21 gives 20. A skipped or doubled update would show here.
        EXPECT_EQ(l.updates, 40 - c.first_update_frame + 1);
    }
    // Late_Off comes after Enabler in the order, yet it does not start in frame 10 either: both
    // wait for the next frame and then start in scene order.
    EXPECT_EQ(with(t.journal(), "start"), (std::vector<std::string>{"A.start", "B.start", "B1.start", "Enabler.start",
                                                                    "Off.start", "Late_Off.start", "Sleeper.start"}));
}

TEST_F(Scene_Test, NeverEnabledOrNeverActiveNeverStarts) {
    // Overrides the value from the scene file before the first frame, so Off and Late_Off are
    // never switched on.
    life("Enabler").Enable_At = 0;
    t.step(30);
    for (const char* path : {"Sleeper", "Off", "Late_Off"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(life(path).starts, 0);
        EXPECT_EQ(life(path).updates, 0);
    }
}

// One change to a freshly loaded scene and the whole journal it must produce, in order.
struct Activation_Case {
    const char* label;
    std::function<void(Scene&)> act;
    std::vector<std::string> expected;
};

// The actions receive just a Scene and capture nothing, so they cannot use the fixture's own
// lookup.
Life& life_at(Scene& s, const char* path) { return *s.find_path(path)->get<Life>(); }

TEST_F(Scene_Test, ActivationChangesCallOnEnableAndOnDisable) {
    const Activation_Case cases[] = {
        {"deactivating a parent disables its subtree",
         [](Scene& s) { s.find_path("B")->set_active(false); },
         {"B.disable", "B1.disable"}},
        {"reactivating it enables them again",
         [](Scene& s) {
             s.find_path("B")->set_active(false);
             s.find_path("B")->set_active(true);
         },
         {"B.disable", "B1.disable", "B.enable", "B1.enable"}},
        {"a child switched off inside an inactive parent stays off",
         [](Scene& s) {
             s.find_path("B")->set_active(false);
             // B1 is already inactive through its parent, so this adds no line; it does clear B1's
             // own flag, and that is why B returns alone.
             s.find_path("B/B1")->set_active(false);
             s.find_path("B")->set_active(true);
         },
         {"B.disable", "B1.disable", "B.enable"}},
        {"the same state twice is one change",
         [](Scene& s) {
             s.find_path("B")->set_active(false);
             s.find_path("B")->set_active(false);
         },
         {"B.disable", "B1.disable"}},
        {"a behaviour switched on and off in an inactive object says nothing",
         [](Scene& s) {
             // Sleeper's object is inactive, so the behaviour is not live before or after either
             // call.
             life_at(s, "Sleeper").set_enabled(false);
             life_at(s, "Sleeper").set_enabled(true);
         },
         {}},
        {"activating an object whose behaviour is disabled says nothing",
         [](Scene& s) {
             s.find_path("Off")->set_active(false);
             s.find_path("Off")->set_active(true);
         },
         {}},
        {"re-enabling a behaviour calls on_enable",
         [](Scene& s) {
             life_at(s, "A").set_enabled(false);
             life_at(s, "A").set_enabled(true);
         },
         {"A.disable", "A.enable"}},
        {"moving under an inactive parent disables, moving back enables",
         [](Scene& s) {
             s.find_path("B/B1")->set_parent(s.find_path("Sleeper"));
             // The path has changed with the move. With no parent, B1's own active flag decides
             // again, and that was never cleared.
             s.find_path("Sleeper/B1")->set_parent(nullptr);
         },
         {"B1.disable", "B1.enable"}},
    };
    for (const Activation_Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Reloaded for each case so that one action's changes cannot leak into the next.
        ASSERT_TRUE(t.load("lifecycle.xml"));
        t.step();
        // Discards the lines from loading and the first frame, leaving those of the action for the
        // comparison.
        t.take_journal();
        c.act(t.scene());
        EXPECT_EQ(t.take_journal(), c.expected);
    }
}

TEST_F(Scene_Test, AnInactiveSubtreeStopsUpdatingUntilReactivated) {
    t.step(5);
    object("B").set_active(false);
    t.step(10);
    struct Flags {
        const char* path;
        bool active_self;
        bool active;
        int updates;
    };
    // B/B1 keeps its own flag but is inactive through B. A updates in all 15 frames, the other two
    // in the first 5.
    const Flags while_off[] = {{"A", true, true, 15}, {"B", false, false, 5}, {"B/B1", true, false, 5}};
    for (const Flags& f : while_off) {
        SCOPED_TRACE(f.path);
        EXPECT_EQ(object(f.path).active_self(), f.active_self);
        EXPECT_EQ(object(f.path).active(), f.active);
        EXPECT_EQ(life(f.path).updates, f.updates);
    }
    object("B").set_active(true);
    t.step(10);
    for (const char* path : {"B", "B/B1"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(object(path).active());
        // 5 updates before the pause and 10 after it; the 10 inactive frames are not made up for.
        EXPECT_EQ(life(path).updates, 15);
        EXPECT_EQ(life(path).starts, 1);  // start is once per life, not per activation
    }
}

struct Destroy_Case {
    const char* path;
    int updates;  // the frame at whose end it goes
};

TEST_F(Scene_Test, DestroyWaitsForTheEndOfTheFrameOrItsDelay) {
    ASSERT_TRUE(t.load("destroy.xml"));
    // Taken while the objects exist, to show later that a kept handle resolves to null once its
    // object is destroyed.
    const Handle<Object> b_handle = object("B").handle();
    const Handle<Component> b1_life = life("B/B1").handle();
    const Destroy_Case cases[] = {{"B", 3}, {"B/B1", 3}, {"C", 33}};
    for (const Destroy_Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case stops at a different frame, so each gets an engine that starts from frame 0.
        Test_Engine fresh;
        fresh.registry().add<Life>("Life");
        ASSERT_TRUE(fresh.load("destroy.xml"));
        int updates = 0;
        // The count lives outside the object because its Life is gone by the time the count is
        // read.
        fresh.find<Life>(c.path)->updates_out = &updates;
        // Stops one frame short: for B, two frames pass with the object still there and the third
        // removes it.
        fresh.step(c.updates - 1);
        EXPECT_NE(fresh.scene().find_path(c.path), nullptr);
        fresh.step();
        // Asked for during this frame's updates (before its own), it still updated in it.
        EXPECT_EQ(fresh.scene().find_path(c.path), nullptr);
        EXPECT_EQ(updates, c.updates);
    }
    // Goes past frame 33, the last of the expected ends, so the journal holds all three.
    t.step(40);
    EXPECT_EQ(t.scene().resolve_object(b_handle), nullptr);
    EXPECT_EQ(t.scene().resolve(b1_life), nullptr);
    // Children go first; each is disabled, then hears of its end.
    EXPECT_EQ(with(t.journal(), "disable"), (std::vector<std::string>{"B1.disable", "B.disable", "C.disable"}));
    EXPECT_EQ(with(t.journal(), "destroy"), (std::vector<std::string>{"B1.destroy", "B.destroy", "C.destroy"}));
    EXPECT_EQ(t.scene().behaviour_count(), 2);
}

TEST_F(Scene_Test, UnloadDisablesLiveBehavioursThenEndsEveryCreatedOne) {
    t.step();
    // Locals, since both the behaviours and their journal go with the scene.
    int a_disables = 0, a_destroys = 0, sleeper_disables = 0, sleeper_destroys = 0;
    life("A").disables_out = &a_disables;
    life("A").destroys_out = &a_destroys;
    life("Sleeper").disables_out = &sleeper_disables;
    life("Sleeper").destroys_out = &sleeper_destroys;
    // Replacing the scene ends both behaviours. A is live and gets disable and destroy; Sleeper
    // was awakened but never enabled, so it gets destroy alone.
    t.load_empty();
    EXPECT_EQ(a_disables, 1);
    EXPECT_EQ(a_destroys, 1);
    EXPECT_EQ(sleeper_disables, 0);  // it was never enabled
    EXPECT_EQ(sleeper_destroys, 1);
}

}  // namespace
}  // namespace deuce
