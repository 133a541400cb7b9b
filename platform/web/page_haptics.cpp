/*
 * Asks whether the browser has navigator.vibrate, and starts a buzz of the given milliseconds
 * through it.
 */
#include "platform/web/page_haptics.h"

#include <emscripten.h>

namespace deuce {
namespace {
// clang-format off
EM_JS(int, page_has_vibration, (), {
    return (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") ? 1 : 0;
});
// The try also covers a missing navigator, whose lookup would throw.
EM_JS(void, page_buzz, (int ms), {
    try { if (typeof navigator.vibrate === "function") navigator.vibrate(ms); } catch (e) {}
});
// clang-format on
}  // namespace

bool page_can_vibrate() { return page_has_vibration() != 0; }

void page_vibrate(int milliseconds) { page_buzz(milliseconds); }

}  // namespace deuce
