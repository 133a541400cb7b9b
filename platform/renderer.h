#pragma once
// What the engine needs of whatever draws a frame (window or off-screen target).
namespace deuce {

class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws the scene as it stands after this frame's updates and delayed calls.
    virtual void render(Scene& scene) = 0;
};

}  // namespace deuce
