/*
 * Drives a headless game through purchases, resets, reward videos and match endings, and checks
 * each outcome against a prediction. An operation copies the current state, edits the copy into
 * what it expects, passes it to announce_, lets the game act, and ends in expect(), which calls
 * done_ or fills problem_. purchase() needs the store scene already loaded, while open_store() and
 * match_result() load their own. random_operation() picks among them and plays a won match when a
 * purchase or a video could not run.
 */
#include "tools/faults/game_driver.h"

#include "app/game_components.h"
#include "frontend/store_script.h"
#include "frontend/ui_manager.h"
#include "frontend/video_ad_store.h"
#include "game/main_camera.h"
#include "game/scenes.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/widgets.h"

namespace deuce {
namespace {

const float k_frame = 1.0f / 60.0f;

Engine_Options driver_options(const std::filesystem::path& data_dir, std::uint64_t seed) {
    Engine_Options o;
    o.headless = true;
    o.data_dir = data_dir;
    o.seed = seed;
    return o;
}

// The store's six categories: ownership prefix, the category, and the controls that step and buy.
struct Category_Ops {
    const char* prefix;
    Store_Script::Category category;
    void (Store_Script::*next)();
    void (Store_Script::*buy)();
};

// The position in this table is the category number purchase() takes. A prefix joined to an item
// number makes the ownership key, so item 3 of the last row is "IsPurchase_Ball_3".
const Category_Ops k_categories[] = {
    {"IsPurchase_Country_", Store_Script::Category::Country, &Store_Script::OnNext_Country,
     &Store_Script::OnPurchase_Country},
    {"IsPurchase_Voice_", Store_Script::Category::Voice, &Store_Script::OnSwitch_Voice,
     &Store_Script::OnPurchase_Voice},
    {"IsPurchase_Weather_", Store_Script::Category::Weather, &Store_Script::OnNext_Weather,
     &Store_Script::OnPurchase_Weather},
    {"IsPurchase_Stadium_", Store_Script::Category::Stadium, &Store_Script::OnNext_Stadium,
     &Store_Script::OnPurchase_Stadium},
    {"IsPurchase_Racket_", Store_Script::Category::Racket, &Store_Script::OnNext_Racket,
     &Store_Script::OnPurchase_Racket},
    {"IsPurchase_Ball_", Store_Script::Category::Ball, &Store_Script::OnNext_Ball, &Store_Script::OnPurchase_Ball},
};
const int k_category_count = static_cast<int>(sizeof k_categories / sizeof k_categories[0]);

// Depth first, the object itself before its children; the first offer met wins, and null means the
// subtree has none.
Video_Ad_Store* find_offer(const Object& o) {
    if (Video_Ad_Store* v = o.get<Video_Ad_Store>()) return v;
    for (const Object* child : o.children())
        if (Video_Ad_Store* v = find_offer(*child)) return v;
    return nullptr;
}

Video_Ad_Store* find_offer(const Scene& scene) {
    for (const Object* root : scene.roots())
        if (Video_Ad_Store* v = find_offer(*root)) return v;
    return nullptr;
}

}  // namespace

// announce is called without a check, so it must hold a function; done may be empty.
Game_Driver::Game_Driver(const std::filesystem::path& data_dir, std::uint64_t seed, Announce announce, Done done)
    : engine_(driver_options(data_dir, seed)), announce_(std::move(announce)), done_(std::move(done)) {
    register_game_components(engine_.registry());
    // The shortest clip the settings allow, always ready.
    Settings& s = engine_.settings();
    s.set("video.ready_delay", "0");
    s.set("video.reload_delay", "0");
    s.set("video.failure_rate", "0");
    s.set("video.length", "1");
    s.set("video.skip_after", "0.5");
}

Save_State Game_Driver::state() const { return read_state(const_cast<Engine&>(engine_).prefs()); }

void Game_Driver::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_.frame(k_frame);
}

bool Game_Driver::tap(const std::string& path) {
    Object* o = engine_.scene().find_path(path);
    const Widget* w = o ? o->get<Widget>() : nullptr;
    // A widget without width has no middle to press, so it counts as not there, like a missing or
    // inactive one.
    if (!w || !o->active() || w->screen_rect().size().x <= 0.0f) return false;
    const Vec2 at = w->screen_rect().center();
    // Press and release each get a frame of their own, so the game sees them one after the other;
    // one more frame runs before the caller looks at the result.
    engine_.input().inject_pointer(Pointer_Event_Kind::Down, at);
    step();
    engine_.input().inject_pointer(Pointer_Event_Kind::Up, at);
    step();
    step();
    return true;
}

// Null in any other scene, so callers use it both to reach the store and to test that the store is
// loaded.
Store_Script* Game_Driver::store() {
    return engine_.scene_index() == scenes::store ? main_camera_component<Store_Script>(engine_.scene()) : nullptr;
}

bool Game_Driver::video_offer_present() {
    return engine_.scene_index() == scenes::store && find_offer(engine_.scene()) != nullptr;
}

bool Game_Driver::expect(const Save_State& expected, const char* what) {
    const Save_State now = state();
    if (now == expected) {
        problem_.clear();
        if (done_) done_();
        return true;
    }
    // A non-empty problem_ is how random_operation() tells a wrong outcome from an operation that
    // merely could not run.
    problem_ = std::string(what) + ": expected " + state_text(expected) + ", the game holds " + state_text(now);
    return false;
}

bool Game_Driver::open_store(bool reset) {
    std::string error;
    if (!engine_.load_scene_now(scenes::store, error)) {
        problem_ = error;
        return false;
    }
    Store_Script* s = store();
    if (!s) {
        problem_ = "no Store_Script on the store's main camera";
        return false;
    }
    // Taken before the first frame runs, so what the store's start changes has to be predicted
    // below.
    Save_State expected = state();
    if (reset) {
        // Everything but item 0 of each category goes; the coins start over.
        s->ResetAll = true;
        // The loop walks this copy because remove() alters the list in expected.
        const Save_State before = expected;
        expected.coins = 800;
        for (const std::string& key : before.owned)
            if (key.size() < 2 || key.compare(key.size() - 2, 2, "_0") != 0) expected.remove(key);
    }
    // Added after the removals and in both modes, so item 0 is expected even when the save did not
    // own it before.
    for (const std::string& prefix : ownership_prefixes()) expected.add(prefix + "0");
    announce_(expected);
    step();  // the store starts: reset, then item 0 of every category
    return expect(expected, reset ? "reset" : "store start");
}

bool Game_Driver::purchase(int category) {
    Store_Script* s = store();
    // Refusals here and below leave problem_ as it was, which tells random_operation() that
    // nothing could be bought.
    if (!s || category < 0 || category >= k_category_count) return false;
    const Category_Ops& c = k_categories[category];
    const int count = s->item_count(c.category);
    Save_State expected = state();
    // Step to an item not owned yet, as a player would with the arrows.
    bool found = false;
    // Starts at the item now selected and steps at most once for each item, so a category owned in
    // full ends with found still false.
    for (int tries = 0; tries < count && !found; ++tries) {
        const std::string key = c.prefix + std::to_string(s->current(c.category));
        if (!expected.owns(key)) {
            found = true;
            break;
        }
        (s->*c.next)();
    }
    // Read after the stepping, because the call names only the category and not an item. Having
    // exactly the price is enough: 300 coins buy an item costing 300 and leave 0.
    const int price = s->price(c.category);
    if (!found || s->Current_Money < price) return false;
    expected.coins -= price;
    expected.add(c.prefix + std::to_string(s->current(c.category)));
    announce_(expected);
    (s->*c.buy)();
    return expect(expected, "purchase");
}

bool Game_Driver::open_video_store() {
#ifdef DEUCE_FAULTS_VIDEO_SCENE
    std::string error;
    // Loaded under the store's scene index, so store() and video_offer_present() accept this scene
    // as the store.
    if (!engine_.load_scene_file_now(DEUCE_FAULTS_VIDEO_SCENE, scenes::store, error)) {
        problem_ = error;
        return false;
    }
    // The store in it starts as any store does: item 0 of every category it lists.
    Save_State expected = state();
    if (!store()) return false;
    for (const std::string& prefix : ownership_prefixes()) expected.add(prefix + "0");
    announce_(expected);
    step();
    return expect(expected, "video store start");
#else
    return false;
#endif
}

bool Game_Driver::watch_store_video() {
    // A store that already carries an offer is used as it stands; the other scene is loaded only
    // when there is none.
    if (!video_offer_present() && !open_video_store()) return false;
    Video_Ad_Store* offer = engine_.scene_index() == scenes::store ? find_offer(engine_.scene()) : nullptr;
    Store_Script* s = store();
    if (!offer || !s) return false;
    // At most 600 frames, ten seconds of game time at 1/60 s each.
    for (int i = 0; i < 600 && !offer->IsVideoReady; ++i) step();
    if (!offer->IsVideoReady) {
        problem_ = "the video offer never became ready";
        return false;
    }
    offer->Show_Ad_For_Money();
    const std::string close = "Rewarded_Video/Button_Close";
    // Running out of frames is not reported here: tap() applies the same visibility test below,
    // fails, and sets the problem.
    for (int i = 0; i < 600; ++i) {
        Object* o = engine_.scene().find_path(close);
        const Widget* w = o ? o->get<Widget>() : nullptr;
        if (o && o->active() && w && w->screen_rect().size().x > 0.0f) break;
        step();
    }
    Save_State expected = state();
    // Worked out before the tap that closes the clip, from the store's own count: 800 coins and a
    // reward of 100 predict 900.
    expected.coins = s->Current_Money + offer->Reward_Video;
    announce_(expected);
    if (!tap(close)) {
        problem_ = "the clip's close control never showed";
        return false;
    }
    // Allows up to ten further frames for the payment to arrive, stopping at the first one that
    // matches; expect() still gives the verdict.
    for (int i = 0; i < 10 && state() != expected; ++i) step();
    return expect(expected, "store video");
}

bool Game_Driver::match_result(bool win, int rung, int reward) {
    Prefs& prefs = engine_.prefs();
    // The set-up the ladder tile writes before the match loads; none of it is part of the checked state.
    prefs.write_int("Match_Type", 1);
    prefs.write_int("Country_AI_Tournament", rung);
    prefs.write_int("Reward_Win_Tournament", reward);
    // Whole-number division, as in the prediction for a loss below, so the two agree: a reward of
    // 50 pays 12.
    prefs.write_int("Reward_Lose_Tournament", reward / 4);
    prefs.write_int("IsExtraTime", 0);
    prefs.save();
    std::string error;
    if (!engine_.load_scene_now(scenes::match, error)) {
        problem_ = error;
        return false;
    }
    step();
    UI_Manager* ui = main_camera_component<UI_Manager>(engine_.scene());
    if (!ui) {
        problem_ = "no UI_Manager on the match's main camera";
        return false;
    }
    // Read once the match has run its first frame, so only the effects of the result screen are
    // left to predict.
    Save_State expected = state();
    // The match joins the record in the save that pays it.
    expected.played += 1;
    if (win) {
        expected.coins += reward;
        // Both rung records only ever rise: with last_win at 7, a win on rung 5 leaves 7 and one
        // on rung 9 makes it 9. A loss touches neither.
        if (rung > expected.last_win) expected.last_win = rung;
        expected.won += 1;
        if (rung > expected.best_rung) expected.best_rung = rung;
    } else {
        expected.coins += reward / 4;
    }
    announce_(expected);
    if (win)
        ui->Show_Win();
    else
        ui->Show_Lose();
    return expect(expected, win ? "win screen" : "lose screen");
}

bool Game_Driver::random_operation(std::mt19937& random) {
    // Cleared first, so that a message left by an earlier operation is not taken for a failure of
    // this one.
    problem_.clear();
    std::uniform_int_distribution<int> pick(0, 99);
    // Of the rolls 0 to 99, 40 buy, 20 watch a video, 25 play a match, 7 reset the store and 8
    // just reopen it.
    const int roll = pick(random);
    if (roll < 40) {
        // A match leaves the game in the match scene, so a purchase may have to load the store
        // first.
        if (!store() && !open_store(false)) return false;
        std::uniform_int_distribution<int> category(0, k_category_count - 1);
        if (purchase(category(random))) return true;
        // A real mismatch must reach the caller; only a purchase that could not run goes on to the
        // match.
        if (!problem_.empty()) return false;
        // Nothing affordable: earn instead.
        return match_result(true, std::uniform_int_distribution<int>(0, 19)(random), 600);
    }
    if (roll < 60) {
        if (watch_store_video()) return true;
        if (!problem_.empty()) return false;
        return match_result(true, std::uniform_int_distribution<int>(0, 19)(random), 300);
    }
    if (roll < 85) {
        std::uniform_int_distribution<int> rung(0, 19);
        std::uniform_int_distribution<int> reward(50, 900);
        // About seven matches in ten are won; with rewards from 50 to 900, a loss pays 12 to 225.
        return match_result(pick(random) < 70, rung(random), reward(random));
    }
    if (roll < 92) return open_store(true);
    return open_store(false);
}

}  // namespace deuce
