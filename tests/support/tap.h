#pragma once
// A tap as a finger makes it: down and up at the middle of a widget's laid-out rectangle, through the
// pointer path the game reads, a frame for each, then one more frame for what the tap set going.
#include <functional>
#include <string_view>

namespace deuce {

class Engine;

// False (and a test failure) when the widget at this path is missing, inactive or not laid out.
// step runs one frame of whichever fixture drives the engine.
bool tap_widget(Engine& engine, std::string_view path, const std::function<void()>& step);

}  // namespace deuce
