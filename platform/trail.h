#pragma once
// A ribbon behind a moving object: the path of the last `time` seconds of game time, `width` wide
// at the object and narrowing to nothing, its colour fading out along it. Switching the component
// off (set_enabled(false)) hides the trail and forgets the path, so a ball put back for a serve
// does not draw a streak across the court.
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;

class Trail : public Component {
public:
    static void describe(Describer<Trail>& d);
    Trail();

    float width = 0.06f;  // metres
    float time = 0.35f;   // seconds of game time the ribbon covers
    Color color{1.0f, 1.0f, 1.0f, 0.6f};
    float min_distance = 0.02f;  // metres the object moves before a new point is added

    struct Point {
        Vec3 position;
        double time;  // game seconds
    };
    // The path from the oldest point to the newest (the renderer records it each frame).
    const std::vector<Point>& points() const { return points_; }
    void record(const Vec3& position, double now);
    void clear() { points_.clear(); }

    static constexpr std::size_t max_points = 256;

protected:
    void on_live_changed(bool live) override;

private:
    std::vector<Point> points_;
};

}  // namespace deuce
