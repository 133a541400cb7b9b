#pragma once
// The rewarded-video service: an is-ready query for a placement and a show request whose callback
// receives how the video ended. Only a finished video earns its reward.
//
// The callback always runs on the main loop, in a later engine step than the show request (never
// inside show()), exactly once, unless the scene that asked unloads first: then it is dropped, as
// the behaviours it would reach are gone.
//
// The local implementation plays a clip of the game's own over the running scene: an object
// template (setting video.clip) built at the top of the interface, with these objects by name:
//   Button_Skip   a Button, shown once video.skip_after seconds have played; a tap skips
//   Button_Close  a Button, shown when video.length seconds have played; a tap finishes
//   T_Countdown   a Text (optional): the whole seconds left, and nothing at the end
// Everything else in the template (the spot itself) is scene content. The clip counts real frame
// time, so a paused game (time scale 0) does not freeze it; headless runs count their fixed frames.
//
// Readiness and failures come from the video.* settings: a video is ready video.ready_delay seconds
// after start-up (negative: never) and video.reload_delay seconds after the previous one ended; the
// only placement is video.placement; a share video.failure_rate of the shows fail without playing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/random.h"

namespace deuce {

class Object;
class Text;

class Engine;

enum class Video_Result { Failed, Skipped, Finished };

const char* video_result_name(Video_Result result);

using Video_Callback = std::function<void(Video_Result)>;

class Rewarded_Video {
public:
    virtual ~Rewarded_Video() = default;
    virtual bool is_ready(std::string_view placement) const = 0;
    // A request that cannot be served (not ready, unknown placement, one already showing) reports
    // failed.
    virtual void show(std::string_view placement, Video_Callback callback) = 0;
    // True from an accepted request until its result is delivered.
    virtual bool showing() const = 0;

    // --- engine side ---
    // Once a frame, after the interface has taken this frame's taps: plays the clip, delivers results.
    virtual void update() = 0;
    // The running scene is about to go: its clip and the callbacks it asked for go with it.
    virtual void scene_unloading() = 0;
};

class Local_Rewarded_Video final : public Rewarded_Video {
public:
    // engine must outlive this object; its settings are read at every query, so a change shows at once.
    explicit Local_Rewarded_Video(Engine& engine);

    bool is_ready(std::string_view placement) const override;
    void show(std::string_view placement, Video_Callback callback) override;
    bool showing() const override { return state_ != State::Idle; }
    void update() override;
    void scene_unloading() override;

private:
    // Requested: the clip is built at the next update. Failing: failed is delivered then.
    enum class State { Idle, Requested, Playing, Failing };

    bool loaded() const;
    void start_clip();
    void tick_clip();
    void close_clip();
    // Ends the request now and hands its result over.
    void deliver(Video_Result result);
    void press(Video_Result result);

    Engine& engine_;
    Random random_;
    State state_ = State::Idle;
    Video_Callback callback_;
    // Requests refused while another was showing; each hears failed at the next update.
    std::vector<Video_Callback> refused_;
    double loading_since_ = 0.0;  // unscaled seconds when the next video began to load
    bool first_ = true;           // no video shown yet: the start-up delay applies
    bool consumed_ = false;       // the request took a ready video
    double played_ = 0.0;
    int shown_seconds_ = -1;
    Handle<Object> root_;
    Handle<Object> skip_;
    Handle<Object> close_;
    Handle<Text> countdown_;
    bool pressed_ = false;
    Video_Result pressed_result_ = Video_Result::Skipped;
};

}  // namespace deuce
