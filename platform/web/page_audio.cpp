#include "platform/web/page_audio.h"

#include <emscripten.h>

namespace deuce {
namespace {
// clang-format off
EM_JS(int, page_gesture_seen, (), { return Module.deuceGestureSeen ? 1 : 0; });
// clang-format on
}  // namespace

bool page_audio_allowed() { return page_gesture_seen() != 0; }

}  // namespace deuce
