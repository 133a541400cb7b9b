#include "effects/never_sleep.h"

#include "platform/app.h"
#include "platform/class_info.h"
#include "platform/engine.h"

namespace deuce {

void Never_Sleep::describe(Describer<Never_Sleep>&) {}

// A negative time-out is the engine's "never".
void Never_Sleep::start() { engine().app().set_sleep_timeout(-1); }

}  // namespace deuce
