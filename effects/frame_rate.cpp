/*
 * Sets the target once, in start, and leaves the app's setting untouched when the platform is not
 * Android.
 */
#include "effects/frame_rate.h"

#include "platform/app.h"
#include "platform/class_info.h"
#include "platform/engine.h"

namespace deuce {

void FrameRate::describe(Describer<FrameRate>&) {}

void FrameRate::start() {
    App& app = engine().app();
    if (app.platform() == Platform_Kind::Android) app.set_target_frame_rate(60);
}

}  // namespace deuce
