#include "platform/audio.h"

namespace deuce {

void Audio::update(float) {}

}  // namespace deuce

#include "platform/registry.h"
namespace deuce {
void register_audio_components(Registry&) {}
}  // namespace deuce
