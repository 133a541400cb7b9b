// Walks the front end off screen and writes a picture of each screen the docs show: the main menu,
// the settings and record screens, the tournament ladder, the store's three pages, the pause overlay
// and the result overlay, at one screen size.
//   deuce_screenshot_tour OUT_DIR WIDTHxHEIGHT
// It taps the real widgets through the same input path a finger uses, so a picture that looks wrong
// is what a player would see. A fresh preference store in a temporary directory keeps the pictures
// the same on every run.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "app/game_components.h"
#include "frontend/ui_manager.h"
#include "game/main_camera.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/offscreen.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace deuce {
namespace {

constexpr float frame_time = 1.0f / 60.0f;

class Tour {
public:
    Tour(Engine& engine, Offscreen_Target& target, std::filesystem::path out, std::string suffix)
        : engine_(engine), target_(target), out_(std::move(out)), suffix_(std::move(suffix)) {}

    // The store opens under a black cover for half a second, so its shots wait past it.
    bool load(int scene, int settle_frames = 3) {
        std::string error;
        if (!engine_.load_scene_now(scene, error)) return fail("scene " + std::to_string(scene) + ": " + error);
        step(settle_frames);
        return true;
    }

    void step(int frames) {
        for (int i = 0; i < frames; ++i) engine_.frame(frame_time);
    }

    // A tap at the middle of the widget at this path, as a finger would make it.
    bool tap(const std::string& path) {
        Object* o = engine_.scene().find_path(path);
        Widget* w = o ? o->get<Widget>() : nullptr;
        if (!w || !o->active()) return fail("no live widget at " + path);
        const Vec2 at = w->screen_rect().center();
        engine_.input().inject_pointer(Pointer_Event_Kind::Down, at);
        step(1);
        engine_.input().inject_pointer(Pointer_Event_Kind::Up, at);
        step(2);
        return true;
    }

    bool shot(const std::string& name) {
        const std::filesystem::path file = out_ / (name + "_" + suffix_ + ".png");
        if (!write_png(file, target_.read_pixels())) return fail("cannot write " + file.string());
        std::printf("%s\n", file.c_str());
        return true;
    }

    bool fail(const std::string& why) {
        std::fprintf(stderr, "screenshot_tour: %s\n", why.c_str());
        ok_ = false;
        return false;
    }
    bool ok() const { return ok_; }

private:
    Engine& engine_;
    Offscreen_Target& target_;
    std::filesystem::path out_;
    std::string suffix_;
    bool ok_ = true;
};

bool parse_size(const std::string& text, int& w, int& h) {
    return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 4096 && h <= 4096;
}

int run(int argc, char** argv) {
    int width = 0;
    int height = 0;
    if (argc != 3 || !parse_size(argv[2], width, height)) {
        std::fprintf(stderr, "usage: %s OUT_DIR WIDTHxHEIGHT\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    char pattern[] = "/tmp/deuce-tour-XXXXXX";
    const char* data = mkdtemp(pattern);
    if (!data) {
        std::fprintf(stderr, "screenshot_tour: cannot make a temporary directory\n");
        return 1;
    }
    int status = 0;
    {
        log_set_stderr(false);
        Engine_Options options;
        options.headless = true;
        options.data_dir = data;
        options.executable_dir = std::filesystem::canonical("/proc/self/exe").parent_path();
        Engine engine(options);
        register_game_components(engine.registry());
        Offscreen_Target target(width, height);
        if (!target.ok()) {
            std::fprintf(stderr, "screenshot_tour: %s\n", target.error().c_str());
            return 1;
        }
        target.attach(engine);
        Tour tour(engine, target, out, std::to_string(width) + "x" + std::to_string(height));
        // Some progress and coins, so the ladder and the store show every state.
        engine.prefs().write_int("Country_Tournament_Last_Win", 4);
        engine.prefs().write_int("Current_Money", 2600);
        // A record with something in every line.
        const std::pair<const char*, int> record[] = {
            {"Record_Played_0", 6},       {"Record_Won_0", 5},       {"Record_Played_1", 9},
            {"Record_Won_1", 4},          {"Record_Played_2", 3},    {"Record_Won_2", 1},
            {"Record_Played_3", 7},       {"Record_Won_3", 5},       {"Record_Best_Rung", 4},
            {"Record_Longest_Rally", 14}, {"Record_Aces", 23},       {"Record_Double_Faults", 6},
            {"Record_Serve_Points", 412}, {"Record_Serve_Won", 251}, {"Record_Return_Points", 398},
            {"Record_Return_Won", 167},
        };
        for (const std::pair<const char*, int>& r : record) engine.prefs().write_int(r.first, r.second);
        engine.prefs().save();

        tour.load(1) && tour.shot("main_menu") && tour.tap("Canvas_Menu/Panel_Main_Menu/Button_Settings") &&
            tour.shot("settings") && tour.tap("Canvas_Settings/Panel_Settings/Card/Button_Back") &&
            tour.tap("Canvas_Menu/Panel_Main_Menu/Button_Record") && tour.shot("record") &&
            tour.tap("Canvas_Settings/Panel_Record/Card/Button_Back") &&
            tour.tap("Canvas_Menu/Panel_Main_Menu/Button_Play") &&
            tour.tap("Canvas_Menu/Panel_Match_Selection/Panel_Select_Match_Type/Button_Tournament") &&
            tour.shot("ladder");
        tour.load(3, 60) && tour.tap("Canvas_Store/Panel_Racket/Card_Ball/Arrow_Next") && tour.shot("store_gear") &&
            tour.tap("Canvas_Store/Tabs/Tab_Team") && tour.shot("store_team") &&
            tour.tap("Canvas_Store/Tabs/Tab_Court") && tour.tap("Canvas_Store/Panel_Ball/Card_Weather/Arrow_Next") &&
            tour.shot("store_court");
        // The result overlay at its fullest: the final of the ladder won. The match's end is called
        // straight away rather than played out, which would only make the tour slow.
        engine.prefs().write_int("Match_Type", 1);
        engine.prefs().write_int("Country_AI_Tournament", 19);
        engine.prefs().write_int("Reward_Win_Tournament", 580);
        engine.prefs().save();
        if (tour.load(2)) {
            tour.step(720);  // past the opening card
            if (tour.tap("UI/InGame_UI/Button_Pause")) {
                tour.shot("pause");
                tour.tap("Canvas_Pause/Card/Buttons/Button_Settings") && tour.shot("settings_paused") &&
                    tour.tap("Canvas_Settings/Panel_Settings/Card/Button_Back") &&
                    tour.tap("Canvas_Pause/Card/Button_Resume");
            }
            if (UI_Manager* ui = main_camera_component<UI_Manager>(engine.scene())) {
                ui->Show_Win();
                tour.step(2);
                tour.shot("result");
            } else {
                tour.fail("the match scene has no UI_Manager");
            }
        }
        status = tour.ok() ? 0 : 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return status;
}

}  // namespace
}  // namespace deuce

int main(int argc, char** argv) { return deuce::run(argc, argv); }
