#include "app/window_autoplay.h"

#include "app/options.h"
#include "platform/engine.h"
#include "rally/auto_player.h"

namespace deuce {

Window_Autoplay::Window_Autoplay(const Options& options, Frame_Observer* next) : skill_(options.skill), next_(next) {}

Window_Autoplay::~Window_Autoplay() = default;

void Window_Autoplay::frame_begun(Engine& engine) {
    if (!player_) player_ = std::make_unique<Auto_Player>(engine, Auto_Player_Settings{skill_, engine.options().seed});
    // Its pointer events join the frame's input before the frame reads it, as a finger's would.
    if (!hint_.before_frame(engine, *player_)) player_->before_frame();
    if (next_) next_->frame_begun(engine);
}

void Window_Autoplay::frame_ended(Engine& engine) {
    if (next_) next_->frame_ended(engine);
}

}  // namespace deuce
