// Placeholder until the mixer lands: sources play silently for a fixed second.
#include "platform/audio.h"

#include "platform/class_info.h"
#include "platform/registry.h"

namespace deuce {

struct Audio::Backend {};
struct Clip {};
struct Sound_Source::State {
    float remaining = 0.0f;
};

Audio::Audio(bool silent) : silent_(silent), backend_(std::make_unique<Backend>()) {}
Audio::~Audio() = default;
void Audio::set_master_volume(float v) { master_volume_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
const Clip* Audio::clip(std::string_view) { return nullptr; }
float Audio::clip_length(const Clip*) { return 0.0f; }
void Audio::update(float) {}

Sound_Source::Sound_Source() : state_(std::make_unique<State>()) {}
Sound_Source::~Sound_Source() = default;
void Sound_Source::describe(Describer<Sound_Source>& d) {
    d.field("clip", &Sound_Source::clip_path);
    d.field("volume", &Sound_Source::volume);
    d.field("loop", &Sound_Source::loop);
    d.field("play_on_awake", &Sound_Source::play_on_awake);
}
void Sound_Source::play() {}
void Sound_Source::stop() {}
bool Sound_Source::is_playing() const { return false; }
float Sound_Source::clip_length() const { return 0.0f; }
void Sound_Source::on_create() {}
void Sound_Source::on_live_changed(bool) {}
void Sound_Source::on_destroy() {}

void register_audio_components(Registry& registry) { registry.add<Sound_Source>("Sound_Source"); }

}  // namespace deuce
