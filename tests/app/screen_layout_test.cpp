// Every screen of the game, laid out and drawn off screen at the sizes a player is likely to have
// (1280x720, 1920x1080, 720x1280, 1024x768, and phones either way up: 360x640, 390x844 and their
// landscape sides): no text runs out of its box, every control a player can tap is at least 88 units
// each way (44 px, a fingertip, on a 360x640 phone, where a canvas unit is half a pixel), no two
// such controls of one overlay overlap (a pulsing one at its largest), none leaves the screen, the
// pieces of the match's screen that show together keep apart, a control the screen hides leaves
// no hole among the others, and every control answers a tap (a pressed look, the scene's tap sound).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/video_ad_button_blink.h"
#include "platform/audio.h"
#include "platform/http.h"
#include "platform/object.h"
#include "platform/offscreen.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui/text_layout.h"
#include "platform/widgets.h"
#include "support/frontend_fixture.h"

namespace deuce {
namespace {

constexpr float min_target = 88.0f;  // canvas units
// Glyphs may reach a little past their line box (bearings, accents); more than this is overflow.
constexpr float text_slack = 2.0f;

struct Screen {
    const char* name;
    int scene;
    double settle;                  // game seconds after the scene opens
    std::vector<const char*> taps;  // controls tapped to get there, in order
    std::vector<const char*> show;  // overlays switched on directly (their own flow is tested elsewhere)
    std::vector<const char*> hide;
    std::vector<std::pair<const char*, const char*>> apart;  // widgets that must not overlap
    // Parents whose shown controls must sit packed, leaving no hole where a hidden one would be.
    std::vector<const char*> packed = {};
    // Before the scene opens (stored keys, settings); after it has settled (the state to look at).
    std::function<void(Frontend_Fixture&)> before = nullptr;
    std::function<void(Frontend_Fixture&)> after = nullptr;
    // A panel over the whole screen: only its own controls can be tapped, so only they are judged.
    const char* modal = nullptr;
};

const char* const scoreboard = "UI/Scoreboard/Panel";
const char* const pause_button = "UI/InGame_UI/Button_Pause";
const char* const hint = "UI/InGame_UI/First_Hint";
const char* const replay_banner = "UI/Panel_Replay/Banner";
const char* const skip_button = "UI/Panel_Replay/Button_Skip";
const char* const pause_card = "Canvas_Pause/Card";
const char* const result_card = "Canvas_WinLose/Card";
const char* const result_buttons = "Canvas_WinLose/Card/Buttons";
const char* const result_next = "Canvas_WinLose/Card/Buttons/Button_Next";
const char* const ladder_grid = "Canvas_Menu/Panel_Match_Selection/Panel_Select_Tournament/Grid";
const char* const video_button = "Canvas_Store/Tabs/Button_Video";
const char* const to_ladder[] = {"Canvas_Menu/Panel_Main_Menu/Button_Play",
                                 "Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Tournament"};

// A store whose rewarded video is ready, its button caught at the peak of its pulse.
void video_ready(Frontend_Fixture& f) { f.engine().settings().set("video.ready_delay", "0"); }
void pulse_peak(Frontend_Fixture& f) {
    Object* button = f.object(video_button);
    const Video_Ad_Button_Blink* blink = f.get<Video_Ad_Button_Blink>("Video_Ads");
    ASSERT_TRUE(button && blink);
    ASSERT_TRUE(button->get<Button>()->usable()) << "no video ready";
    button->set_local_scale(Vec3(blink->Max_Scale));
}
// The not-enough-coins panel's video control at the peak of its own pulse.
const char* const coins_panel = "Canvas_Store/Panel_Not_Enough_Coins";
const char* const coins_video = "Canvas_Store/Panel_Not_Enough_Coins/Card/Buttons/Button_Watch";
const char* const too_dear[] = {"Canvas_Store/Tabs/Tab_Court", "Canvas_Store/Panel_Ball/Card_Weather/Arrow_Next",
                                "Canvas_Store/Panel_Ball/Card_Weather/Button_Purchase"};
void coins_video_peak(Frontend_Fixture& f) {
    Object* button = f.object(coins_video);
    const Video_Ad_Button_Blink* blink = f.get<Video_Ad_Button_Blink>(coins_video);
    ASSERT_TRUE(button && blink);
    ASSERT_TRUE(f.object(coins_panel)->active()) << "the purchase found enough coins";
    ASSERT_TRUE(button->get<Button>()->usable()) << "no video ready";
    button->set_local_scale(Vec3(blink->Max_Scale));
}
void single_match(Frontend_Fixture& f) { f.prefs().write_int("Match_Type", 0); }
// The main menu once the promotion panel has its game (from the shipped feed, read in the background).
void promotion_shown(Frontend_Fixture& f) { ASSERT_TRUE(f.promotion_shown()) << "the promotion panel never showed"; }
void player_of_country_7(Frontend_Fixture& f) { f.prefs().write_int("Country_Player", 7); }
void left_handed(Frontend_Fixture& f) { f.prefs().write_int("Settings_Left_Handed", 1); }
// The record's longest figures in every line.
void full_record(Frontend_Fixture& f) {
    for (const char* key :
         {"Record_Played_0", "Record_Won_0", "Record_Played_1", "Record_Won_1", "Record_Played_2", "Record_Won_2",
          "Record_Played_3", "Record_Won_3", "Record_Serve_Points", "Record_Serve_Won", "Record_Return_Points",
          "Record_Return_Won", "Record_Longest_Rally", "Record_Aces", "Record_Double_Faults"})
        f.prefs().write_int(key, 99999);
    f.prefs().write_int("Record_Best_Rung", 19);
}
void next_match_hidden(Frontend_Fixture& f) { f.object(result_next)->set_active(false); }

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"splash", 0, 0.6, {}, {}, {}, {}},
        {"menu", 1, 0.0, {}, {}, {}, {}},
        {"match type", 1, 0.0, {"Canvas_Menu/Panel_Main_Menu/Button_Play"}, {}, {}, {}},
        {"difficulty",
         1,
         0.0,
         {"Canvas_Menu/Panel_Main_Menu/Button_Play",
          "Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Single"},
         {},
         {},
         {}},
        {"menu, single match", 1, 0.0, {}, {}, {}, {}, {}, single_match},
        {"menu with the promotion panel", 1, 0.0, {}, {}, {}, {}, {}, nullptr, promotion_shown},
        {"menu with the promotion panel, single match", 1, 0.0, {}, {}, {}, {}, {}, single_match, promotion_shown},
        {"ladder", 1, 0.0, {to_ladder[0], to_ladder[1]}, {}, {}, {}, {ladder_grid}},
        {"ladder, a player of country 7",
         1,
         0.0,
         {to_ladder[0], to_ladder[1]},
         {},
         {},
         {},
         {ladder_grid},
         player_of_country_7},
        {"store gear", 3, 0.0, {"Canvas_Store/Tabs/Tab_Gear"}, {}, {}, {}},
        {"store team", 3, 0.0, {"Canvas_Store/Tabs/Tab_Team"}, {}, {}, {}},
        {"store court", 3, 0.0, {"Canvas_Store/Tabs/Tab_Court"}, {}, {}, {}},
        {"store gear, video ready", 3, 2.0, {"Canvas_Store/Tabs/Tab_Gear"}, {}, {}, {}, {}, video_ready, pulse_peak},
        {"store team, video ready", 3, 2.0, {"Canvas_Store/Tabs/Tab_Team"}, {}, {}, {}, {}, video_ready, pulse_peak},
        {"store court, video ready", 3, 2.0, {"Canvas_Store/Tabs/Tab_Court"}, {}, {}, {}, {}, video_ready, pulse_peak},
        {"store, not enough coins",
         3,
         2.0,
         {too_dear[0], too_dear[1], too_dear[2]},
         {},
         {},
         {},
         {},
         video_ready,
         coins_video_peak,
         coins_panel},
        {"match intro", 2, 2.0, {}, {}, {}, {}},
        {"match play", 2, 6.0, {}, {}, {}, {{scoreboard, pause_button}, {scoreboard, hint}, {hint, pause_button}}},
        {"replay",
         2,
         6.0,
         {},
         {"UI/Panel_Replay"},
         {"UI/InGame_UI"},
         {{scoreboard, replay_banner}, {replay_banner, skip_button}}},
        {"pause", 2, 6.0, {}, {"Canvas_Pause"}, {}, {{pause_card, scoreboard}}},
        {"result", 2, 6.0, {}, {"Canvas_WinLose"}, {"UI/InGame_UI"}, {{result_card, scoreboard}}},
        {"result without a next match",
         2,
         6.0,
         {},
         {"Canvas_WinLose"},
         {"UI/InGame_UI"},
         {{result_card, scoreboard}},
         {result_buttons},
         nullptr,
         next_match_hidden},
        {"match play, the card when the opponent serves first",
         2,
         6.0,
         {},
         {"UI/InGame_UI/First_Hint/Row_Return"},
         {"UI/InGame_UI/First_Hint/Row_Serve"},
         {{scoreboard, hint}, {hint, pause_button}}},
        {"match play, the serve and return lines",
         2,
         6.0,
         {},
         {"UI/InGame_UI/Serve_Help/Prompt", "UI/InGame_UI/Return_Help/Prompt"},
         {"UI/InGame_UI/First_Hint", "UI/InGame_UI/Serve_Help/Prompt/Hand"},
         {{scoreboard, "UI/InGame_UI/Return_Help/Prompt/Panel"}, {scoreboard, "UI/InGame_UI/Serve_Help/Prompt/Panel"}}},
        {"settings", 1, 0.0, {"Canvas_Menu/Panel_Main_Menu/Button_Settings"}, {}, {}, {}},
        {"record", 1, 0.0, {"Canvas_Menu/Panel_Main_Menu/Button_Record"}, {}, {}, {}, {}, full_record},
        {"settings from the pause overlay", 2, 6.0, {}, {"Canvas_Pause", "Canvas_Settings/Panel_Settings"}, {}, {}},
        {"menu, left-handed", 1, 0.0, {}, {}, {}, {}, {}, left_handed},
        {"menu with the promotion panel, left-handed", 1, 0.0, {}, {}, {}, {}, {}, left_handed, promotion_shown},
        {"ladder, left-handed", 1, 0.0, {to_ladder[0], to_ladder[1]}, {}, {}, {}, {ladder_grid}, left_handed},
        {"store gear, left-handed", 3, 0.0, {"Canvas_Store/Tabs/Tab_Gear"}, {}, {}, {}, {}, left_handed},
        {"pause, left-handed", 2, 6.0, {}, {"Canvas_Pause"}, {}, {{pause_card, scoreboard}}, {}, left_handed},
        {"match play, left-handed",
         2,
         6.0,
         {},
         {},
         {},
         {{scoreboard, pause_button}, {scoreboard, hint}, {hint, pause_button}},
         {},
         left_handed},
        {"extra time offer", 2, 6.0, {}, {"UI/Panel_Prompt"}, {"UI/InGame_UI"}, {}},
        {"extra time granted", 2, 6.0, {}, {"UI/Panel_Ok"}, {"UI/InGame_UI"}, {}},
    };
    return all;
}

struct Size {
    int width;
    int height;
};
const Size sizes[] = {{1280, 720}, {1920, 1080}, {720, 1280}, {1024, 768},
                      {360, 640},  {640, 360},   {390, 844},  {844, 390}};

bool intersect(const Ui_Rect& a, const Ui_Rect& b, float slack) {
    return a.min.x + slack < b.max.x && b.min.x + slack < a.max.x && a.min.y + slack < b.max.y &&
           b.min.y + slack < a.max.y;
}

bool is_ancestor(const Object* maybe, const Object* of) {
    for (const Object* o = of->parent(); o; o = o->parent())
        if (o == maybe) return true;
    return false;
}

const Object* canvas_of(const Object* o) {
    for (; o; o = o->parent())
        if (o->get<Canvas>()) return o;
    return nullptr;
}

std::string rect_text(const Vec2& size) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f x %.0f", static_cast<double>(size.x), static_cast<double>(size.y));
    return text;
}

bool has_tap_sound(const Object& o) {
    const Click_Sound* click = o.get<Click_Sound>();
    const Sound_Source* source = o.get<Sound_Source>();
    if (click && click->live() && source && source->clip_length() > 0.0f) return true;
    for (const Object* child : o.children())
        if (has_tap_sound(*child)) return true;
    return false;
}

// What a player would find wrong on the screen as it stands.
class Inspection {
public:
    explicit Inspection(const Vec2& screen) : screen_(screen) {}

    void walk(const Object& o) {
        if (!o.active()) return;
        inspect(o);
        for (const Object* child : o.children()) walk(*child);
    }

    // A screen with controls answers every tap with the scene's tap sound.
    void check_tap_sound(const Scene& scene) {
        if (controls_.empty()) return;
        for (const Object* root : scene.roots())
            if (has_tap_sound(*root)) return;
        problems.push_back("controls on screen, but no tap sound in the scene");
    }

    void check_controls_apart() {
        for (std::size_t i = 0; i < controls_.size(); ++i)
            for (std::size_t j = i + 1; j < controls_.size(); ++j) {
                const Object* a = controls_[i];
                const Object* b = controls_[j];
                if (canvas_of(a) != canvas_of(b) || is_ancestor(a, b) || is_ancestor(b, a)) continue;
                if (intersect(a->get<Widget>()->screen_rect(), b->get<Widget>()->screen_rect(), 1.0f))
                    problems.push_back("controls overlap: " + a->path() + " and " + b->path());
            }
    }

    std::vector<std::string> problems;

private:
    void inspect(const Object& o) {
        const Widget* w = o.get<Widget>();
        const Object* canvas_object = canvas_of(&o);
        if (!w || !canvas_object) return;
        const float scale = canvas_object->get<Canvas>()->scale_factor(screen_);
        const Ui_Rect& r = w->screen_rect();
        const Button* b = o.get<Button>();
        if (b && b->usable()) {
            const Vec2 units = r.size() / scale;
            if (units.x < min_target - 0.5f || units.y < min_target - 0.5f)
                problems.push_back("small control " + o.path() + ": " + rect_text(units) + " units");
            if (r.min.x < -1.0f || r.min.y < -1.0f || r.max.x > screen_.x + 1.0f || r.max.y > screen_.y + 1.0f)
                problems.push_back("control off screen: " + o.path());
            if (b->pressed_color == b->normal_color) problems.push_back("no pressed look on " + o.path());
            controls_.push_back(&o);
        }
        Text* t = const_cast<Object&>(o).get<Text>();
        if (t && !t->text.empty()) check_text(o, *t);
    }

    void check_text(const Object& o, Text& t) {
        const Text::Cache& run = t.cache();
        // Texts never drawn (hidden by their group's alpha, say) have no run to judge.
        if (!run.valid || run.quads.empty()) return;
        Vec2 lo(1e9f);
        Vec2 hi(-1e9f);
        for (const Glyph_Quad& q : run.quads) {
            lo = glm::min(lo, q.min);
            hi = glm::max(hi, q.max);
        }
        if (lo.x < -text_slack || lo.y < -text_slack || hi.x > run.box.x + text_slack || hi.y > run.box.y + text_slack)
            problems.push_back("text runs out of its box: " + o.path() + " \"" + t.text + "\" needs " +
                               rect_text(hi - glm::min(lo, Vec2(0.0f))) + " in " + rect_text(run.box) + " (" +
                               std::to_string(run.line_count) + " lines)");
    }

    Vec2 screen_;
    std::vector<const Object*> controls_;
};

// The shown controls among the children of parent, in rows (by height on screen), leave no hole: every
// row but the last starts where the leftmost row does, and no gap on a row could hold one of them.
void check_packed(const Object& parent, std::vector<std::string>& problems) {
    std::vector<Ui_Rect> shown;
    for (const Object* child : parent.children()) {
        const Button* b = child->get<Button>();
        if (child->active() && b && child->get<Widget>()) shown.push_back(child->get<Widget>()->screen_rect());
    }
    if (shown.size() < 2) return;
    float narrowest = 1e9f;
    float left = 1e9f;
    for (const Ui_Rect& r : shown) {
        narrowest = std::min(narrowest, r.size().x);
        left = std::min(left, r.min.x);
    }
    std::vector<std::vector<Ui_Rect>> rows;
    for (const Ui_Rect& r : shown) {
        if (rows.empty() || std::fabs(rows.back().front().center().y - r.center().y) > r.size().y * 0.5f)
            rows.emplace_back();
        rows.back().push_back(r);
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::vector<Ui_Rect>& row = rows[k];
        if (k + 1 < rows.size() && row.front().min.x > left + narrowest * 0.5f)
            problems.push_back("a hole at the start of row " + std::to_string(k + 1) + " of " + parent.path());
        for (std::size_t i = 1; i < row.size(); ++i)
            if (row[i].min.x - row[i - 1].max.x >= narrowest)
                problems.push_back("a hole in row " + std::to_string(k + 1) + " of " + parent.path());
    }
}

void set_active(Frontend_Fixture& f, const char* path, bool on) {
    if (Object* o = f.object(path)) o->set_active(on);
}

TEST(Screen_Layout, EveryScreenIsTidyAtEveryCommonSize) {
    for (const Size& size : sizes) {
        Offscreen_Target target(size.width, size.height, 0);
        if (!target.ok()) GTEST_SKIP() << "no OpenGL ES context can be made here: " << target.error();
        for (const Screen& s : screens()) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
            Frontend_Fixture f(1);
            target.attach(f.engine());
            target.set_drawing(false);
            if (s.before) s.before(f);
            ASSERT_TRUE(f.open(s.scene));
            f.run_for(s.settle);
            for (const char* control : s.taps) ASSERT_TRUE(f.tap(control));
            for (const char* path : s.show) set_active(f, path, true);
            for (const char* path : s.hide) set_active(f, path, false);
            if (s.after) s.after(f);
            // Laid out, then drawn once so every text has its glyph run.
            f.step();
            target.set_drawing(true);
            f.step();
            target.set_drawing(false);

            Inspection look(target.size());
            if (s.modal) {
                const Object* panel = f.object(s.modal);
                ASSERT_TRUE(panel && panel->active());
                look.walk(*panel);
            } else {
                for (const Object* root : f.scene().roots()) look.walk(*root);
            }
            look.check_controls_apart();
            look.check_tap_sound(f.scene());
            for (const std::pair<const char*, const char*>& pair : s.apart) {
                const Object* a = f.object(pair.first);
                const Object* b = f.object(pair.second);
                ASSERT_TRUE(a && b);
                if (a->active() && b->active() &&
                    intersect(a->get<Widget>()->screen_rect(), b->get<Widget>()->screen_rect(), 0.0f))
                    look.problems.push_back(std::string("overlap: ") + pair.first + " and " + pair.second);
            }
            for (const char* path : s.packed) {
                const Object* parent = f.object(path);
                ASSERT_TRUE(parent);
                check_packed(*parent, look.problems);
            }
            for (const std::string& p : look.problems) ADD_FAILURE() << p;
        }
    }
}

// On the smallest phone held either way (360x640 CSS pixels) the settings and record screens keep
// every control a finger's width (44 px) and every text readable (12 px).
TEST(Screen_Layout, TheSettingsAndRecordScreensFitASmallPhone) {
    const Size small[] = {{360, 640}, {640, 360}};
    const char* const opens[] = {"Canvas_Menu/Panel_Main_Menu/Button_Settings",
                                 "Canvas_Menu/Panel_Main_Menu/Button_Record"};
    for (const Size& size : small) {
        Offscreen_Target target(size.width, size.height, 0);
        if (!target.ok()) GTEST_SKIP() << "no OpenGL ES context can be made here: " << target.error();
        for (const char* open : opens) {
            SCOPED_TRACE(std::string(open) + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
            Frontend_Fixture f(1);
            target.attach(f.engine());
            full_record(f);
            ASSERT_TRUE(f.open(1));
            ASSERT_TRUE(f.tap(open));
            target.set_drawing(true);
            f.step();
            target.set_drawing(false);
            const Object* panel = f.object("Canvas_Settings");
            Inspection look(target.size());
            look.walk(*panel);
            look.check_controls_apart();
            std::vector<const Object*> todo = {panel};
            while (!todo.empty()) {
                const Object* o = todo.back();
                todo.pop_back();
                if (!o->active()) continue;
                for (const Object* child : o->children()) todo.push_back(child);
                const Button* b = o->get<Button>();
                const Ui_Rect& r = o->get<Widget>() ? o->get<Widget>()->screen_rect() : Ui_Rect{};
                if (b && b->live() && (r.size().x < 44.0f - 0.5f || r.size().y < 44.0f - 0.5f))
                    look.problems.push_back("control under 44 px: " + o->path() + " " + rect_text(r.size()));
                Text* t = const_cast<Object*>(o)->get<Text>();
                const float scale = f.object("Canvas_Settings")->get<Canvas>()->scale_factor(target.size());
                if (t && !t->text.empty() && t->rendered_font_size() > 0 &&
                    static_cast<float>(t->rendered_font_size()) * scale < 12.0f - 0.01f)
                    look.problems.push_back("text under 12 px: " + o->path());
            }
            for (const std::string& p : look.problems) ADD_FAILURE() << p;
        }
    }
}

}  // namespace
}  // namespace deuce
