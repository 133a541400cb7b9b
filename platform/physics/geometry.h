#pragma once
// Shape queries the physics layer does itself: trigger overlaps (swept so fast balls cannot tunnel)
// and ray casts. Everything here is plain glm; no Bullet.
#include "platform/math.h"

namespace deuce::physics {

// A rigid placement: rotation then translation, no scale.
struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

Vec3 transform(const Pose& pose, const Vec3& local);
Vec3 inverse_transform(const Pose& pose, const Vec3& world);
Vec3 rotate_inverse(const Pose& pose, const Vec3& world_direction);
// a then b: the placement of b's frame, given in a's frame, in the world.
Pose compose(const Pose& a, const Pose& b);
Pose inverse(const Pose& pose);

enum class Shape_Kind : unsigned char { Box, Sphere, Plane };

// A shape placed in the world. Boxes use half_extents, spheres radius; a plane passes through the
// pose's position and faces its +y, and everything behind it counts as inside.
struct Placed_Shape {
    Shape_Kind kind = Shape_Kind::Box;
    Pose pose;
    Vec3 half_extents{0.5f};
    float radius = 0.5f;
};

// Distance from a point to an axis-aligned box centred at the origin (0 inside).
float point_box_distance(const Vec3& p, const Vec3& half_extents);

// Does a sphere of this radius, moving in a straight line from a to b, touch the volume anywhere on
// the way? a and b are given in the volume's own frame (its pose is not used).
bool swept_sphere_hits(const Placed_Shape& volume, const Vec3& a, const Vec3& b, float radius);

// Do two oriented boxes overlap (separating axis test)?
bool boxes_overlap(const Placed_Shape& a, const Placed_Shape& b);
// Does an oriented box touch the volume (sphere, box, or the space behind a plane)?
bool box_touches(const Placed_Shape& box, const Placed_Shape& volume);

struct Ray_Hit {
    float distance = 0.0f;
    Vec3 normal{0.0f, 1.0f, 0.0f};
};
// Nearest entry of a ray (unit direction) into the shape, at a distance in [0, max_distance].
// A ray that starts inside a box or sphere does not hit it; a plane is hit from either side.
bool ray_hits(const Placed_Shape& shape, const Vec3& origin, const Vec3& direction, float max_distance, Ray_Hit& hit);

}  // namespace deuce::physics
