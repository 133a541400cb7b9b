/*
 * Plays the object's own sound source on each collision with something tagged Ground, looking the
 * source up again while the cached pointer is still null.
 */
#include "rally/ball_bounce_sound.h"

#include "platform/audio.h"
#include "platform/class_info.h"
#include "platform/object.h"

namespace deuce {

void Ball_Bounce_Sound::describe(Describer<Ball_Bounce_Sound>&) {}

void Ball_Bounce_Sound::start() { audioSource = object().get<Sound_Source>(); }

void Ball_Bounce_Sound::on_collision_enter(Object& other) {
    if (!other.has_tag("Ground")) return;
    if (!audioSource) audioSource = object().get<Sound_Source>();
    if (audioSource) audioSource->play();
}

}  // namespace deuce
