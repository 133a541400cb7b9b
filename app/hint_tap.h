#pragma once
// How the built-in player reads the first match's hint: once the hint's OK control has been on
// screen for a moment, it lifts its finger and taps the control, as a new player would. The drivers
// that run the built-in player frame by frame (the headless matches, the screenshot mode, the window)
// call it before each frame. In a window nothing else moves the game on after a match, so there it
// also taps the result screens' controls (see k_after_match_controls).
#include <span>
#include <string_view>

#include "platform/math.h"

namespace deuce {

class Built_In_Player;
class Engine;
class Object;
class Scene;

// The hint, then the extra-time offer's refusal, then the restart: what takes a finished match to
// the next one.
inline constexpr const char* k_after_match_controls[] = {"Button_Hint_OK", "Button_Decline", "Button_Restart"};
// The hint and the extra-time offer's refusal: what takes a match to its result screen, won or lost.
inline constexpr const char* k_to_result_controls[] = {"Button_Hint_OK", "Button_Decline"};

// The first control of that name the player could tap now (showing, interactable, laid out), or null.
Object* find_usable_control(const Scene& scene, std::string_view name);

class Hint_Tap {
public:
    Hint_Tap() = default;
    // Taps these controls instead of the hint's alone; the first usable one in the list wins.
    explicit Hint_Tap(std::span<const char* const> controls) : controls_(controls) {}

    // True when this frame's pointer events are the tap's: the player sits the frame out.
    bool before_frame(Engine& engine, Built_In_Player& player);

private:
    enum class Step : unsigned char { Watch, Down, Up };
    static constexpr const char* k_hint_only[] = {"Button_Hint_OK"};
    std::span<const char* const> controls_ = k_hint_only;
    Step step_ = Step::Watch;
    int seen_frames_ = 0;
    const Object* seen_ = nullptr;
    Vec2 at_{0.0f};
};

}  // namespace deuce
