/*
 * On a space release, looks the banner up afresh through the scene's main camera, so no pointer is
 * held between updates; a missing or disabled banner is skipped.
 */
#include "tools/dev/debug_test_key.h"

#include "game/main_camera.h"
#include "match/notification_manager.h"
#include "platform/engine.h"
#include "platform/input.h"

namespace deuce {

namespace {
constexpr int test_key = ' ';
}

void Debug_Test_Key::describe(Describer<Debug_Test_Key>&) {}

void Debug_Test_Key::update() {
    if (!engine().input().key_released(test_key)) return;
    Notification_Manager* banner = main_camera_component<Notification_Manager>(scene());
    if (banner && banner->enabled()) banner->Show_Notification("Sample Notification for test..", false);
}

}  // namespace deuce
