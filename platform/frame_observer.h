#pragma once
// Something that watches every engine frame from outside, whoever drives the loop (measurements).
namespace deuce {

class Engine;

class Frame_Observer {
public:
    virtual ~Frame_Observer() = default;
    // First and last thing Engine::frame does; the end comes after a scene load the frame made.
    virtual void frame_begun(Engine& engine) = 0;
    virtual void frame_ended(Engine& engine) = 0;
};

}  // namespace deuce
