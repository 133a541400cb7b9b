/*
 * Stateless geometry for the physics code: pose arithmetic, overlap tests, a swept sphere test and
 * ray hits. Much of the work is done in one shape's own frame, where a box is axis-aligned, a
 * sphere sits at the origin and a plane is y = 0. swept_sphere_hits expects its segment already in
 * the volume's frame, whereas box_touches and ray_hits take world placements and convert them.
 * Shapes that just touch count as overlapping, and a plane volume includes everything behind it.
 */
#include "platform/physics/geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace deuce::physics {

Vec3 transform(const Pose& pose, const Vec3& local) { return pose.position + pose.rotation * local; }

Vec3 inverse_transform(const Pose& pose, const Vec3& world) {
    return glm::inverse(pose.rotation) * (world - pose.position);
}

// For directions: the pose's position plays no part, so lengths are kept and distances along a ray
// stay valid.
Vec3 rotate_inverse(const Pose& pose, const Vec3& world_direction) {
    return glm::inverse(pose.rotation) * world_direction;
}

// Applies b first, then a. Normalizing keeps rounding errors from building up in the rotation over
// repeated composition.
Pose compose(const Pose& a, const Pose& b) {
    return Pose{transform(a, b.position), glm::normalize(a.rotation * b.rotation)};
}

// Follows from r * (p - position) = r * p + r * -position, so transform with the result equals
// inverse_transform with the original pose.
Pose inverse(const Pose& pose) {
    const Quat r = glm::inverse(pose.rotation);
    return Pose{r * -pose.position, r};
}

// Takes p in the box's frame and returns 0 for a point inside. With half extents of 1, the point
// (3, 0, 0) clamps to (1, 0, 0) and gives 2.
float point_box_distance(const Vec3& p, const Vec3& half_extents) {
    const Vec3 closest = glm::clamp(p, -half_extents, half_extents);
    return glm::length(p - closest);
}

static float point_segment_distance(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 d = b - a;
    const float length2 = glm::dot(d, d);
    // A segment of zero length would divide by 0; t = 0 measures to its single point instead.
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, d) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + d * t));
}

static bool swept_sphere_box(const Vec3& h, const Vec3& a, const Vec3& b, float radius) {
    // Cheap reject first: the segment against the box grown by the radius on every side.
    const Vec3 d = b - a;
    // t0 to t1 is the part of the segment inside the grown box. With h = 1, radius 0.5 and x
    // running from -4 to 4, this axis leaves 0.3125 to 0.6875. Outside that range the centre is
    // more than the radius away along some axis, so the later search can skip it.
    float t0 = 0.0f;
    float t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float e = h[i] + radius;
        // Without movement along this axis there is nothing to divide by: the segment is either
        // outside the slab throughout or not limited by it.
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -e || a[i] > e) return false;
            continue;
        }
        float ta = (-e - a[i]) / d[i];
        float tb = (e - a[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    // The grown box has square corners; the true swept sphere is rounded there. The distance from a
    // point on the segment to the box is convex along the segment, so a golden-section search finds
    // its minimum exactly enough.
    float lo = t0;
    float hi = t1;
    // A sphere that already touches at the start is caught here without a search.
    if (point_box_distance(a + d * lo, h) <= radius || point_box_distance(a + d * hi, h) <= radius) return true;
    const float k = 0.381966f;
    // Each round keeps about 0.618 of the interval, so a full segment reaches 1e-7 in some 34
    // rounds. The cap ends the loop if float rounding stops the interval from shrinking.
    for (int iteration = 0; iteration < 48 && hi - lo > 1e-7f; ++iteration) {
        const float m1 = lo + (hi - lo) * k;
        const float m2 = hi - (hi - lo) * k;
        const float f1 = point_box_distance(a + d * m1, h);
        const float f2 = point_box_distance(a + d * m2, h);
        if (f1 <= radius || f2 <= radius) return true;
        // Convexity puts the minimum on the side of the lower probe, so the stretch beyond the
        // higher one can go.
        if (f1 < f2)
            hi = m2;
        else
            lo = m1;
    }
    return false;
}

bool swept_sphere_hits(const Placed_Shape& volume, const Vec3& a, const Vec3& b, float radius) {
    switch (volume.kind) {
        case Shape_Kind::Box:
            return swept_sphere_box(volume.half_extents, a, b, radius);
        case Shape_Kind::Sphere:
            // Adding the radii reduces two spheres to a point against a segment: radii 1 and 0.5
            // hit when the path comes within 1.5 of the centre.
            return point_segment_distance(Vec3(0.0f), a, b) <= volume.radius + radius;
        case Shape_Kind::Plane:
            // Height above the plane is linear along the segment: its lower end decides.
            return std::min(a.y, b.y) <= radius;
    }
    return false;
}

bool boxes_overlap(const Placed_Shape& a, const Placed_Shape& b) {
    // Separating axis test of two oriented boxes: 3 + 3 face axes, then 9 edge cross products.
    const glm::mat3 axes_a = glm::mat3_cast(a.pose.rotation);
    const glm::mat3 axes_b = glm::mat3_cast(b.pose.rotation);
    const Vec3& ea = a.half_extents;
    const Vec3& eb = b.half_extents;
    float r[3][3];
    float abs_r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(axes_a[i], axes_b[j]);
            // The epsilon keeps near-parallel edges from producing a null cross axis.
            abs_r[i][j] = std::fabs(r[i][j]) + 1e-6f;
        }
    const Vec3 d = b.pose.position - a.pose.position;
    // The centre offset in a's frame. Unrotated boxes with half extents of 1 that stand 3 apart in
    // x are separated at once, as 3 > 1 + 1; at 2 apart they overlap.
    const Vec3 t(glm::dot(d, axes_a[0]), glm::dot(d, axes_a[1]), glm::dot(d, axes_a[2]));
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * abs_r[i][0] + eb[1] * abs_r[i][1] + eb[2] * abs_r[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * abs_r[0][j] + ea[1] * abs_r[1][j] + ea[2] * abs_r[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra + eb[j]) return false;
    }
    // The axis is a's axis i crossed with b's axis j. It is not normalized, but both sides of the
    // comparison scale with its length. Each box's own edge is perpendicular to it, so only its
    // two other extents count.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * abs_r[i2][j] + ea[i2] * abs_r[i1][j];
            const float rb = eb[j1] * abs_r[i][j2] + eb[j2] * abs_r[i][j1];
            const float tij = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(tij) > ra + rb) return false;
        }
    }
    return true;
}

bool box_touches(const Placed_Shape& box, const Placed_Shape& volume) {
    switch (volume.kind) {
        case Shape_Kind::Box:
            return boxes_overlap(box, volume);
        case Shape_Kind::Sphere:
            return point_box_distance(inverse_transform(box.pose, volume.pose.position), box.half_extents) <=
                   volume.radius;
        case Shape_Kind::Plane: {
            const Vec3 normal = volume.pose.rotation * Vec3(0.0f, 1.0f, 0.0f);
            const Vec3 n = rotate_inverse(box.pose, normal);
            // How far the box extends from its centre along the normal. A cube with half extents
            // of 1, turned 45 degrees about z over a level plane, reaches 1.414, so it touches
            // once its centre is that low.
            const float reach = std::fabs(n.x) * box.half_extents.x + std::fabs(n.y) * box.half_extents.y +
                                std::fabs(n.z) * box.half_extents.z;
            return glm::dot(box.pose.position - volume.pose.position, normal) - reach <= 0.0f;
        }
    }
    return false;
}

// The direction must have unit length: the sphere case relies on it, and t is returned as the
// distance. hit is written only when the result is true. A ray starting inside a box or sphere
// misses it, while a plane can be hit from both sides.
bool ray_hits(const Placed_Shape& shape, const Vec3& origin, const Vec3& direction, float max_distance, Ray_Hit& hit) {
    const Vec3 o = inverse_transform(shape.pose, origin);
    const Vec3 d = rotate_inverse(shape.pose, direction);
    switch (shape.kind) {
        case Shape_Kind::Box: {
            float t_enter = -1e30f;
            float t_exit = 1e30f;
            int axis = -1;
            float side = 1.0f;
            for (int i = 0; i < 3; ++i) {
                const float e = shape.half_extents[i];
                if (std::fabs(d[i]) < 1e-12f) {
                    if (o[i] < -e || o[i] > e) return false;
                    continue;
                }
                float ta = (-e - o[i]) / d[i];
                float tb = (e - o[i]) / d[i];
                float s = -1.0f;  // entering through the -e face
                if (ta > tb) {
                    std::swap(ta, tb);
                    s = 1.0f;
                }
                // The ray is inside only after entering every slab, so the latest entry gives the
                // distance and its axis the face. From x = -3 along +x, a box with half extent 1
                // is hit at 2 with normal -x.
                if (ta > t_enter) {
                    t_enter = ta;
                    axis = i;
                    side = s;
                }
                t_exit = std::min(t_exit, tb);
                if (t_enter > t_exit) return false;
            }
            if (axis < 0 || t_enter < 0.0f || t_enter > max_distance) return false;
            Vec3 n(0.0f);
            n[axis] = side;
            hit.distance = t_enter;
            hit.normal = shape.pose.rotation * n;
            return true;
        }
        case Shape_Kind::Sphere: {
            const float b = glm::dot(o, d);
            const float c = glm::dot(o, o) - shape.radius * shape.radius;
            if (c < 0.0f) return false;
            // Roots of t * t + 2 * b * t + c = 0. From 3 away, straight at a sphere of radius 1, b
            // = -3 and c = 8, so disc = 1 and the nearer root is 2.
            const float disc = b * b - c;
            if (disc < 0.0f) return false;
            const float t = -b - std::sqrt(disc);
            if (t < 0.0f || t > max_distance) return false;
            hit.distance = t;
            hit.normal = shape.pose.rotation * glm::normalize(o + d * t);
            return true;
        }
        case Shape_Kind::Plane: {
            if (std::fabs(d.y) < 1e-12f) return false;
            const float t = -o.y / d.y;
            if (t < 0.0f || t > max_distance) return false;
            hit.distance = t;
            // The normal faces the side the ray starts from.
            hit.normal = shape.pose.rotation * Vec3(0.0f, o.y >= 0.0f ? 1.0f : -1.0f, 0.0f);
            return true;
        }
    }
    return false;
}

}  // namespace deuce::physics
