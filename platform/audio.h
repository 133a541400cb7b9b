#pragma once
// Sound playback: clips, sound sources and the master volume.
// Windowed runs mix through SDL2_mixer; headless runs use a silent backend with the same timing
// (a source reports is_playing for its clip's length in game time).
// A missing or unreadable clip is logged once by name and its sources play nothing.
#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"

namespace deuce {

template <class T>
class Describer;

struct Clip;

class Audio {
public:
    explicit Audio(bool silent);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool silent() const { return silent_; }
    // 0..1 over every source.
    float master_volume() const { return master_volume_; }
    void set_master_volume(float v);
    // Clips by asset path ("voices/male/others_00.wav"), loaded once; null when missing (logged once).
    const Clip* clip(std::string_view asset_path);
    // Seconds; 0 for null.
    static float clip_length(const Clip* clip);
    // Advances the silent backend's timing by dt seconds of game time.
    void update(float dt);

    struct Backend;
    Backend& backend() { return *backend_; }

private:
    bool silent_;
    float master_volume_ = 1.0f;
    std::unique_ptr<Backend> backend_;
};

class Sound_Source : public Component {
public:
    static void describe(Describer<Sound_Source>& d);
    Sound_Source();
    ~Sound_Source() override;

    std::string clip_path;  // asset path of the clip
    float volume = 1.0f;
    bool loop = false;
    bool play_on_awake = false;

    // From the start (restarts a playing source).
    void play();
    void stop();
    bool is_playing() const;
    float clip_length() const;

    struct State;
    State& state() { return *state_; }

protected:
    void on_create() override;
    void on_live_changed(bool live) override;
    void on_destroy() override;

private:
    std::unique_ptr<State> state_;
};

}  // namespace deuce
