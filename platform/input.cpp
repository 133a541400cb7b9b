#include "platform/input.h"

namespace deuce {

void Input::begin_frame() {}

}  // namespace deuce
