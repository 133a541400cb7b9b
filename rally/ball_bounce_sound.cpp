/*
 * Plays the Sound_Source on its own object when that object hits something tagged Ground.
 */
#include "rally/ball_bounce_sound.h"

#include "platform/audio.h"
#include "platform/class_info.h"
#include "platform/object.h"

namespace deuce {

void Ball_Bounce_Sound::describe(Describer<Ball_Bounce_Sound>&) {}

void Ball_Bounce_Sound::start() { audio_source_ = object().get<Sound_Source>(); }

void Ball_Bounce_Sound::on_collision_enter(Object& other) {
    if (!other.has_tag("Ground")) return;
    // A contact can arrive before start() has cached the source.
    if (!audio_source_) audio_source_ = object().get<Sound_Source>();
    if (audio_source_) audio_source_->play();
}

}  // namespace deuce
