// Delayed calls and timed sequences against the engine's real frame loop at 1/60 s.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace deuce {
namespace {

// Records "<op>@<frame>" in the journal for each operation run by a delayed call.
class Timer : public Behaviour {
public:
    // invoke finds an operation by its text name, so a method can be scheduled only if it is
    // registered here.
    static void describe(Describer<Timer>& d) {
        d.op("A", &Timer::A);
        d.op("B", &Timer::B);
        d.op("C", &Timer::C);
        d.op("Again", &Timer::Again);
        d.op("Hand_On", &Timer::Hand_On);
    }
    void call_later(std::string_view operation, float delay) { invoke(operation, delay); }
    void A() { record("A"); }
    void B() { record("B"); }
    void C() { record("C"); }
    // Schedules itself with no delay: must run once a frame, not loop within one.
    void Again() {
        record("Again");
        invoke("Again", 0.0f);
    }
    void Hand_On() {
        record("Hand_On");
        invoke("A", 0.0f);
    }
    std::vector<double> times;  // game time of each run
    // Makes the two teardown hooks below schedule calls of their own, so a test can check that
    // calls made by a dying component never run.
    bool call_when_gone = false;

protected:
    void on_disable() override {
        if (call_when_gone) invoke("A", 0.0f);
    }
    void on_destroy() override {
        if (call_when_gone) invoke("B", 0.0f);
    }

private:
    void record(const char* what) {
        // The journal puts the object's name in front, so A on the object Nested at frame 30 reads
        // "Nested.A@30". That prefix tells several Timers apart.
        note(*this, std::string(what) + "@" + std::to_string(clock().frame()));
        times.push_back(clock().time());
    }
};

// Runs sequences handed to it; marks "<label>@<frame>" at each step.
class Sequencer : public Behaviour {
public:
    static void describe(Describer<Sequencer>&) {}
    // The sequence has run up to its first wait by the time this returns, which is why the marks
    // numbered 0 carry the frame in which run was called.
    void run(Sequence s) { start_sequence(std::move(s)); }
    void stop() { stop_all_sequences(); }
    void mark(const std::string& label) {
        note(*this, label + "@" + std::to_string(clock().frame()));
        times.push_back(clock().time());
    }
    std::vector<double> times;
    double now() const { return clock().time(); }

    // Starts the sequence from its own update at that frame (0: never).
    int start_in_update_at = 0;
    // Must be set whenever start_in_update_at is not 0, since calling an empty std::function
    // throws. It is called once, on the matching frame.
    std::function<Sequence()> make;

protected:
    void update() override {
        if (start_in_update_at != 0 && clock().frame() == static_cast<std::uint64_t>(start_in_update_at)) run(make());
    }
};

// Counts coroutine frames that were destroyed, whether they finished, were stopped or dropped.
struct Frame_Count {
    int* freed;
    // Lives as a local inside a coroutine, so it is destroyed with the coroutine frame, either at
    // the normal end or when a suspended frame is thrown away. The int it points to must outlive
    // the sequence.
    ~Frame_Count() { ++*freed; }
};

// The label and the waits are taken by value because the coroutine outlives the call: references
// to the caller's temporaries would dangle after the first wait. The Sequencer and the counter are
// not copied and must stay alive. With n waits it leaves n + 1 marks, so "a" with two waits gives
// a.0, a.1 and a.2.
Sequence steps(Sequencer& s, std::string label, std::vector<float> waits, int* freed) {
    Frame_Count count{freed};
    s.mark(label + ".0");
    for (std::size_t i = 0; i < waits.size(); ++i) {
        co_await wait(waits[i]);
        s.mark(label + "." + std::to_string(i + 1));
    }
}

class Clock_Test : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    // A new engine (frames count from 0 again) with the clock scene loaded.
    void fresh() {
        w = std::make_unique<Test_Engine>();
        // Both classes have to be registered before the load, which creates them from the scene
        // file under these names.
        w->registry().add<Timer>("Timer");
        w->registry().add<Sequencer>("Sequencer");
        ASSERT_TRUE(w->load("clock.xml"));
        // The old pointers died with the previous engine, so they are looked up again after each
        // load made here.
        timer = w->find<Timer>("Timer");
        seq = w->find<Sequencer>("Seq");
        ASSERT_TRUE(timer && seq);
    }
    // Steps frames 1..last, setting the time scale before each frame.
    void run_until(int last, const std::function<float(int)>& scale_at) {
        // Continues from the frame the engine has reached, so a last frame that is already past
        // steps nothing.
        for (int f = static_cast<int>(w->frame()) + 1; f <= last; ++f) {
            w->clock().set_time_scale(scale_at(f));
            w->step();
        }
    }

    std::unique_ptr<Test_Engine> w;
    Timer* timer = nullptr;
    Sequencer* seq = nullptr;
    int freed = 0;
};

// --- delayed calls -------------------------------------------------------------------------

struct Timing_Case {
    const char* label;
    float delay;
    // The scaled range is half open: from 31 for 100 frames covers 31 to 130. With 0 frames the
    // scale is never applied.
    int scaled_from;    // first frame run at `scale`
    int scaled_frames;  // how many frames
    float scale;
    int expected_frame;
};

TEST_F(Clock_Test, DelayedCallsCountGameTime) {
    // At 60 frames a second a delay of 1 s falls due on frame 60. Frozen frames add to that one
    // for one. Midway: 30 normal frames, 100 frozen, then the other 30 give 160. Across the due
    // time: 24 normal frames, 100 frozen, then the remaining 6 give 130.
    const Timing_Case cases[] = {
        {"one second", 1.0f, 0, 0, 1.0f, 60},
        {"half a second", 0.5f, 0, 0, 1.0f, 30},
        {"shorter than a frame runs next frame", 0.004f, 0, 0, 1.0f, 1},
        {"no delay runs next frame", 0.0f, 0, 0, 1.0f, 1},
        {"time scale 0 from the start waits, then resumes", 1.0f, 1, 120, 0.0f, 180},
        {"time scale 0 midway resumes at the right game time", 1.0f, 31, 100, 0.0f, 160},
        {"time scale 0 across the due time", 0.5f, 25, 100, 0.0f, 130},
        {"half speed takes twice the frames", 1.0f, 1, 1000, 0.5f, 120},
    };
    for (const Timing_Case& c : cases) {
        SCOPED_TRACE(c.label);
        fresh();
        const double start = w->clock().time();
        timer->call_later("A", c.delay);
        // Runs far past the latest expected frame, 180, so a call that wrongly ran twice would
        // show up in the journal.
        for (int f = 1; f <= 400; ++f) {
            const bool scaled = f >= c.scaled_from && f < c.scaled_from + c.scaled_frames;
            w->clock().set_time_scale(scaled ? c.scale : 1.0f);
            w->step();
        }
        w->clock().set_time_scale(1.0f);
        EXPECT_EQ(w->journal(), std::vector<std::string>{"Timer.A@" + std::to_string(c.expected_frame)});
        ASSERT_EQ(timer->times.size(), 1u);
        const double game_delay = timer->times[0] - start;
        // A call may be late by up to one frame but never early. With no delay it runs a whole
        // frame later, right on the upper bound, so the small tolerance absorbs rounding.
        EXPECT_GE(game_delay, c.delay);
        EXPECT_LE(game_delay, c.delay + test_frame_time + 1e-6);
    }
}

struct Order_Case {
    const char* label;
    std::vector<std::pair<const char*, float>> calls;  // scheduled in this order, before frame 1
    std::vector<std::string> expected;
};

TEST_F(Clock_Test, DelayedCallsRunInDueOrderWithTiesInSchedulingOrder) {
    // A delay of 0.25 s is 15 frames. Delays of 0.010, 0.005 and 0 s all fall within the first
    // frame of about 0.0167 s, yet they must run by due time, C, B, A, and not in the order they
    // were scheduled.
    const Order_Case cases[] = {
        {"due order", {{"C", 0.75f}, {"A", 0.25f}, {"B", 0.5f}}, {"Timer.A@15", "Timer.B@30", "Timer.C@45"}},
        {"ties keep scheduling order",
         {{"B", 0.25f}, {"A", 0.25f}, {"C", 0.25f}},
         {"Timer.B@15", "Timer.A@15", "Timer.C@15"}},
        {"due order within one frame",
         {{"A", 0.010f}, {"B", 0.005f}, {"C", 0.0f}},
         {"Timer.C@1", "Timer.B@1", "Timer.A@1"}},
        {"the same call twice runs twice", {{"A", 0.25f}, {"A", 0.25f}}, {"Timer.A@15", "Timer.A@15"}},
        {"the same call at two times", {{"A", 0.5f}, {"A", 0.25f}}, {"Timer.A@15", "Timer.A@30"}},
    };
    for (const Order_Case& c : cases) {
        SCOPED_TRACE(c.label);
        fresh();
        for (const std::pair<const char*, float>& call : c.calls) timer->call_later(call.first, call.second);
        // Every scheduling counts, so the same operation scheduled twice is two pending calls and
        // not one replaced.
        EXPECT_EQ(w->clock().pending_calls(), static_cast<int>(c.calls.size()));
        w->step(60);
        EXPECT_EQ(w->take_journal(), c.expected);
        EXPECT_EQ(w->clock().pending_calls(), 0);
    }
}

TEST_F(Clock_Test, NoDelayFromInsideADelayedCallRunsNextFrame) {
    timer->call_later("Again", 0.0f);
    w->find<Timer>("Parent/Nested")->call_later("Hand_On", 0.0f);
    w->step(4);
    // Both calls made during frame 1 wait for frame 2 and keep their scheduling order there, so
    // Timer.Again@2 comes before Nested.A@2.
    EXPECT_EQ(w->journal(), (std::vector<std::string>{"Timer.Again@1", "Nested.Hand_On@1", "Timer.Again@2",
                                                      "Nested.A@2", "Timer.Again@3", "Timer.Again@4"}));
    // What remains is the run of Again already scheduled for frame 5; Nested has nothing left.
    EXPECT_EQ(w->clock().pending_calls(), 1);
}

struct Target_Case {
    const char* label;
    std::function<void(Test_Engine&)> act;  // done after frame 10; the call falls due at frame 30
    bool runs;
};

TEST_F(Clock_Test, DelayedCallsFollowTheirTargetsLife) {
    const Target_Case cases[] = {
        {"disabled behaviour still gets it", [](Test_Engine& e) { e.find<Timer>("Parent/Nested")->set_enabled(false); },
         true},
        {"inactive parent: still gets it", [](Test_Engine& e) { e.scene().find("Parent")->set_active(false); }, true},
        {"destroyed object: dropped", [](Test_Engine& e) { e.scene().destroy(*e.scene().find("Nested")); }, false},
        {"destroyed parent: dropped", [](Test_Engine& e) { e.scene().destroy(*e.scene().find("Parent")); }, false},
        {"a newcomer in the freed slot is not called",
         [](Test_Engine& e) {
             // The handle is copied while the component still exists, because only its slot number
             // can be compared once the component is destroyed. A call that remembered the slot
             // alone would reach the newcomer.
             const Handle<Component> old = e.find<Timer>("Parent/Nested")->handle();
             e.scene().destroy(*e.scene().find("Parent"));
             e.step();
             Object* o = e.scene().create_object("Newcomer");
             Timer* newcomer = e.scene().add_component<Timer>(*o);
             e.scene().finish_creation(*o);
             EXPECT_EQ(newcomer->handle().slot, old.slot);  // else the test proves nothing
         },
         false},
        {"scene unloaded: dropped, even for the next scene's component in the same slot",
         [](Test_Engine& e) { e.load("clock.xml"); }, false},
    };
    for (const Target_Case& c : cases) {
        SCOPED_TRACE(c.label);
        fresh();
        w->find<Timer>("Parent/Nested")->call_later("A", 0.5f);
        w->step(10);
        c.act(*w);
        // Goes on to frame 60, well past the due frame 30, so a call that is merely late cannot
        // pass for a dropped one.
        w->step(50);
        const std::vector<std::string> expected =
            c.runs ? std::vector<std::string>{"Nested.A@30"} : std::vector<std::string>{};
        EXPECT_EQ(w->journal(), expected);
    }
}

TEST_F(Clock_Test, CallsMadeWhileASceneUnloadsDieWithIt) {
    timer->call_when_gone = true;
    w->find<Timer>("Parent/Nested")->call_when_gone = true;
    // The unload runs the hooks that schedule A and B from components on their way out. If those
    // calls were kept, the new components in the same slots could receive them. From here on timer
    // points to a destroyed component and is not used again.
    ASSERT_TRUE(w->load("clock.xml"));  // the same classes in the same slots
    EXPECT_EQ(w->clock().pending_calls(), 0);
    w->step(5);
    EXPECT_TRUE(w->journal().empty());
}

TEST_F(Clock_Test, UnknownOperationIsAClearErrorAndSchedulesNothing) {
    Log_Capture log("clock");
    const int pending = w->clock().pending_calls();
    timer->call_later("No_Such_Operation", 0.1f);
    // Exactly one error is expected, and it names both the object and the operation.
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Timer has no operation \"No_Such_Operation\" to schedule"});
    EXPECT_EQ(w->clock().pending_calls(), pending);
    w->step(30);
    EXPECT_TRUE(w->journal().empty());
}

// --- sequences -----------------------------------------------------------------------------

struct Sequence_Case {
    const char* label;
    std::vector<float> waits;
    int start_in_update_at;  // 0: started before frame 1
    int scaled_from;
    int scaled_frames;
    // Holds one entry more than waits, because the first mark is made before any wait.
    std::vector<int> step_frames;  // the frame of each mark
};

TEST_F(Clock_Test, SequenceWaitsCountGameTime) {
    // Waits add up from the frame of the previous mark: 0.5, 0.25 and 1 s give 30, 45 and 105.
    // Freezing frames 11 to 60 stops the first wait after 10 of its 30 frames; the other 20
    // follow, giving 80, and the later marks shift by the same 50. A wait of 0.1 s is 6 frames, so
    // after 100 frozen frames it ends at 106.
    const Sequence_Case cases[] = {
        {"several waits", {0.5f, 0.25f, 1.0f}, 0, 0, 0, {0, 30, 45, 105}},
        {"time scale 0 holds the wait in progress", {0.5f, 0.25f, 1.0f}, 0, 11, 50, {0, 80, 95, 155}},
        {"waits of no time last a frame each", {0.0f, 0.0f, 0.0f}, 0, 0, 0, {0, 1, 2, 3}},
        {"a wait of no time from an update lasts until the next frame", {0.0f, 0.0f}, 5, 0, 0, {5, 6, 7}},
        {"started in an update", {0.25f}, 5, 0, 0, {5, 20}},
        {"time scale 0 for the whole wait", {0.1f}, 0, 1, 100, {0, 106}},
    };
    for (const Sequence_Case& c : cases) {
        SCOPED_TRACE(c.label);
        fresh();
        Sequencer& s = *seq;
        const std::vector<float> waits = c.waits;
        int* count = &freed;
        freed = 0;
        if (c.start_in_update_at == 0)
            s.run(steps(s, "s", waits, count));
        else {
            s.start_in_update_at = c.start_in_update_at;
            // The lambda is not a coroutine itself: it passes its captures on as arguments, and
            // steps keeps its own copies. So nothing in the sequence depends on the lambda staying
            // alive.
            s.make = [&s, waits, count]() { return steps(s, "s", waits, count); };
        }
        // With 0 scaled frames the range is empty and the scale stays 1. Frame 200 lies past the
        // last expected mark, at 155.
        run_until(200, [&c](int f) { return f >= c.scaled_from && f < c.scaled_from + c.scaled_frames ? 0.0f : 1.0f; });
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < c.step_frames.size(); ++i)
            expected.push_back("Seq.s." + std::to_string(i) + "@" + std::to_string(c.step_frames[i]));
        EXPECT_EQ(w->take_journal(), expected);
        // The coroutine frame is freed once, at its normal end, with no stop needed.
        EXPECT_EQ(freed, 1);
    }
}

TEST_F(Clock_Test, StopAllFromOutsideEndsEverySequenceOfThatBehaviourOnly) {
    Sequencer& other = *w->find<Sequencer>("Other_Seq");
    seq->run(steps(*seq, "a", {0.5f, 0.5f}, &freed));
    seq->run(steps(*seq, "b", {0.25f, 0.25f}, &freed));
    other.run(steps(other, "c", {0.5f}, &freed));
    w->step(20);
    seq->stop();
    // Both sequences are suspended in a wait when stop is called from outside, so their frames are
    // already gone when it returns. The one owned by Other_Seq is untouched and still reaches its
    // mark at frame 30.
    EXPECT_EQ(freed, 2);
    w->step(60);
    EXPECT_EQ(w->take_journal(), (std::vector<std::string>{"Seq.a.0@0", "Seq.b.0@0", "Other_Seq.c.0@0", "Seq.b.1@15",
                                                           "Other_Seq.c.1@30"}));
    // A stop is not a ban: new sequences run.
    seq->run(steps(*seq, "d", {0.25f}, &freed));
    // The clock stands at frame 20 + 60 = 80, so a wait of 0.25 s ends at 95.
    w->step(15);
    EXPECT_EQ(w->take_journal(), (std::vector<std::string>{"Seq.d.0@80", "Seq.d.1@95"}));
    // Two were stopped, and c and d finished by themselves.
    EXPECT_EQ(freed, 4);
    EXPECT_EQ(w->clock().pending_calls(), 0);
}

Sequence quitter(Sequencer& s, int* freed) {
    Frame_Count count{freed};
    s.mark("q.0");
    co_await wait(0.25f);
    // A coroutine must not be destroyed while it is executing, so its own stop can end it only
    // once it suspends again. Here that is the next co_await, and the last mark is never reached.
    s.stop();
    s.mark("q.after_stop");  // runs: a stop takes effect at the next wait
    co_await wait(0.25f);
    s.mark("q.never");
}

Sequence inner_quitter(Sequencer& s, int* freed) {
    Frame_Count count{freed};
    s.mark("inner.0");
    s.stop();
    co_await wait(0.1f);
    s.mark("inner.never");
}

Sequence outer(Sequencer& s, int* freed) {
    Frame_Count count{freed};
    s.mark("outer.0");
    co_await wait(0.25f);
    // Starts a sequence while this one is running. The inner one calls stop before its first wait,
    // so the stop arrives while outer is still inside run. Outer must survive until control
    // returns and it reaches its own next wait, hence the mark after_inner in the same frame 15.
    s.run(inner_quitter(s, freed));
    s.mark("outer.after_inner");
    co_await wait(0.25f);
    s.mark("outer.never");
}

Sequence restarter(Sequencer& s, int* freed) {
    Frame_Count count{freed};
    co_await wait(0.25f);
    s.stop();
    // Started after the stop but before the stop has ended this sequence. A stop covers only
    // sequences that existed when it was called, so the fresh one has to live on and make its
    // second mark at frame 30.
    s.run(steps(s, "fresh", {0.25f}, freed));
    co_await wait(0.25f);
    s.mark("restarter.never");
}

struct Inside_Case {
    const char* label;
    std::function<void(Sequencer&, int*)> start;
    std::vector<std::string> expected;
    int frames_freed;
};

TEST_F(Clock_Test, StopAllFromInsideARunningSequence) {
    // The stops come at frame 15, after a wait of 0.25 s. The sibling is due at frame 30, so its
    // second mark must be missing although its frame is still freed.
    const Inside_Case cases[] = {
        {"stops itself and its siblings at the next wait",
         [](Sequencer& s, int* f) {
             s.run(quitter(s, f));
             s.run(steps(s, "sibling", {0.5f}, f));
         },
         {"Seq.q.0@0", "Seq.sibling.0@0", "Seq.q.after_stop@15", "Other_Seq.o.0@0", "Other_Seq.o.1@60"},
         2},
        {"a nested sequence stops the one that started it",
         [](Sequencer& s, int* f) { s.run(outer(s, f)); },
         {"Seq.outer.0@0", "Seq.inner.0@15", "Seq.outer.after_inner@15", "Other_Seq.o.0@0", "Other_Seq.o.1@60"},
         2},
        {"a sequence started after the stop runs",
         [](Sequencer& s, int* f) { s.run(restarter(s, f)); },
         {"Seq.fresh.0@15", "Seq.fresh.1@30", "Other_Seq.o.0@0", "Other_Seq.o.1@60"},
         2},
    };
    for (const Inside_Case& c : cases) {
        SCOPED_TRACE(c.label);
        fresh();
        Sequencer& s = *w->find<Sequencer>("Seq");
        Sequencer& other = *w->find<Sequencer>("Other_Seq");
        int other_freed = 0;
        freed = 0;
        c.start(s, &freed);
        // A control on another behaviour: its 1 s wait must end at frame 60 whatever the first
        // behaviour stops. It has its own counter so that the other count stays exact.
        other.run(steps(other, "o", {1.0f}, &other_freed));
        w->step(90);
        // Sort the two behaviours' lines apart: each keeps its own order.
        std::vector<std::string> lines;
        // The match is tested at position 0 only, so "Seq." does not also pick up lines that begin
        // with "Other_Seq.".
        for (const std::string& l : w->journal())
            if (l.rfind("Seq.", 0) == 0) lines.push_back(l);
        for (const std::string& l : w->journal())
            if (l.rfind("Other_Seq.", 0) == 0) lines.push_back(l);
        EXPECT_EQ(lines, c.expected);
        EXPECT_EQ(freed, c.frames_freed);
        EXPECT_EQ(other_freed, 1);
        EXPECT_EQ(w->clock().pending_calls(), 0);
    }
}

TEST_F(Clock_Test, SequencesOfADestroyedBehaviourOrAnUnloadedSceneAreDropped) {
    const std::function<void(Test_Engine&)> ends[] = {
        [](Test_Engine& e) { e.scene().destroy(*e.scene().find("Seq")); },
        [](Test_Engine& e) { e.load("clock.xml"); },
    };
    for (const std::function<void(Test_Engine&)>& end : ends) {
        fresh();
        freed = 0;
        seq->run(steps(*seq, "s", {0.25f, 0.25f, 0.25f}, &freed));
        // Frame 20 lies inside the second wait, which would end at frame 30, so the sequence is
        // suspended when its owner goes.
        w->step(20);
        end(*w);
        w->step(60);
        std::vector<std::string> lines = w->journal();
        const std::vector<std::string> expected = {"Seq.s.0@0", "Seq.s.1@15"};
        if (!lines.empty()) {  // an unload takes the journal with it
            EXPECT_EQ(lines, expected);
        }
        // The sequence never finished, so this one count comes from its suspended frame being
        // destroyed.
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(w->clock().pending_calls(), 0);
    }
}

// Writes the elapsed game time only after both waits. A sequence dropped earlier leaves the
// caller's -1 in place, which the lower bound in the test then rejects.
Sequence timed(Sequencer& s, float first, float second, double* took, int* freed) {
    Frame_Count count{freed};
    const double begun = s.now();
    co_await wait(first);
    co_await wait(second);
    *took = s.now() - begun;
}

TEST_F(Clock_Test, ManySequencesRunAtOnce) {
    const int n = 500;
    std::vector<double> took(n, -1.0);
    Sequencer& other = *w->find<Sequencer>("Other_Seq");
    for (int i = 0; i < n; ++i) {
        Sequencer& owner = i % 2 ? *seq : other;
        // Spreads the due times out: for i = 73 the waits are 0.23 s and 0.115 s, 0.345 s
        // together, and being odd it belongs to seq.
        owner.run(timed(owner, 0.01f * static_cast<float>(i % 50), 0.1f + 0.005f * static_cast<float>(i % 7), &took[i],
                        &freed));
    }
    // Each waiting sequence counts as one pending call, including those whose first wait is 0.
    EXPECT_EQ(w->clock().pending_calls(), n);
    // 120 frames are 2 s of game time; the longest pair of waits is 0.49 + 0.13 = 0.62 s.
    w->step(120);
    EXPECT_EQ(freed, n);
    EXPECT_EQ(w->clock().pending_calls(), 0);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const double waited = 0.01 * (i % 50) + 0.1 + 0.005 * (i % 7);
        // Each of the two waits ends on the first frame at or after its due time.
        EXPECT_GE(took[i], waited - 1e-6);
        // Each wait can overrun its due time by up to a frame and the second starts where the
        // first really ended, so the two delays add up.
        EXPECT_LT(took[i], waited + 2 * test_frame_time);
    }
}

}  // namespace
}  // namespace deuce
