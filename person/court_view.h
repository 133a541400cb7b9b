#pragma once
// The court as a person reads it off the screen: from where its four corners are drawn, the place
// and the aim of the eye that sees it (the pinhole camera the picture was taken with). With it, a
// point on the screen becomes a point on the court, or a point at some height above it.
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace deuce {

class Court_View {
public:
    // Corners on the screen, in the order of `Sighting::court`; false when they make no picture.
    bool read(const std::array<glm::vec2, 4>& corners, glm::vec2 screen);
    bool valid() const { return valid_; }
    // Where the eye that took the picture stands, in court metres.
    glm::vec3 eye() const { return eye_; }

    // Where the ray through this pixel meets the level plane at `height`; false when it misses.
    bool on_plane(glm::vec2 pixel, float height, glm::vec3& out) const;
    // The height of a thing drawn at `pixel` that stands over the court point `ground`.
    float height_over(glm::vec2 pixel, glm::vec3 ground) const;
    glm::vec2 to_screen(glm::vec3 world) const;
    // Pixels a metre across, for something at this point.
    float pixels_per_metre(glm::vec3 world) const;

private:
    bool valid_ = false;
    float focal_ = 1.0f;
    glm::vec2 centre_{0.0f};
    glm::vec3 rx_{1, 0, 0}, ry_{0, 1, 0}, rz_{0, 0, 1}, t_{0.0f};  // world axes and origin, eye frame
    glm::vec3 eye_{0.0f};                                          // in the world
};

}  // namespace deuce
