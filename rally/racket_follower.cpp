/*
 * Copies the racket's position onto this object on every update, so Target_Racket must be set
 * before the first one.
 */
#include "rally/racket_follower.h"

#include "platform/class_info.h"
#include "platform/object.h"

namespace deuce {

void Racket_Follower::describe(Describer<Racket_Follower>& d) {
    d.field("Target_Racket", &Racket_Follower::Target_Racket);
}

void Racket_Follower::update() { object().set_position(Target_Racket->position()); }

}  // namespace deuce
