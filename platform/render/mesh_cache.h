#pragma once
// Meshes on the GPU: the built-in shapes made once, tori per thickness, models per file.
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/mesh_renderer.h"
#include "platform/render/gl.h"

namespace deuce {

struct Mesh_Data;

struct Gpu_Mesh {
    GLuint vao = 0;
    GLuint vertex_buffer = 0;
    GLuint index_buffer = 0;
    GLsizei index_count = 0;
    Vec3 centre{0.0f};  // of the bounding sphere, in the mesh's frame
    float radius = 0.0f;
};

class Mesh_Cache {
public:
    Mesh_Cache();
    ~Mesh_Cache();
    Mesh_Cache(const Mesh_Cache&) = delete;
    Mesh_Cache& operator=(const Mesh_Cache&) = delete;

    void create_builtin();
    // Null for a model that is missing.
    const Gpu_Mesh* get(Mesh_Shape shape, const Mesh_Data* model, float torus_thickness);
    // The sky's dome reaching `lowest` degrees below the horizon (90: the whole sphere), cut at the
    // first of the sphere's rings at or below it, so what it covers is drawn exactly as the sphere.
    const Gpu_Mesh* sky_dome(float lowest);

private:
    struct Model_Entry {
        const Mesh_Data* data;
        Gpu_Mesh mesh;
    };
    struct Torus_Entry {
        int thickness_key;
        Gpu_Mesh mesh;
    };
    static Gpu_Mesh upload(const Mesh_Data& data);
    static void release(Gpu_Mesh& mesh);

    Gpu_Mesh shapes_[7];
    static constexpr int sphere_rings = 16;
    Gpu_Mesh domes_[sphere_rings];  // by rings kept less one, made when first asked
    // Entries stay put while the lists grow: draw lists hold pointers to them.
    std::vector<std::unique_ptr<Model_Entry>> models_;
    std::vector<std::unique_ptr<Torus_Entry>> tori_;
};

}  // namespace deuce
