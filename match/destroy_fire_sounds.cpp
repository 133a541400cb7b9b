#include "match/destroy_fire_sounds.h"

#include "platform/scene.h"

namespace deuce {

namespace {
constexpr float lifetime = 1.1f;  // seconds of game time
}

void Destroy_Fire_Sounds::start() { scene().destroy(object(), lifetime); }

}  // namespace deuce
