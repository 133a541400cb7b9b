// The winning celebration in the match scene: fireworks from the deciding point, firecracker pops
// from 2 to 3 s after it on three random rhythms, each pop's object gone 1.1 s after it starts;
// nothing of it when the opponent wins.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "match/match_controller.h"
#include "match/winning_celebration.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/scene.h"
#include "support/alloc_count.h"
#include "support/match_fixture.h"

namespace deuce {
namespace {

constexpr double frame = 1.0 / 60.0;

struct Pop {
    std::string sound;
    double seen;               // first frame it existed
    double gone = -1.0;        // first frame it did not
    bool played = false;       // its source sounded
    std::uint64_t object = 0;  // which sound object showed it
};

// Every firecracker pop that comes and goes, watched after each frame: a sound object showing
// (active and not on its way out). An object shown again later is a new pop.
class Pop_Watch {
public:
    explicit Pop_Watch(Match_Fixture& f) : f_(f) {}
    void observe() {
        const double now = f_.now();
        std::map<std::uint64_t, bool> present;
        for (Object* o : f_.engine().scene().roots()) {
            if (o->name().rfind("Firecracker_Sound_", 0) != 0 || o->pending_destroy() || !o->active()) continue;
            const std::uint64_t slot = o->handle().slot;
            const std::uint64_t key = (slot << 32) | o->handle().generation;
            present[key] = true;
            if (!showing_.count(key)) {
                showing_[key] = pops.size();
                pops.push_back(Pop{o->name(), now});
                pops.back().object = key;
            }
            if (const Sound_Source* s = o->get<Sound_Source>(); s && s->is_playing()) pops[showing_[key]].played = true;
        }
        for (std::map<std::uint64_t, std::size_t>::iterator it = showing_.begin(); it != showing_.end();) {
            if (present.count(it->first)) {
                ++it;
                continue;
            }
            pops[it->second].gone = now;
            it = showing_.erase(it);
        }
    }
    void run_for(double seconds) {
        const double end = f_.now() + seconds - 1e-6;
        while (f_.now() < end) {
            f_.step();
            observe();
        }
    }
    std::vector<Pop> pops;

private:
    Match_Fixture& f_;
    std::map<std::uint64_t, std::size_t> showing_;  // pop index of each object showing now
};

// A one-game match (extra time with one game to win), loaded.
bool load_one_game_match(Match_Fixture& f) {
    f.use_countries(13, 15);
    f.use_extra_time(1, 0, 0);
    return f.load();
}

// The match won by one side in four straight points; the time of the deciding point.
double win_match(Match_Fixture& f, bool player_wins) {
    for (int n = 0; n < 4; ++n)
        if (!f.play_point(player_wins, n)) return -1.0;
    const Recorded_Call* last = f.banner_calls.last("Show_Notification");
    return last && last->text.find("WON THE MATCH") != std::string::npos ? last->time : -1.0;
}

TEST(PresentationCelebration, ThePlayersWinSetsOffFireworksAndPops) {
    Match_Fixture f;
    ASSERT_TRUE(load_one_game_match(f));
    Object& fireworks = f.object("Effects/Firecrackers");
    EXPECT_FALSE(fireworks.active());
    const double deciding = win_match(f, true);
    ASSERT_GT(deciding, 0.0);
    ASSERT_TRUE(f.controller().state().IsGameOver);
    EXPECT_TRUE(fireworks.active());
    const Particle_System& sparks = *fireworks.get<Particle_System>();

    Pop_Watch watch(f);
    watch.run_for(2.0 - (f.now() - deciding) - frame);
    EXPECT_TRUE(watch.pops.empty()) << "a pop before 2 s";
    EXPECT_GT(sparks.alive_count(f.now()), 0);
    watch.run_for(1.0 + 2 * frame);
    // One first pop of each sound, each between 2.0 and 3.0 s after the deciding point.
    std::map<std::string, double> first;
    for (const Pop& p : watch.pops)
        if (!first.count(p.sound)) first[p.sound] = p.seen - deciding;
    ASSERT_EQ(first.size(), 3u);
    for (const auto& [sound, t] : first) {
        SCOPED_TRACE(sound);
        EXPECT_GE(t, 2.0 - frame);
        EXPECT_LE(t, 3.0 + frame);
    }

    // They keep coming, each on its own rhythm, and every object leaves 1.1 s after it started
    // (one frame after it was made).
    watch.run_for(8.0);
    EXPECT_GE(watch.pops.size(), 3u * 6u);
    int finished = 0;
    for (const Pop& p : watch.pops) {
        EXPECT_TRUE(p.played) << p.sound << " at " << p.seen;
        if (p.gone < 0.0) continue;
        ++finished;
        EXPECT_NEAR(p.gone - p.seen, frame + 1.1, frame + 1e-6) << p.sound << " at " << p.seen;
    }
    EXPECT_GE(finished, 3 * 5);
    EXPECT_TRUE(fireworks.active());
    EXPECT_GT(sparks.alive_count(f.now()), 0);
}

TEST(PresentationCelebration, TheOpponentsWinHasNone) {
    Match_Fixture f;
    ASSERT_TRUE(load_one_game_match(f));
    Object& fireworks = f.object("Effects/Firecrackers");
    ASSERT_GT(win_match(f, false), 0.0);
    Pop_Watch watch(f);
    watch.run_for(10.0);
    EXPECT_FALSE(fireworks.active());
    EXPECT_TRUE(watch.pops.empty());
    EXPECT_EQ(f.celebration_calls.count("Start_Celebration"), 0);
}

TEST(PresentationCelebration, EqualBoundsGiveAFixedRhythm) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    f.celebration().Min_Delay = 0.5f;
    f.celebration().Max_Delay = 0.5f;
    const double start = f.now();
    f.celebration().Start_Celebration();
    Pop_Watch watch(f);
    watch.run_for(3.6);
    // 1.5 s, then a pop of each sound every 0.5 s: at 2.0, 2.5, 3.0 and 3.5.
    ASSERT_EQ(watch.pops.size(), 12u);
    for (std::size_t k = 0; k < watch.pops.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(watch.pops[k].sound, "Firecracker_Sound_" + std::to_string(k % 3 + 1));
        EXPECT_NEAR(watch.pops[k].seen - start, 2.0 + 0.5 * static_cast<double>(k / 3), (k / 3 + 2) * frame);
    }
}

// Every pop showed its sound and, once over, lasted its 1.1 s from the frame after it showed.
void expect_full_pops(const std::vector<Pop>& pops, int finished_at_least) {
    int finished = 0;
    for (const Pop& p : pops) {
        EXPECT_TRUE(p.played) << p.sound << " at " << p.seen;
        if (p.gone < 0.0) continue;
        ++finished;
        EXPECT_NEAR(p.gone - p.seen, frame + 1.1, frame + 1e-6) << p.sound << " at " << p.seen;
    }
    EXPECT_GE(finished, finished_at_least);
}

TEST(PresentationCelebration, ALongCelebrationShowsItsSoundObjectsAgainAndMakesNothingOnTheHeap) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    f.celebration().Start_Celebration();
    Pop_Watch watch(f);
    watch.run_for(3.0);
    ASSERT_FALSE(watch.pops.empty());
    // The engine's frames alone: the fixture's own records grow as they note things.
    long allocations = 0;
    for (int i = 0; i < 20 * 60; ++i) {
        const long before = test_allocation_count();
        f.engine().frame(static_cast<float>(frame));
        allocations += test_allocation_count() - before;
        watch.observe();
    }
    EXPECT_EQ(allocations, 0);
    // About one pop a second of each sound, every one heard, from a few objects shown again.
    EXPECT_GE(watch.pops.size(), 3u * 18u);
    expect_full_pops(watch.pops, 3 * 17);
    std::set<std::uint64_t> objects;
    for (const Pop& p : watch.pops) objects.insert(p.object);
    EXPECT_LE(objects.size(), 3u * 4u);
}

TEST(PresentationCelebration, PausesShorterThanASoundStillGiveEveryPopItsWholeSound) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    // Far shorter than the 1.1 s a pop lasts: about eleven of each sound at once.
    f.celebration().Min_Delay = 0.1f;
    f.celebration().Max_Delay = 0.1f;
    f.celebration().Start_Celebration();
    Pop_Watch watch(f);
    watch.run_for(5.0);
    std::map<std::string, int> per_sound;
    for (const Pop& p : watch.pops) ++per_sound[p.sound];
    ASSERT_EQ(per_sound.size(), 3u);
    for (const auto& [sound, count] : per_sound) {
        SCOPED_TRACE(sound);
        // From 1.6 s on, a pop every 0.1 s, each late by up to a frame.
        EXPECT_GE(count, 25);
    }
    expect_full_pops(watch.pops, 3 * 20);
}

TEST(PresentationCelebration, APauseHoldsThePopsBack) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    f.celebration().Start_Celebration();
    Pop_Watch watch(f);
    watch.run_for(1.0);
    f.engine().clock().set_time_scale(0.0f);
    for (int i = 0; i < 300; ++i) {
        f.step();
        watch.observe();
    }
    EXPECT_TRUE(watch.pops.empty());
    f.engine().clock().set_time_scale(1.0f);
    watch.run_for(2.0 + frame);
    std::map<std::string, int> sounds;
    for (const Pop& p : watch.pops) ++sounds[p.sound];
    EXPECT_EQ(sounds.size(), 3u);
}

}  // namespace
}  // namespace deuce
