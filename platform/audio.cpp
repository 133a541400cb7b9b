// Sound sources over SDL2_mixer, with game-time timing shared by the mixer and the silent backend.
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/assets.h"
#include "platform/audio/clip_file.h"
#include "platform/audio/mix_limiter.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/registry.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page_audio.h"
#endif

namespace deuce {

// Unreadable clips stay in the Backend's list as well, with readable left false, so asking again
// for a bad path finds the entry and neither searches the disk nor logs a second time. Sources
// keep plain pointers to these, which stay valid because the list holds each Clip through a
// unique_ptr and removes none while running.
struct Clip {
    std::string name;  // asset path, as asked for
    std::filesystem::path file;
    float length = 0.0f;  // seconds
    bool readable = false;
    // Decoded on the first play through the mixer; otherwise a clip never changes.
    mutable Mix_Chunk* chunk = nullptr;
    // Set when the mixer cannot decode the file, so later plays skip both the attempt and the
    // warning. Timing is unaffected, since length came from the file itself.
    mutable bool chunk_failed = false;
};

namespace {
constexpr int mixer_channels = 32;
constexpr int mix_rate = 44100;
// Every source goes onto the bus 6 dB down, so two sounds at full scale meet without reaching the
// top; the limiter at the end of the bus catches the rarer pile-ups (a voice over a hit and a bounce,
// the celebration's firecrackers).
constexpr float bus_headroom = 0.5f;
constexpr float limiter_ceiling = 0.97f;  // about -0.25 dBFS
constexpr float limiter_release = 0.12f;  // seconds
enum class Device : unsigned char { Closed, Open, Failed };

int mixer_volume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
// A source's level on the bus.
int channel_volume(float v) { return mixer_volume(std::clamp(v, 0.0f, 1.0f) * bus_headroom); }

void limit_mix(void* limiter, Uint8* stream, int bytes) {
    static_cast<audio::Mix_Limiter*>(limiter)->process(reinterpret_cast<float*>(stream),
                                                       static_cast<std::size_t>(bytes) / sizeof(float), 2);
}
}  // namespace

struct Audio::Backend {
    std::vector<std::unique_ptr<Clip>> clips;
    std::vector<Sound_Source*> sources;
    Device device = Device::Closed;
    bool audio_subsystem = false;
    // The loops that were sounding silently have joined the mix since the device opened.
    bool loops_joined = false;
    // Which source last started each channel; a channel is only stopped by its owner.
    std::vector<Sound_Source*> channel_owner;
    // Touched by the audio thread only, once the device is open.
    audio::Mix_Limiter limiter{mix_rate, limiter_ceiling, limiter_release};

    bool open(float master) {
        if (device == Device::Open) return true;
        if (device == Device::Failed) return false;
#ifdef __EMSCRIPTEN__
        // Browsers start sound only after the player's first tap or key; until then the game runs
        // silently with the same timing.
        if (!page_audio_allowed()) return false;
#endif
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log_warning("audio", "no sound device (%s); playing silently", SDL_GetError());
            device = Device::Failed;
            return false;
        }
        audio_subsystem = true;
        Mix_Init(MIX_INIT_OGG);
        // A float bus: sounds add up without being cut at full scale, and the limiter has the last word.
        if (Mix_OpenAudio(mix_rate, AUDIO_F32SYS, 2, 1024) != 0) {
            log_warning("audio", "no sound device (%s); playing silently", Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audio_subsystem = false;
            device = Device::Failed;
            return false;
        }
        Mix_AllocateChannels(mixer_channels);
        channel_owner.assign(mixer_channels, nullptr);
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        if (Mix_QuerySpec(&rate, &format, &channels) == 1 && format == AUDIO_F32SYS && channels == 2 &&
            rate == mix_rate) {
            Mix_SetPostMix(limit_mix, &limiter);
        } else {
            log_warning("audio", "the mixer runs at %d Hz, format %#x, %d channels; no limiter on its output", rate,
                        format, channels);
        }
        Mix_MasterVolume(mixer_volume(master));
        device = Device::Open;
        return true;
    }

    void close() {
        if (device == Device::Open) {
            Mix_HaltChannel(-1);
            for (std::unique_ptr<Clip>& c : clips)
                if (c->chunk) {
                    Mix_FreeChunk(c->chunk);
                    c->chunk = nullptr;
                }
            Mix_SetPostMix(nullptr, nullptr);
            Mix_CloseAudio();
            Mix_Quit();
        }
        if (audio_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_subsystem = false;
        device = Device::Closed;
    }
};

struct Sound_Source::State {
    const Clip* clip = nullptr;
    std::string resolved;  // the clip_path that clip was looked up for
    bool looked_up = false;
    bool playing = false;
    float remaining = 0.0f;  // game seconds left of the current pass
    int channel = -1;
    // The volume last handed to the mixer. update() compares against it, so Mix_Volume is called
    // only after a change.
    float applied_volume = -1.0f;
};

Audio::Audio(bool silent, const Assets* assets)
    : silent_(silent), assets_(assets), backend_(std::make_unique<Backend>()) {
    backend_->sources.reserve(256);
}

Audio::~Audio() { backend_->close(); }

void Audio::set_master_volume(float v) {
    master_volume_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    if (backend_->device == Device::Open) Mix_MasterVolume(mixer_volume(master_volume_));
}

void Audio::set_group_volume(Sound_Group group, float v) {
    group_volume_[static_cast<int>(group)] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

bool Audio::mixing() const { return backend_->device == Device::Open; }

int Audio::channels_sounding() const { return backend_->device == Device::Open ? Mix_Playing(-1) : 0; }

const Clip* Audio::clip(std::string_view asset_path) {
    for (const std::unique_ptr<Clip>& c : backend_->clips)
        if (c->name == asset_path) return c->readable ? c.get() : nullptr;
    std::unique_ptr<Clip> c = std::make_unique<Clip>();
    c->name = std::string(asset_path);
    c->file = assets_ ? assets_->find(asset_path) : std::filesystem::path(asset_path);
    std::string error;
    if (c->file.empty()) {
        log_warning("audio", "no clip '%s' in the assets; its sources stay silent", c->name.c_str());
    } else if (!audio::read_clip_length(c->file, c->length, error)) {
        log_warning("audio", "cannot read clip '%s' (%s); its sources stay silent", c->name.c_str(), error.c_str());
    } else {
        c->readable = true;
    }
    backend_->clips.push_back(std::move(c));
    const Clip* made = backend_->clips.back().get();
    return made->readable ? made : nullptr;
}

float Audio::clip_length(const Clip* clip) { return clip ? clip->length : 0.0f; }

void Audio::update(float dt) {
#ifdef __EMSCRIPTEN__
    // The first tap has let the page's sound start: loops that should be sounding by now join in,
    // whether this frame opens the device or a source's play() did (a button's click as the first
    // tap); one-shot clips started before it are not played late.
    if (!silent_ && backend_->device == Device::Closed && page_audio_allowed()) backend_->open(master_volume_);
    if (backend_->device == Device::Open && !backend_->loops_joined) {
        backend_->loops_joined = true;
        for (Sound_Source* s : backend_->sources)
            if (s->state().playing && s->loop && s->state().channel < 0 && s->state().clip)
                s->start_mixing(*s->state().clip);
    }
#endif
    const bool open = backend_->device == Device::Open;
    for (Sound_Source* s : backend_->sources) {
        Sound_Source::State& st = s->state();
        if (!st.playing) continue;
        if (open && st.channel >= 0 && backend_->channel_owner[static_cast<std::size_t>(st.channel)] == s &&
            st.applied_volume != s->mixed_volume()) {
            st.applied_volume = s->mixed_volume();
            Mix_Volume(st.channel, channel_volume(st.applied_volume));
        }
        st.remaining -= dt;
        if (st.remaining > 0.0f) continue;
        const float length = clip_length(st.clip);
        if (s->loop && length > 0.0f) {
            while (st.remaining <= 0.0f) st.remaining += length;
        } else {
            st.playing = false;
        }
    }
}

// --- Sound_Source ---

Sound_Source::Sound_Source() : state_(std::make_unique<State>()) {}
Sound_Source::~Sound_Source() = default;

void Sound_Source::describe(Describer<Sound_Source>& d) {
    d.field("clip", &Sound_Source::clip_path);
    d.field("volume", &Sound_Source::volume);
    d.field("loop", &Sound_Source::loop);
    d.field("play_on_awake", &Sound_Source::play_on_awake);
    d.field("group", &Sound_Source::group);
}

float Sound_Source::mixed_volume() const { return volume * engine().audio().group_volume(group); }

// Looks the clip up again only when clip_path differs from the path last resolved, so code may
// assign clip_path directly. An empty path gives null without asking Audio, and so without a
// warning.
static const Clip* current_clip(const Sound_Source& s, Sound_Source::State& st) {
    if (!st.looked_up || st.resolved != s.clip_path) {
        st.looked_up = true;
        st.resolved = s.clip_path;
        st.clip = s.clip_path.empty() ? nullptr : s.engine().audio().clip(s.clip_path);
    }
    return st.clip;
}

// Stops first, because the remaining time and the channel still belong to the old clip.
void Sound_Source::set_clip(std::string_view asset_path) {
    stop();
    clip_path = std::string(asset_path);
    current_clip(*this, *state_);
}

void Sound_Source::play() {
    State& st = *state_;
    stop();
    // Enabled on an active object: also true while the scene is still being built.
    if (!enabled() || !object().active()) return;
    const Clip* clip = current_clip(*this, st);
    if (!clip) return;
    st.playing = clip->length > 0.0f;
    st.remaining = clip->length;
    Audio& audio = engine().audio();
    if (audio.silent()) return;
    Audio::Backend& backend = audio.backend();
    if (!backend.open(audio.master_volume())) return;
    start_mixing(*clip);
}

void Sound_Source::start_mixing(const Clip& c) {
    State& st = *state_;
    Audio::Backend& backend = engine().audio().backend();
    if (!c.chunk && !c.chunk_failed) {
        c.chunk = Mix_LoadWAV(c.file.c_str());
        if (!c.chunk) {
            c.chunk_failed = true;
            log_warning("audio", "the mixer cannot decode clip '%s' (%s)", c.name.c_str(), Mix_GetError());
        }
    }
    if (!c.chunk) return;
    const int channel = Mix_PlayChannel(-1, c.chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= mixer_channels) return;  // every channel busy: this one stays unheard
    backend.channel_owner[static_cast<std::size_t>(channel)] = this;
    st.channel = channel;
    st.applied_volume = mixed_volume();
    Mix_Volume(channel, channel_volume(st.applied_volume));
}

void Sound_Source::stop() {
    State& st = *state_;
    st.playing = false;
    st.remaining = 0.0f;
    if (st.channel < 0) return;
    Audio::Backend& backend = engine().audio().backend();
    // Halts only a channel this source still owns; otherwise it would cut off whichever source was
    // given the channel later.
    if (backend.device == Device::Open && backend.channel_owner[static_cast<std::size_t>(st.channel)] == this) {
        Mix_HaltChannel(st.channel);
        backend.channel_owner[static_cast<std::size_t>(st.channel)] = nullptr;
    }
    st.channel = -1;
}

bool Sound_Source::is_playing() const { return state_->playing; }

float Sound_Source::clip_length() const { return Audio::clip_length(current_clip(*this, *state_)); }

void Sound_Source::on_create() {
    engine().audio().backend().sources.push_back(this);
    current_clip(*this, *state_);
}

// play_on_awake applies every time this is called with live true, so re-enabling a source restarts
// its clip.
void Sound_Source::on_live_changed(bool live) {
    if (!live)
        stop();
    else if (play_on_awake)
        play();
}

// The list holds raw pointers that update() follows, so the source must leave it before it is
// freed. Stopping first also clears its channel_owner entry.
void Sound_Source::on_destroy() {
    stop();
    std::vector<Sound_Source*>& list = engine().audio().backend().sources;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void register_audio_components(Registry& registry) { registry.add<Sound_Source>("Sound_Source"); }

}  // namespace deuce
