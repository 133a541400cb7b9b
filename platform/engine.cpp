#include "platform/engine.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fstream>

#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/frame_observer.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render_assets.h"
#include "platform/rewarded_video.h"
#include "platform/scene_loader.h"
#include "platform/settings.h"
#include "platform/ui_system.h"

namespace deuce {

// Frames after a load to the second trim: past the two seconds the texture cache keeps unused textures.
constexpr int trim_after_load_frames = 150;

// Each template is owned through its own pointer, so the raw pointers handed out stay valid when
// the list grows.
struct Engine::Template_Entry {
    std::string name;
    Template_Ptr t;
};

Engine::Engine(const Engine_Options& options)
    : options_(options),
      random_(options.seed),
      app_(options.headless),
      assets_(Assets::defaults(options.executable_dir)),
      prefs_(std::make_unique<Prefs>()),
      input_(std::make_unique<Input>()),
      physics_(std::make_unique<Physics>()),
      audio_(std::make_unique<Audio>(options.headless, &assets_)),
      ui_(std::make_unique<Ui_System>()),
      render_assets_(std::make_unique<Render_Assets>(assets_)) {
    register_engine_components(registry_);
    if (options.data_dir.empty())
        prefs_->open_in_memory();
    else
        prefs_->open(options.data_dir);
    // Settings come before the downloads, whose limits are read from them, and the downloads
    // before the analytics, which use both.
    settings_ = std::make_unique<Settings>();
    settings_->load(assets_, options.data_dir);
    downloads_ = std::make_unique<Downloads>(download_limits(*settings_, "download.max_text_bytes"));
    std::filesystem::path events;
    // Without a data directory the path stays empty.
    if (!options.data_dir.empty()) events = options.data_dir / "events.jsonl";
    analytics_ = std::make_unique<Local_Analytics>(events, *downloads_, settings_->address("analytics.endpoint"));
    rewarded_video_ = std::make_unique<Local_Rewarded_Video>(*this);
    read_build_list();
}

// Sequences are destroyed while their scene still exists, and the clock lets go of the scene
// before it is torn down.
Engine::~Engine() {
    rewarded_video_->scene_unloading();
    clock_.clear();
    clock_.attach(nullptr);
    scene_.reset();
    // What the scene's last callbacks scheduled goes too.
    clock_.clear();
}

void Engine::read_build_list() {
    const std::filesystem::path list = assets_.find("scenes/build.txt");
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and comments take no number: a scene's index is its position among the
        // remaining lines.
        if (line.empty() || line[0] == '#') continue;
        scene_files_.push_back(line);
    }
    if (scene_files_.empty()) log_error("scene", "no scenes listed in assets/scenes/build.txt");
}

std::filesystem::path Engine::scene_file(int index) const {
    if (index < 0 || index >= static_cast<int>(scene_files_.size())) return {};
    return assets_.find("scenes/" + scene_files_[static_cast<std::size_t>(index)]);
}

bool Engine::load_scene_now(int index, std::string& error) {
    const std::filesystem::path file = scene_file(index);
    if (file.empty()) {
        error =
            "there is no scene " + std::to_string(index) + " (scenes 0 to " + std::to_string(scene_count() - 1) + ")";
        return false;
    }
    return load_scene_file_now(file, index, error);
}

bool Engine::load_scene_file_now(const std::filesystem::path& file, int index, std::string& error) {
    // The old scene goes first: its pending calls and sequences are dropped with it, and so are
    // the video results it waits for.
    rewarded_video_->scene_unloading();
    clock_.clear();
    clock_.attach(nullptr);
    scene_.reset();
    // Pictures of choices the old scene showed; the new one decodes those it shows.
    render_assets_->release_named();
    // Keys the new scene writes for the first time must not allocate mid-play.
    prefs_->make_room();
    // Calls and sequences made by the old scene's on_disable/on_destroy would otherwise reach
    // whatever component of the new scene takes the same slot.
    clock_.clear();
    scene_ = std::make_unique<Scene>(*this, index);
    clock_.attach(scene_.get());
    // Counts attempts, including loads that fail below.
    ++scene_loads_;
    if (!scene_->load(file, error)) {
        clock_.clear();
        // A failed load may leave objects half built, so a fresh Scene with nothing loaded takes
        // its place and scene_ is not null afterwards.
        scene_ = std::make_unique<Scene>(*this, index);
        clock_.attach(scene_.get());
        return false;
    }
    log_info("scene", "loaded scene %d (%s)", index, file.filename().c_str());
    return true;
}

const Object_Template* Engine::load_template(std::string_view name) {
    std::string error;
    const Object_Template* t = load_template(name, error);
    if (!t) log_error("scene", "%s", error.c_str());
    return t;
}

// Parses a template on first use and answers later requests from the list. Failures are not
// remembered, so the next request tries the file again.
const Object_Template* Engine::load_template(std::string_view name, std::string& error) {
    for (const std::unique_ptr<Template_Entry>& e : templates_)
        if (e->name == name) return e->t.get();
    const std::filesystem::path file = assets_.find("templates/" + std::string(name) + ".xml");
    if (file.empty()) {
        error = "no object template named '" + std::string(name) + "' in the resource folder";
        return nullptr;
    }
    Template_Ptr parsed = parse_template(file, error);
    if (!parsed) return nullptr;
    std::unique_ptr<Template_Entry> entry = std::make_unique<Template_Entry>();
    entry->name = std::string(name);
    entry->t = std::move(parsed);
    templates_.push_back(std::move(entry));
    return templates_.back()->t.get();
}

void Engine::frame(float real_dt) {
    if (options_.frame_observer) options_.frame_observer->frame_begun(*this);
    clock_.begin_frame(real_dt);
    input_->begin_frame();
    downloads_->poll();
    prefs_->poll();
    // A button takes taps over at least a fingertip (ui.min_touch_size CSS pixels), whatever its drawn size.
    if (scene_)
        ui_->process_input(*scene_, *input_, screen_size_,
                           static_cast<float>(settings_->real("ui.min_touch_size", 0.0)) * pixel_ratio_);
    rewarded_video_->update();
    physics_time_ += clock_.delta_time();
    while (physics_time_ >= Physics::fixed_step - 1e-6) {
        physics_->step(Physics::fixed_step);
        physics_time_ -= Physics::fixed_step;
    }
    physics_->set_interpolation(static_cast<float>(physics_time_ / Physics::fixed_step));
    if (scene_) scene_->run_starts_and_updates();
    clock_.run_due();
    audio_->update(clock_.delta_time());
    if (renderer_ && scene_) renderer_->render(*scene_);
    if (scene_) scene_->end_frame();
    if (pending_scene_ >= 0) {
        const int index = pending_scene_;
        pending_scene_ = -1;
        std::string error;
        if (!load_scene_now(index, error)) {
            fatal_error_ = error;
            log_error("scene", "%s", error.c_str());
        }
#if defined(__GLIBC__)
        // The pages the old scene freed go back to the system: otherwise the heap keeps them and
        // each reload leaves the resident set a step higher.
        malloc_trim(0);
#endif
        trim_countdown_ = trim_after_load_frames;
    }
    // Once more when the renderer has let the old scene's textures go (after two seconds unused).
    if (trim_countdown_ > 0 && --trim_countdown_ == 0) {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
    if (options_.frame_observer) options_.frame_observer->frame_ended(*this);
}

}  // namespace deuce
