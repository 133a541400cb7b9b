/*
 * Runs one video request at a time as a state machine driven by update(). show() only records the
 * request as Requested or Failing; the next update() builds the clip or reports the failure, and
 * later ones advance it until a button press or the loss of the clip ends it. Results leave
 * through deliver(), while requests refused in the meantime wait in their own list. The clip's
 * objects are held as handles and looked up at each use, since the scene may destroy them at any
 * time.
 */
#include "platform/rewarded_video.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/widgets.h"

namespace deuce {
namespace {

const char* const k_tag = "video";

// Depth first, each child before its own children, and the first match wins. The root itself is
// not compared.
Object* find_below(Object& root, std::string_view name) {
    for (Object* child : root.children()) {
        if (child->name() == name) return child;
        if (Object* found = find_below(*child, name)) return found;
    }
    return nullptr;
}

// Template names only: a setting must not lead the loader to another folder.
bool plain_name(std::string_view name) {
    // "Rewarded_Video" passes, while "../x" fails at its first dot.
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Its own stream, so whether a video fails never shifts the game's draws.
std::uint64_t video_seed(std::uint64_t engine_seed) { return engine_seed ^ 0x9e3779b97f4a7c15ULL; }

}  // namespace

const char* video_result_name(Video_Result result) {
    switch (result) {
        case Video_Result::Failed:
            return "failed";
        case Video_Result::Skipped:
            return "skipped";
        case Video_Result::Finished:
            return "finished";
    }
    return "?";
}

Local_Rewarded_Video::Local_Rewarded_Video(Engine& engine)
    : engine_(engine), random_(video_seed(engine.options().seed)) {}

// Uses unscaled time, so a paused game still loads. With a ready_delay of 3 the first video is
// ready 3 seconds after loading_since_; once one has been used, only reload_delay counts. A
// negative ready_delay turns off later videos too.
bool Local_Rewarded_Video::loaded() const {
    const Settings& s = engine_.settings();
    const double start_up = s.real("video.ready_delay", 3.0);
    if (start_up < 0.0) return false;
    const double wait = first_ ? start_up : s.real("video.reload_delay", 0.0);
    return engine_.clock().unscaled_time() - loading_since_ >= wait;
}

bool Local_Rewarded_Video::is_ready(std::string_view placement) const {
    if (state_ != State::Idle) return false;
    if (placement != engine_.settings().text("video.placement", "rewardedVideo")) return false;
    return loaded();
}

void Local_Rewarded_Video::show(std::string_view placement, Video_Callback callback) {
    // Copied because a string_view need not end in a zero, which the %s of the log calls relies
    // on.
    const std::string name(placement);
    if (state_ != State::Idle) {
        log_warning(k_tag, "a video is already showing; the request for \"%s\" fails", name.c_str());
        refused_.push_back(std::move(callback));
        return;
    }
    // Stored before the readiness test because the Failing state also answers through it.
    callback_ = std::move(callback);
    if (!is_ready(placement)) {
        log_info(k_tag, "no video ready for \"%s\"", name.c_str());
        // consumed_ stays false here, so deliver() leaves loading_since_ alone: asking too early
        // does not push readiness further back.
        state_ = State::Failing;
        return;
    }
    // This video is used up whatever happens next; the next one starts loading when it ends.
    first_ = false;
    consumed_ = true;
    const double failure_rate = engine_.settings().real("video.failure_rate", 0.0);
    // A rate of 0 or less never fails and 1 or more always does, both without drawing a number. At
    // 0.25, a draw of 0.2 fails and one of 0.3 plays.
    if (failure_rate > 0.0 && (failure_rate >= 1.0 || random_.range(0.0f, 1.0f) < failure_rate)) {
        log_info(k_tag, "the video for \"%s\" failed to play", name.c_str());
        state_ = State::Failing;
        return;
    }
    state_ = State::Requested;
}

void Local_Rewarded_Video::update() {
    if (!refused_.empty()) {
        // A callback may ask again; what it adds waits for the next update.
        std::vector<Video_Callback> due;
        due.swap(refused_);
        for (Video_Callback& c : due)
            if (c) c(Video_Result::Failed);
    }

    switch (state_) {
        case State::Idle:
            return;
        case State::Failing:
            deliver(Video_Result::Failed);
            return;
        case State::Requested:
            start_clip();
            return;
        case State::Playing:
            if (pressed_) {
                const Video_Result result = pressed_result_;
                close_clip();
                deliver(result);
                return;
            }
            tick_clip();
            return;
    }
}

// Each way out either reaches Playing or delivers Failed, so a request cannot get stuck in
// Requested.
void Local_Rewarded_Video::start_clip() {
    if (!engine_.has_scene()) {
        deliver(Video_Result::Failed);
        return;
    }
    Scene& scene = engine_.scene();
    const std::string clip = engine_.settings().text("video.clip", "Rewarded_Video");
    const Object_Template* t = plain_name(clip) ? engine_.load_template(clip) : nullptr;
    Object* root = t ? scene.instantiate(*t, Vec3(0.0f)) : nullptr;
    if (!root) {
        log_error(k_tag, "cannot build the video clip '%s'; the video fails", clip.c_str());
        deliver(Video_Result::Failed);
        return;
    }
    Object* skip = find_below(*root, "Button_Skip");
    Object* close = find_below(*root, "Button_Close");
    Button* skip_button = skip ? skip->get<Button>() : nullptr;
    Button* close_button = close ? close->get<Button>() : nullptr;
    // A clip without a way out would hold the player for good.
    if (!root->get<Canvas>() || !skip_button || !close_button) {
        log_error(k_tag,
                  "the video clip '%s' needs a Canvas at its root and the buttons Button_Skip and "
                  "Button_Close; the video fails",
                  clip.c_str());
        scene.destroy(*root);
        deliver(Video_Result::Failed);
        return;
    }
    // The listeners only note the press for update() to act on. They capture this, so they must
    // not run after the service is gone.
    skip_button->add_listener([this]() { press(Video_Result::Skipped); });
    close_button->add_listener([this]() { press(Video_Result::Finished); });
    skip->set_active(false);
    close->set_active(false);
    Object* countdown = find_below(*root, "T_Countdown");
    Text* countdown_text = countdown ? countdown->get<Text>() : nullptr;
    root_ = root->handle();
    skip_ = skip->handle();
    close_ = close->handle();
    countdown_ = countdown_text ? handle_of(*countdown_text) : Handle<Text>();
    played_ = 0.0;
    // -1 marks a clip that has not ticked yet: the first tick adds no time and is sure to write
    // the countdown.
    shown_seconds_ = -1;
    pressed_ = false;
    state_ = State::Playing;
    log_info(k_tag, "playing the video clip '%s'", clip.c_str());
    tick_clip();
}

void Local_Rewarded_Video::tick_clip() {
    Scene& scene = engine_.scene();
    Object* root = scene.resolve_object(root_);
    // A destroyed object can still be resolved until the scene's end_frame(), so the pending mark
    // is tested as well.
    if (!root || root->pending_destroy()) {
        log_warning(k_tag, "the video clip went away while it played; the video fails");
        close_clip();
        deliver(Video_Result::Failed);
        return;
    }
    if (shown_seconds_ >= 0) played_ += engine_.clock().unscaled_delta_time();
    const Settings& s = engine_.settings();
    const double length = s.real("video.length", 15.0);
    const double skip_after = s.real("video.skip_after", 5.0);
    const bool over = played_ >= length;
    // Skip disappears once the video is over, so a skip_after at or above the length never shows
    // it.
    if (Object* skip = scene.resolve_object(skip_)) skip->set_active(!over && played_ >= skip_after);
    if (Object* close = scene.resolve_object(close_)) close->set_active(over);
    // Rounded up, so the count reaches 0 only at the end: with a length of 15, 14.2 seconds played
    // leaves 0.8 and shows 1. The text is rewritten only when this number changes.
    const int left = over ? 0 : static_cast<int>(std::ceil(length - played_));
    if (left == shown_seconds_) return;
    shown_seconds_ = left;
    if (Text* countdown = scene.resolve(countdown_)) {
        char digits[16] = "";
        if (left > 0) std::snprintf(digits, sizeof digits, "%d", left);
        countdown->text = digits;
    }
}

// Works also when the clip or the scene is already gone. It leaves state_ and callback_ to
// deliver(), which callers run next.
void Local_Rewarded_Video::close_clip() {
    if (engine_.has_scene())
        if (Object* root = engine_.scene().resolve_object(root_)) engine_.scene().destroy(*root);
    root_ = Handle<Object>();
    skip_ = Handle<Object>();
    close_ = Handle<Object>();
    countdown_ = Handle<Text>();
    played_ = 0.0;
    pressed_ = false;
}

void Local_Rewarded_Video::deliver(Video_Result result) {
    // The callback is moved out and the state set to Idle before the call, so a show() made inside
    // it is accepted and its new callback is not overwritten.
    Video_Callback callback = std::move(callback_);
    // A moved-from std::function may hold anything, so it is emptied explicitly.
    callback_ = nullptr;
    state_ = State::Idle;
    if (consumed_) loading_since_ = engine_.clock().unscaled_time();
    consumed_ = false;
    log_info(k_tag, "video %s", video_result_name(result));
    // The callback may ask for the next video at once.
    if (callback) callback(result);
}

void Local_Rewarded_Video::press(Video_Result result) {
    // The first press wins; a second one before the next update() cannot change the result.
    if (state_ != State::Playing || pressed_) return;
    pressed_ = true;
    pressed_result_ = result;
}

void Local_Rewarded_Video::scene_unloading() {
    if (state_ != State::Idle || !refused_.empty())
        log_info(k_tag, "the scene that asked for a video unloads; its result is dropped");
    // Its objects go with the scene; only the handles are forgotten.
    root_ = Handle<Object>();
    skip_ = Handle<Object>();
    close_ = Handle<Object>();
    countdown_ = Handle<Text>();
    // A video already taken still counts as used, so the reload delay starts now although no
    // result is delivered.
    if (consumed_) loading_since_ = engine_.clock().unscaled_time();
    consumed_ = false;
    callback_ = nullptr;
    refused_.clear();
    played_ = 0.0;
    pressed_ = false;
    state_ = State::Idle;
}

}  // namespace deuce
