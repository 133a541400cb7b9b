#pragma once
// The person-like built-in player (`--player human`) on the real game: each frame it turns the
// frame as drawn into a `Sighting` (where the ball, the shadow under it and the rackets show, in
// pixels, and the court's corners), hands it to the `Person`, and passes what the finger does to the
// game's pointer input a touch-and-display delay later. The person itself (person/) sees nothing
// else.
#include <array>
#include <cstdint>
#include <vector>

#include "person/person.h"
#include "platform/math.h"
#include "rally/built_in_player.h"

namespace deuce {

class Camera;
class Engine;
class Image_Widget;
class Object;

struct Human_Player_Settings {
    float skill = 0.5f;
    float reaction_ms = 250.0f;
    // From the finger's move on the glass to the game's answer on the screen.
    float input_delay_ms = 70.0f;
    std::uint64_t seed = 1;
};

class Human_Player : public Built_In_Player {
public:
    Human_Player(Engine& engine, const Human_Player_Settings& settings);

    void before_frame() override;
    void release() override;

private:
    struct Drawn;
    bool find(Drawn& drawn);
    Sighting sight(const Drawn& drawn) const;
    bool hidden(const Vec2& pixel) const;
    void deliver(double now, bool all);

    Engine* engine_;
    Human_Player_Settings settings_;
    Person person_;
    std::uint64_t scene_ = 0;                    // the engine's scene load it looks at: a new one is a new court
    std::vector<const Image_Widget*> overlays_;  // pictures on the screen that can hide the ball
    struct Pending {
        double time = 0.0;
        Touch touch;
    };
    // Touches on their way to the game, oldest first; fixed room so a match allocates nothing.
    static constexpr int room = 128;
    std::array<Pending, room> pending_{};
    int first_ = 0;
    int count_ = 0;
};

}  // namespace deuce
