#include "platform/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace deuce {

namespace {

// Generators below wind triangles counter-clockwise in right-handed terms (the edge cross product
// points out); the world is left-handed, so the winding is reversed once at the end.
void flip_winding(Mesh_Data& m) {
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
}

void finish(Mesh_Data& m) {
    flip_winding(m);
    m.compute_bounds();
}

std::uint32_t add_vertex(Mesh_Data& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.vertices.push_back(Mesh_Vertex{p, n, uv});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void add_triangle(Mesh_Data& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// A face of side 1 through centre, facing n, with `up` as the picture's top.
void add_face(Mesh_Data& m, const Vec3& centre, const Vec3& n, const Vec3& up) {
    // Right as a viewer facing the face sees it in a left-handed world.
    const Vec3 right = glm::cross(n, up);
    const Vec3 r = right * 0.5f;
    const Vec3 u = up * 0.5f;
    const std::uint32_t bl = add_vertex(m, centre - r - u, n, Vec2(0.0f, 1.0f));
    const std::uint32_t br = add_vertex(m, centre + r - u, n, Vec2(1.0f, 1.0f));
    const std::uint32_t tr = add_vertex(m, centre + r + u, n, Vec2(1.0f, 0.0f));
    const std::uint32_t tl = add_vertex(m, centre - r + u, n, Vec2(0.0f, 0.0f));
    // Counter-clockwise on screen for that viewer, which is clockwise in right-handed terms: the
    // final flip turns these back, so list them the other way round here.
    add_triangle(m, bl, tr, br);
    add_triangle(m, bl, tl, tr);
}

// Rings of a surface of revolution round y: profile points (radius, y) with their normals' (radial, y).
void add_revolution(Mesh_Data& m, const std::vector<Vec2>& profile, const std::vector<Vec2>& normals,
                    const std::vector<float>& v_coords, int segments) {
    const std::uint32_t base = static_cast<std::uint32_t>(m.vertices.size());
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
            const float ca = std::cos(a);
            const float sa = std::sin(a);
            const Vec3 p(profile[r].x * sa, profile[r].y, profile[r].x * ca);
            Vec3 n(normals[r].x * sa, normals[r].y, normals[r].x * ca);
            if (glm::dot(n, n) > 0.0f) n = glm::normalize(n);
            add_vertex(m, p, n, Vec2(static_cast<float>(s) / static_cast<float>(segments), v_coords[r]));
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Row r is above row r + 1 (profiles run top to bottom).
            const std::uint32_t a = base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + stride;
            const std::uint32_t d = c + 1;
            // The angle runs from +z toward +x, i.e. clockwise seen from above in right-handed terms.
            add_triangle(m, a, d, b);
            add_triangle(m, a, c, d);
        }
    }
}

}  // namespace

void Mesh_Data::compute_bounds() {
    if (vertices.empty()) {
        bounds_min = bounds_max = Vec3(0.0f);
        return;
    }
    bounds_min = bounds_max = vertices[0].position;
    for (const Mesh_Vertex& v : vertices) {
        bounds_min = glm::min(bounds_min, v.position);
        bounds_max = glm::max(bounds_max, v.position);
    }
}

Mesh_Data make_box() {
    Mesh_Data m;
    const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    add_face(m, -z * 0.5f, -z, y);
    add_face(m, z * 0.5f, z, y);
    add_face(m, x * 0.5f, x, y);
    add_face(m, -x * 0.5f, -x, y);
    add_face(m, y * 0.5f, y, z);
    add_face(m, -y * 0.5f, -y, -z);
    finish(m);
    return m;
}

Mesh_Data make_plane() {
    Mesh_Data m;
    add_face(m, Vec3(0.0f), Vec3(0, 1, 0), Vec3(0, 0, 1));
    finish(m);
    return m;
}

Mesh_Data make_quad() {
    Mesh_Data m;
    add_face(m, Vec3(0.0f), Vec3(0, 0, -1), Vec3(0, 1, 0));
    finish(m);
    return m;
}

Mesh_Data make_sphere(int segments, int rings) { return make_sphere_cap(segments, rings, rings); }

Mesh_Data make_sphere_cap(int segments, int rings, int kept_rings) {
    Mesh_Data m;
    std::vector<Vec2> profile, normals;
    std::vector<float> v;
    for (int r = 0; r <= std::clamp(kept_rings, 1, rings); ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        const float polar = pi * t;  // 0 at the top
        const Vec2 n(std::sin(polar), std::cos(polar));
        profile.push_back(n * 0.5f);
        normals.push_back(n);
        v.push_back(t);
    }
    add_revolution(m, profile, normals, v, segments);
    finish(m);
    return m;
}

Mesh_Data make_cylinder(int segments) {
    Mesh_Data m;
    // Side: two rows with outward normals, then the caps with their own normals.
    add_revolution(m, {Vec2(0.5f, 0.5f), Vec2(0.5f, -0.5f)}, {Vec2(1, 0), Vec2(1, 0)}, {0.0f, 1.0f}, segments);
    add_revolution(m, {Vec2(0.0f, 0.5f), Vec2(0.5f, 0.5f)}, {Vec2(0, 1), Vec2(0, 1)}, {0.0f, 1.0f}, segments);
    add_revolution(m, {Vec2(0.5f, -0.5f), Vec2(0.0f, -0.5f)}, {Vec2(0, -1), Vec2(0, -1)}, {0.0f, 1.0f}, segments);
    finish(m);
    return m;
}

Mesh_Data make_capsule(int segments, int rings) {
    Mesh_Data m;
    std::vector<Vec2> profile, normals;
    std::vector<float> v;
    const int half = std::max(1, rings / 2);
    // Top cap, then the bottom cap; the straight side joins their equators.
    for (int r = 0; r <= half; ++r) {
        const float polar = 0.5f * pi * static_cast<float>(r) / static_cast<float>(half);
        const Vec2 n(std::sin(polar), std::cos(polar));
        profile.push_back(Vec2(n.x * 0.5f, 0.5f + n.y * 0.5f));
        normals.push_back(n);
    }
    for (int r = 0; r <= half; ++r) {
        const float polar = 0.5f * pi + 0.5f * pi * static_cast<float>(r) / static_cast<float>(half);
        const Vec2 n(std::sin(polar), std::cos(polar));
        profile.push_back(Vec2(n.x * 0.5f, -0.5f + n.y * 0.5f));
        normals.push_back(n);
    }
    for (const Vec2& p : profile) v.push_back((1.0f - p.y) * 0.5f);
    add_revolution(m, profile, normals, v, segments);
    finish(m);
    return m;
}

Mesh_Data make_torus(float thickness, int segments, int sides) {
    Mesh_Data m;
    const float major = 0.5f;
    const float minor = std::max(0.001f, thickness * 0.5f);
    std::vector<Vec2> profile, normals;
    std::vector<float> v;
    // The tube's cross-section, starting at its top and running outward first.
    for (int i = 0; i <= sides; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sides);
        const float a = 2.0f * pi * t;
        const Vec2 n(std::sin(a), std::cos(a));
        profile.push_back(Vec2(major + n.x * minor, n.y * minor));
        normals.push_back(n);
        v.push_back(t);
    }
    add_revolution(m, profile, normals, v, segments);
    finish(m);
    return m;
}

bool load_obj(const std::filesystem::path& file, Mesh_Data& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot read the model file";
        return false;
    }
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    Mesh_Data m;
    std::string line;
    int line_number = 0;
    // One OBJ corner "p/t/n" (1-based, negative counts from the end) to an index into the arrays.
    auto resolve = [](long i, std::size_t count) -> long {
        if (i > 0) return i - 1;
        if (i < 0) return static_cast<long>(count) + i;
        return -1;
    };
    while (std::getline(in, line)) {
        ++line_number;
        std::istringstream s(line);
        std::string kind;
        s >> kind;
        if (kind == "v") {
            Vec3 p(0.0f);
            s >> p.x >> p.y >> p.z;
            positions.push_back(p);
        } else if (kind == "vn") {
            Vec3 n(0.0f);
            s >> n.x >> n.y >> n.z;
            normals.push_back(n);
        } else if (kind == "vt") {
            Vec2 t(0.0f);
            s >> t.x >> t.y;
            // OBJ's v runs up from the bottom row; ours from the top row.
            uvs.push_back(Vec2(t.x, 1.0f - t.y));
        } else if (kind == "f") {
            std::vector<std::uint32_t> corners;
            std::string corner;
            while (s >> corner) {
                long idx[3] = {0, 0, 0};
                int part = 0;
                std::size_t start = 0;
                for (std::size_t i = 0; i <= corner.size() && part < 3; ++i) {
                    if (i == corner.size() || corner[i] == '/') {
                        if (i > start) idx[part] = std::strtol(corner.c_str() + start, nullptr, 10);
                        ++part;
                        start = i + 1;
                    }
                }
                const long pi_ = resolve(idx[0], positions.size());
                const long ti = resolve(idx[1], uvs.size());
                const long ni = resolve(idx[2], normals.size());
                if (pi_ < 0 || pi_ >= static_cast<long>(positions.size()) || ti >= static_cast<long>(uvs.size()) ||
                    ni >= static_cast<long>(normals.size())) {
                    error = file.string() + ":" + std::to_string(line_number) + ": face refers to a missing vertex";
                    return false;
                }
                Mesh_Vertex v{positions[static_cast<std::size_t>(pi_)], Vec3(0.0f), Vec2(0.0f)};
                if (ti >= 0) v.uv = uvs[static_cast<std::size_t>(ti)];
                if (ni >= 0) v.normal = normals[static_cast<std::size_t>(ni)];
                m.vertices.push_back(v);
                corners.push_back(static_cast<std::uint32_t>(m.vertices.size() - 1));
            }
            if (corners.size() < 3) {
                error = file.string() + ":" + std::to_string(line_number) + ": a face needs three corners";
                return false;
            }
            for (std::size_t i = 1; i + 1 < corners.size(); ++i)
                add_triangle(m, corners[0], corners[i], corners[i + 1]);
        }
    }
    if (m.indices.empty()) {
        error = file.string() + ": the model has no faces";
        return false;
    }
    // Faces without normals get flat ones.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Mesh_Vertex& a = m.vertices[m.indices[i]];
        Mesh_Vertex& b = m.vertices[m.indices[i + 1]];
        Mesh_Vertex& c = m.vertices[m.indices[i + 2]];
        const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        const float len = glm::length(n);
        if (len <= 0.0f) continue;
        for (Mesh_Vertex* v : {&a, &b, &c})
            if (glm::dot(v->normal, v->normal) == 0.0f) v->normal = n / len;
    }
    // OBJ files are authored right-handed (counter-clockwise); our world is left-handed.
    finish(m);
    out = std::move(m);
    return true;
}

}  // namespace deuce
