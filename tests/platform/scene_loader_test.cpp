// Scene files and object templates: what a good file builds, and one clear message per bad one.
#include "platform/scene_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/vec_match.h"

namespace deuce {
namespace {

// Fields starts at Off, so the High read back by the good-file test must have come from the file.
enum class Mode { Off = 0, Low = 1, High = 2 };

// One field of every kind the describer knows.
class Fields : public Behaviour {
public:
    // The strings are the names scene files use, and the messages in the bad-file table quote
    // them. The member's type decides how the text is read and which kind the message names:
    // 'seven' for count is a bad int, '1 2' for offset a bad vector.
    static void describe(Describer<Fields>& d) {
        d.field("count", &Fields::count);
        d.field("speed", &Fields::speed);
        d.field("flag", &Fields::flag);
        d.field("offset", &Fields::offset);
        d.field("tint", &Fields::tint);
        d.field("label", &Fields::label);
        d.field("mode", &Fields::mode);
        d.field("delays", &Fields::delays);
        d.field("ids", &Fields::ids);
        d.field("points", &Fields::points);
        d.field("names", &Fields::names);
        d.field("target", &Fields::target);
        d.field("group", &Fields::group);
        d.field("partner", &Fields::partner);
        d.field("partners", &Fields::partners);
    }
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    Vec3 offset{0.0f};
    Color tint{0.0f};
    std::string label;
    Mode mode = Mode::Off;
    std::vector<float> delays;
    std::vector<int> ids;
    std::vector<Vec3> points;
    std::vector<std::string> names;
    Object* target = nullptr;
    std::vector<Object*> group;
    // The file names an object and the loader looks for a Fields on it, so an object that exists
    // without one is an error of its own, as 'Court' is in the bad-file table.
    Fields* partner = nullptr;
    std::vector<Fields*> partners;
};

// Writes its lifecycle to the log (tag "probe"), which outlives any scene.
class Probe : public Behaviour {
public:
    static void describe(Describer<Probe>&) {}

protected:
    void awake() override { say("awake"); }
    void on_enable() override { say("enable"); }
    void start() override { say("start"); }
    void on_disable() override { say("disable"); }
    void on_destroy() override { say("destroy"); }

private:
    // A line reads object, event and frame, as in "Test_Ball.start@3", and the spawn test compares
    // such lines whole. The frame is cast because %d takes an int.
    void say(const char* what) {
        log_info("probe", "%s.%s@%d", object().name().c_str(), what, static_cast<int>(clock().frame()));
    }
};

// Makes an instance of a template in its update of frame Spawn_At; Destroy_Delay >= 0 destroys
// it again after that many seconds.
class Spawner : public Behaviour {
public:
    static void describe(Describer<Spawner>& d) {
        d.field("Template", &Spawner::Template);
        d.field("Spawn_At", &Spawner::Spawn_At);
        d.field("Position", &Spawner::Position);
        d.field("Destroy_Delay", &Spawner::Destroy_Delay);
    }
    std::string Template;
    int Spawn_At = 0;
    Vec3 Position{0.0f};
    float Destroy_Delay = -1.0f;
    // A handle, not a pointer, because the spawn test asks for the object after it has been
    // destroyed; resolve_object() then gives null.
    Handle<Object> spawned;

protected:
    void update() override {
        // Frames are compared for equality, so one run makes at most one instance. A negative
        // Spawn_At becomes a huge unsigned number that no frame reaches.
        if (clock().frame() != static_cast<std::uint64_t>(Spawn_At)) return;
        const Object_Template* t = scene().load_template(Template);
        Object* o = t ? scene().instantiate(*t, Position) : nullptr;
        if (!o) return;
        spawned = o->handle();
        // The default of -1 keeps the instance; 0 still counts as a delay and takes it away at the
        // end of this same frame.
        if (Destroy_Delay >= 0.0f) scene().destroy(*o, Destroy_Delay);
    }
};

// Keeps the order of the log, so comparing the result with a list checks the order of the
// lifecycle calls as well as which were made.
std::vector<std::string> probe_lines(const Log_Capture& log) {
    std::vector<std::string> out;
    for (const Log_Entry& e : log.entries())
        if (e.tag == "probe") out.push_back(e.text);
    return out;
}

class Scene_Loader_Test : public ::testing::Test {
protected:
    // Files name components by these strings, so they must be registered before a load; otherwise
    // the load stops at an unknown component.
    void SetUp() override {
        t.registry().add<Fields>("Fields");
        t.registry().add<Probe>("Probe");
        t.registry().add<Spawner>("Spawner");
    }
    Test_Engine t;
};

TEST_F(Scene_Loader_Test, AGoodFileBuildsObjectsFieldsAndReferences) {
    ASSERT_TRUE(t.load("good.xml"));
    Scene& s = t.scene();
    Object& holder = *s.find_path("Holder");
    EXPECT_EQ(holder.tag(), "Keeper");
    EXPECT_TRUE(near(Vec3(1, 2, 3), holder.position()));
    EXPECT_TRUE(same_angles(Vec3(0, 90, 0), holder.euler()));
    EXPECT_TRUE(near(Vec3(2, 2, 2), holder.local_scale()));

    const Fields& f = *holder.get<Fields>();
    EXPECT_EQ(f.count, 7);
    EXPECT_FLOAT_EQ(f.speed, 2.5f);
    EXPECT_TRUE(f.flag);
    EXPECT_TRUE(near(Vec3(1, 2, 3), f.offset));
    EXPECT_NEAR(f.tint.r, 1.0f, 1e-6f);
    EXPECT_NEAR(f.tint.g, 0.0f, 1e-6f);
    EXPECT_NEAR(f.tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(f.label, "hello world");
    EXPECT_EQ(f.mode, Mode::High);
    EXPECT_EQ(f.delays, (std::vector<float>{0.5f, 1.0f, 1.5f}));
    EXPECT_EQ(f.ids, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(f.points.size(), 2u);
    EXPECT_TRUE(near(Vec3(1, 1, 1), f.points[1]));
    EXPECT_EQ(f.names, (std::vector<std::string>{"Voices/Male/C00", "Voices/Male/C01"}));
    EXPECT_EQ(f.target, s.find_path("Court/Net"));
    EXPECT_EQ(f.group, (std::vector<Object*>{s.find_path("Court/Net"), s.find_path("Court")}));
    // References may name objects further down the file.
    EXPECT_EQ(f.partner, s.find("Other")->get<Fields>());
    EXPECT_EQ(f.partners, (std::vector<Fields*>{s.find("Other")->get<Fields>(), holder.get<Fields>()}));
    EXPECT_EQ(s.find("Other")->get<Fields>()->target, s.find_path("Court/Net"));  // a bare name

    Object& child = *s.find_path("Holder/Child");
    const Fields& cf = *child.get<Fields>();
    // Being switched off does not stop an object from being found by path or its component from
    // getting its fields; the checks below depend on both.
    EXPECT_FALSE(child.active_self());
    EXPECT_FALSE(cf.enabled());
    EXPECT_TRUE(near(Vec3(3, 2, 3), child.position()));
    EXPECT_EQ(cf.tint, Color(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_EQ(cf.target, s.find_path("Holder/Child/Grandchild"));
    EXPECT_EQ(cf.partner, &cf);

    // The instance: renamed, placed, the template's fields with the scene's override on top.
    Object& ball = *s.find_path("Ball_1");
    EXPECT_EQ(ball.tag(), "Ball");
    EXPECT_TRUE(near(Vec3(0, 1, 0), ball.position()));
    EXPECT_EQ(ball.get<Fields>()->count, 3);
    EXPECT_FLOAT_EQ(ball.get<Fields>()->speed, 9.0f);
    EXPECT_EQ(ball.get<Fields>()->target, s.find_path("Ball_1/Trail"));
}

// One broken file and its message, which must begin with the path and line, name the object when
// one is given, and contain each text in says.
struct Bad_Case {
    const char* file;
    int line;            // 0: the message names no line
    std::string object;  // "" when the fault is not in an object
    std::vector<std::string> says;
};

TEST_F(Scene_Loader_Test, EachBadFileFailsWithOneMessageNamingFileObjectAndField) {
    const Bad_Case cases[] = {
        {"bad_syntax.xml", 4, "", {"mismatch"}},
        {"bad_root.xml", 0, "", {"the root element must be <scene>"}},
        {"bad_component.xml", 4, "Court/Net", {"unknown component 'No_Such_Thing'"}},
        {"bad_field.xml", 4, "Holder", {"Fields: unknown field 'speeed'"}},
        {"bad_reference.xml", 5, "Holder", {"Fields: field 'target' (object): no object at 'Court/Nett'"}},
        {"bad_type.xml", 4, "Holder", {"Fields: field 'count' (int): bad value 'seven'"}},
        {"bad_component_reference.xml",
         3,
         "Holder",
         {"Fields: field 'partner' (component): object 'Court' has no component of the referenced type"}},
        {"bad_vector.xml", 2, "Holder", {"Fields: field 'offset' (vector): bad value '1 2'"}},
        {"bad_list_item.xml", 2, "Holder", {"Fields: field 'delays' (float list): bad value '0.5; x'"}},
        {"bad_field_element.xml", 4, "Holder", {"only <field name=\"...\"> may sit inside a component"}},
        {"bad_attribute.xml", 3, "Top/A", {"attribute 'position': bad value '1 2 x'"}},
        {"bad_unknown_attribute.xml", 2, "A", {"unknown attribute 'colour'"}},
        {"bad_no_name.xml", 2, "?", {"an object needs a name"}},
        {"bad_instance.xml",
         4,
         "Holder",
         {"instance of 'No_Such_Template': no object template named 'No_Such_Template'"}},
        {"bad_template_xml.xml",
         3,
         "Holder",
         {"instance of 'Test_Bad_Xml': ", "templates/Test_Bad_Xml.xml:4: ", "mismatch"}},
        {"no_such_file.xml", 0, "", {"cannot read the file"}},
    };
    for (const Bad_Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path file = test_data("scenes") / c.file;
        std::string prefix = file.string() + ":";
        if (c.line) prefix += std::to_string(c.line) + ":";
        // Both ways in are tried with the same file: round 0 loads into the scene made here, round
        // 1 goes through the engine and its current scene.
        for (int through_engine = 0; through_engine < 2; ++through_engine) {
            Log_Capture log;
            std::string error;
            bool loaded = false;
            Scene alone(t.engine(), 7);
            if (through_engine)
                loaded = t.engine().load_scene_file_now(file, 2, error);
            else
                loaded = alone.load(file, error);
            EXPECT_FALSE(loaded);
            // With position 0, rfind can match at the very start or not at all, so this is a
            // starts-with test.
            EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            if (!c.object.empty()) {
                EXPECT_NE(error.find("object '" + c.object + "': "), std::string::npos) << error;
            }
            for (const std::string& fragment : c.says) EXPECT_NE(error.find(fragment), std::string::npos) << error;
            // The message comes back through error and must not be logged as well. What follows <<
            // is evaluated only when the check fails, so front() is not called on an empty list.
            EXPECT_TRUE(log.errors().empty()) << log.errors().front();
            // Nothing of a failed file takes part in the game, not even its awake.
            if (through_engine) {
                EXPECT_TRUE(t.scene().roots().empty());
            } else {
                // No engine steps this scene, so its frame is ended by hand; destroyed objects
                // leave at the end of a frame.
                alone.end_frame();
                EXPECT_TRUE(alone.roots().empty());
                EXPECT_EQ(alone.behaviour_count(), 0);
            }
            EXPECT_TRUE(probe_lines(log).empty());
        }
    }
}

TEST_F(Scene_Loader_Test, ABrokenTemplateNamesItsOwnFileAndField) {
    std::string error;
    EXPECT_FALSE(t.engine().load_scene_file_now(test_data("scenes/bad_template_field.xml"), 0, error));
    // The template's file and line, the object by its name in the scene.
    const std::string where = test_data("templates/Test_Broken.xml").string() + ":3: object 'Broken_1': ";
    // Compared whole, so the scene file must not stand in front. A template whose XML does not
    // parse is reported differently: that message starts at the instance's line in the scene and
    // carries the template's path inside.
    EXPECT_EQ(error, where + "Probe: unknown field 'nope'");
}

struct Spawn_Case {
    const char* label;
    float destroy_delay;
    std::vector<std::string> probe;  // the instance's lifecycle
    int gone_after_frame;            // 0: still there at the end
};

TEST_F(Scene_Loader_Test, TemplatesInstantiateAtAPositionAndGoAtTheEndOfTheFrameOrAfterADelay) {
    // The instance is made in the update of frame 2, awake and enabled at once, and started one
    // frame later. Half a second is 30 frames at 60 a second, so the last row goes at 2 + 30 = 32.
    // With a delay of 0 it is gone before its start would come.
    const Spawn_Case cases[] = {
        {"kept", -1.0f, {"Test_Ball.awake@2", "Test_Ball.enable@2", "Test_Ball.start@3"}, 0},
        {"destroyed at once: gone at the end of the frame, never started",
         0.0f,
         {"Test_Ball.awake@2", "Test_Ball.enable@2", "Test_Ball.disable@2", "Test_Ball.destroy@2"},
         2},
        {"destroyed after half a second",
         0.5f,
         {"Test_Ball.awake@2", "Test_Ball.enable@2", "Test_Ball.start@3", "Test_Ball.disable@32",
          "Test_Ball.destroy@32"},
         32},
    };
    for (const Spawn_Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The expected lines hold absolute frame numbers, so each row needs an engine that counts
        // from its own beginning, with its own registrations.
        Test_Engine e;
        e.registry().add<Fields>("Fields");
        e.registry().add<Probe>("Probe");
        e.registry().add<Spawner>("Spawner");
        ASSERT_TRUE(e.load("spawn.xml"));
        Spawner& spawner = *e.find<Spawner>("Spawner");
        spawner.Destroy_Delay = c.destroy_delay;
        Log_Capture log;
        e.step(2);
        // valid() tells that a handle was stored and holds for the row destroyed at once too,
        // where resolve_object() already gives null; hence the if below.
        EXPECT_TRUE(spawner.spawned.valid());
        if (Object* ball = e.scene().resolve_object(spawner.spawned)) {
            EXPECT_EQ(ball->name(), "Test_Ball");
            EXPECT_TRUE(near(Vec3(1, 0, 4), ball->position()));
            EXPECT_TRUE(near(Vec3(1, 0, 3), ball->find_child("Trail")->position()));
            EXPECT_EQ(ball->get<Fields>()->target, ball->find_child("Trail"));
        }
        // At the top of a round, frame f - 1 is the last one stepped. For the row that goes at 32
        // the object is there at f = 32 and gone at f = 33; the row that goes at 2 meets just the
        // second check, at f = 3.
        for (int f = 3; f <= 60; ++f) {
            // Still there after the frame before it goes, gone after the frame it goes at.
            const bool there = e.scene().resolve_object(spawner.spawned) != nullptr;
            if (c.gone_after_frame && f - 1 == c.gone_after_frame - 1) {
                EXPECT_TRUE(there) << "after frame " << f - 1;
            }
            if (c.gone_after_frame && f - 1 == c.gone_after_frame) {
                EXPECT_FALSE(there) << "after frame " << f - 1;
            }
            e.step();
        }
        EXPECT_EQ(probe_lines(log), c.probe);
        EXPECT_EQ(e.scene().resolve_object(spawner.spawned) != nullptr, c.gone_after_frame == 0);
    }
}

TEST_F(Scene_Loader_Test, EveryInstanceReferencesItsOwnParts) {
    const Object_Template* ball = t.scene().load_template("Test_Ball");
    ASSERT_NE(ball, nullptr);
    Object* a = t.scene().instantiate(*ball, Vec3(0, 0, 0));
    Object* b = t.scene().instantiate(*ball, Vec3(5, 0, 0));
    ASSERT_TRUE(a && b);
    // Both instances have a part named Trail, so a lookup by name across the scene could give b
    // the one that belongs to a.
    EXPECT_EQ(a->get<Fields>()->target, a->find_child("Trail"));
    EXPECT_EQ(b->get<Fields>()->target, b->find_child("Trail"));
    EXPECT_EQ(t.scene().load_template("Test_Ball"), ball);  // loaded once
}

TEST_F(Scene_Loader_Test, AMissingOrBrokenTemplateIsLoggedAndGivesNothing) {
    Log_Capture log;
    EXPECT_EQ(t.scene().load_template("No_Such_Template"), nullptr);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("no object template named 'No_Such_Template'"), std::string::npos);

    log.clear();
    const Object_Template* broken = t.scene().load_template("Test_Broken");
    ASSERT_NE(broken, nullptr);  // its XML is fine; its fields are not
    const int behaviours = t.scene().behaviour_count();
    // Fields are applied when an instance is made, so the fault shows here and not in
    // load_template(). The message uses the template's name for the object, where an instance in a
    // scene file goes by its name there.
    EXPECT_EQ(t.scene().instantiate(*broken, Vec3(0)), nullptr);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Test_Broken.xml:3: object 'Test_Broken': Probe: unknown field 'nope'"),
              std::string::npos)
        << log.errors()[0];
    // A step lets the half-built object leave and gives a stray awake its chance, before the count
    // is compared with the one taken above.
    t.step();
    EXPECT_EQ(t.scene().find("Test_Broken"), nullptr);
    EXPECT_EQ(t.scene().behaviour_count(), behaviours);
    EXPECT_TRUE(probe_lines(log).empty());
}

}  // namespace
}  // namespace deuce
