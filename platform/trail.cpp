#include "platform/trail.h"

#include "platform/class_info.h"

namespace deuce {

void Trail::describe(Describer<Trail>& d) {
    d.field("width", &Trail::width);
    d.field("time", &Trail::time);
    d.field("color", &Trail::color);
    d.field("min_distance", &Trail::min_distance);
}

Trail::Trail() { points_.reserve(max_points); }

void Trail::record(const Vec3& position, double now) {
    // A point older than the span stays only while the next one is inside it: the ribbon then
    // narrows to nothing exactly at the span's edge.
    const double span = static_cast<double>(time);
    std::size_t expired = 0;
    while (expired + 1 < points_.size() && now - points_[expired + 1].time > span) ++expired;
    if (points_.size() == 1 && now - points_[0].time > span) expired = 1;
    if (expired > 0) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));

    // Standing still adds nothing, so a resting object's ribbon runs out.
    if (!points_.empty()) {
        const Vec3 step = position - points_.back().position;
        if (glm::dot(step, step) < min_distance * min_distance) return;
    }
    if (points_.size() >= max_points) points_.erase(points_.begin());
    points_.push_back(Point{position, now});
}

void Trail::on_live_changed(bool live) {
    if (!live) points_.clear();
}

}  // namespace deuce
