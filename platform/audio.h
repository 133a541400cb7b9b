#pragma once
// Sound playback: clips, sound sources and the master volume.
// Windowed runs mix through SDL2_mixer; headless runs use a silent backend with the same timing
// (a source reports is_playing for its clip's length in game time).
// A missing or unreadable clip is logged once by name and its sources play nothing.
//
// Timing is the same in both backends: is_playing counts the clip's length in game time, advanced by
// update(dt) once a frame, so it stands still at time scale 0 (the mixer itself plays on while paused).
// Clip lengths come from the files' headers: WAV (RIFF), and Ogg Vorbis or Opus (sample rate from the
// first page, length from the last page's granule position). Other formats are unreadable.
// The mixer's device opens on the first play of a windowed run; if it cannot, that is logged once
// and the run goes on silently with the same timing.
// The mix: a float bus that every source joins 6 dB down (two full-scale sounds meet without
// reaching the top), ending in a peak limiter (platform/audio/mix_limiter.h), so nothing clips.
#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"

namespace deuce {

template <class T>
class Describer;
class Assets;

struct Clip;

// Sources belong to one of two groups, each with its own volume under the master volume: what the
// scene calls a voice (speech) and every other sound (effects, music, the crowd).
enum class Sound_Group : int {
    Effects = 0,
    Voice = 1,
};
inline constexpr int sound_group_count = 2;

class Audio {
public:
    // Clip paths are looked up in assets; without assets they are file paths.
    explicit Audio(bool silent, const Assets* assets = nullptr);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool silent() const { return silent_; }
    // 0..1 over every source.
    float master_volume() const { return master_volume_; }
    void set_master_volume(float v);
    // 0..1 over the sources of one group, under the master volume; sounding sources follow at once.
    float group_volume(Sound_Group group) const { return group_volume_[static_cast<int>(group)]; }
    void set_group_volume(Sound_Group group, float v);
    // Clips by asset path ("voices/male/others_00.ogg"), loaded once; null when missing (logged once).
    const Clip* clip(std::string_view asset_path);
    // Seconds; 0 for null.
    static float clip_length(const Clip* clip);
    // Advances every source's timing by dt seconds of game time.
    void update(float dt);
    // The mixer is open and sounding (false in headless runs and after the device failed).
    bool mixing() const;
    // Mixer channels sounding now (0 unless mixing).
    int channels_sounding() const;

    struct Backend;
    Backend& backend() { return *backend_; }

private:
    bool silent_;
    float master_volume_ = 1.0f;
    float group_volume_[sound_group_count] = {1.0f, 1.0f};
    const Assets* assets_;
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
    Sound_Group group = Sound_Group::Effects;  // "group" in scene files: 0 effects, 1 voice

    // volume times its group's volume: what the mixer is given.
    float mixed_volume() const;

    // From the start (restarts a playing source). Nothing happens while the source is disabled or
    // its object inactive, or when the clip is missing.
    void play();
    void stop();
    bool is_playing() const;
    // Seconds; 0 without a readable clip. A changed clip_path is picked up here and at play().
    float clip_length() const;
    void set_clip(std::string_view asset_path);

    struct State;
    State& state() { return *state_; }
    // Engine side: sends the clip to a free mixer channel (the device is open).
    void start_mixing(const Clip& clip);

protected:
    void on_create() override;
    void on_live_changed(bool live) override;
    void on_destroy() override;

private:
    std::unique_ptr<State> state_;
};

}  // namespace deuce
