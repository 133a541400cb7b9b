#pragma once
// The engine: one scene at a time, the clock, the random generator, the preference store,
// input, physics, audio and (when there is a window or an off-screen target) the renderer.
//
// One frame: input -> fixed physics steps -> starts and updates -> delayed calls and sequences
// -> render -> end of frame (instances join, destroyed objects leave, a requested scene loads).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/assets.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/renderer.h"
#include "platform/scene.h"

namespace deuce {

class Analytics;
class Audio;
class Downloads;
class Frame_Observer;
class Input;
class Physics;
class Prefs;
class Renderer;
class Render_Assets;
class Rewarded_Video;
class Settings;
class Ui_System;
struct Object_Template;

struct Engine_Options {
    bool headless = true;
    // Empty: the preference store lives in memory only (tests that do not care about files).
    std::filesystem::path data_dir;
    std::uint64_t seed = 1;
    std::filesystem::path executable_dir;
    // Told of every frame (the --stats figures); not owned, null for none.
    Frame_Observer* frame_observer = nullptr;
};

class Engine {
public:
    explicit Engine(const Engine_Options& options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Registry& registry() { return registry_; }
    Clock& clock() { return clock_; }
    Random& random() { return random_; }
    Prefs& prefs() { return *prefs_; }
    App& app() { return app_; }
    Assets& assets() { return assets_; }
    Input& input() { return *input_; }
    Physics& physics() { return *physics_; }
    Audio& audio() { return *audio_; }
    Ui_System& ui() { return *ui_; }
    // Outside services: their settings, background downloads (advanced once a frame), analytics.
    Settings& settings() { return *settings_; }
    Downloads& downloads() { return *downloads_; }
    Analytics& analytics() { return *analytics_; }
    // Rewarded videos; results arrive on the main loop, after the frame's taps.
    Rewarded_Video& rewarded_video() { return *rewarded_video_; }
    // Shared materials, pictures and models, loaded once per run.
    Render_Assets& render_assets() { return *render_assets_; }
    // Pixels of the window or off-screen target; headless runs pretend 1280x720.
    Vec2 screen_size() const { return screen_size_; }
    void set_screen_size(const Vec2& size) { screen_size_ = size; }
    // Screen pixels to a CSS pixel (the web page's drawing-buffer ratio); 1 on the desktop.
    float pixel_ratio() const { return pixel_ratio_; }
    void set_pixel_ratio(float ratio) { pixel_ratio_ = ratio > 0.0f ? ratio : 1.0f; }
    // Null while nothing is drawn (headless runs).
    Renderer* renderer() { return renderer_; }
    void set_renderer(Renderer* renderer) { renderer_ = renderer; }
    const Engine_Options& options() const { return options_; }

    // The scene now running; there is always one after the first load.
    Scene& scene() { return *scene_; }
    bool has_scene() const { return scene_ != nullptr; }
    int scene_index() const { return scene_ ? scene_->index() : -1; }
    // Replaces the whole scene at the end of this frame.
    void load_scene(int index) { pending_scene_ = index; }
    // Replaces the scene now; false (and the error) when its file is bad. Used at start-up and by tests.
    bool load_scene_now(int index, std::string& error);
    // The same for a scene file outside the build list, run under the given index (tests).
    bool load_scene_file_now(const std::filesystem::path& file, int index, std::string& error);
    // The file of a build index, from assets/scenes/build.txt.
    std::filesystem::path scene_file(int index) const;
    int scene_count() const { return static_cast<int>(scene_files_.size()); }
    // Scenes loaded so far (a reload of the same index counts too); measurements watch it.
    std::uint64_t scene_loads() const { return scene_loads_; }
    // A fatal scene error during a deferred load; the driver stops and reports it.
    const std::string& fatal_error() const { return fatal_error_; }

    // One frame of real_dt seconds (headless drivers pass 1/60).
    void frame(float real_dt);
    std::uint64_t frames() const { return clock_.frame(); }

    // Templates stay loaded for the whole run. A missing or bad one is logged and gives null.
    const Object_Template* load_template(std::string_view name);
    // The same without the log line: the reason goes to error.
    const Object_Template* load_template(std::string_view name, std::string& error);

private:
    void read_build_list();

    Engine_Options options_;
    Registry registry_;
    Clock clock_;
    Random random_;
    App app_;
    Assets assets_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Ui_System> ui_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Downloads> downloads_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<Rewarded_Video> rewarded_video_;
    std::unique_ptr<Render_Assets> render_assets_;
    Vec2 screen_size_{1280.0f, 720.0f};
    float pixel_ratio_ = 1.0f;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<Scene> scene_;
    int pending_scene_ = -1;
    int trim_countdown_ = 0;  // frames to the heap's second trim after a scene load
    std::uint64_t scene_loads_ = 0;
    double physics_time_ = 0.0;  // game seconds not yet stepped
    std::string fatal_error_;
    std::vector<std::string> scene_files_;
    struct Template_Entry;
    std::vector<std::unique_ptr<Template_Entry>> templates_;
};

template <class T>
T* Scene::add_component(Object& object) {
    const Class_Info* info = engine().registry().find_for<T>();
    return info ? static_cast<T*>(add_component(object, *info)) : nullptr;
}

}  // namespace deuce
