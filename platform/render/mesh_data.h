#pragma once
// Triangle meshes on the CPU: the procedural shapes and models read from OBJ files.
// Texture coordinates have v = 0 at the picture's top row, as pictures are stored.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math.h"

namespace deuce {

struct Mesh_Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct Mesh_Data {
    std::vector<Mesh_Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
    Vec3 bounds_min{0.0f};
    Vec3 bounds_max{0.0f};
    void compute_bounds();
};

// Unit shapes, centred on the origin:
//   box 1 x 1 x 1; sphere 1 across; cylinder 1 across and 1 tall along y;
//   capsule 1 across and 2 tall along y; torus round y with its tube's centre 0.5 out and the
//   tube `thickness` across; plane 1 x 1 in xz facing +y; quad 1 x 1 in xy facing -z.
Mesh_Data make_box();
Mesh_Data make_sphere(int segments, int rings);
// The sphere's top `kept_rings` of its `rings` (the same vertices where both have them): a dome
// cut below that ring.
Mesh_Data make_sphere_cap(int segments, int rings, int kept_rings);
Mesh_Data make_cylinder(int segments);
Mesh_Data make_capsule(int segments, int rings);
Mesh_Data make_torus(float thickness, int segments, int sides);
Mesh_Data make_plane();
Mesh_Data make_quad();

// Wavefront OBJ: v, vt, vn and polygon faces (fanned into triangles); other lines are skipped.
bool load_obj(const std::filesystem::path& file, Mesh_Data& out, std::string& error);

}  // namespace deuce
