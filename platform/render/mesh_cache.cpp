/*
 * Turns CPU meshes into GL vertex arrays and buffers and hands out pointers to them that hold as
 * long as the cache lives. create_builtin has to run first with the context current, because get
 * and sky_dome return the fixed shapes without checking that they were uploaded. Models, tori and
 * cut domes are uploaded at their first request, so a first request also needs the context, and
 * later ones find the kept mesh by its key.
 */
#include "platform/render/mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/mesh_data.h"

namespace deuce {

Mesh_Cache::Mesh_Cache() {
    models_.reserve(32);
    tori_.reserve(8);
}

// Deletes GL objects, so the context that made them must still be current here.
Mesh_Cache::~Mesh_Cache() {
    for (Gpu_Mesh& m : shapes_) release(m);
    for (Gpu_Mesh& m : domes_) release(m);
    for (std::unique_ptr<Model_Entry>& e : models_) release(e->mesh);
    for (std::unique_ptr<Torus_Entry>& e : tori_) release(e->mesh);
}

void Mesh_Cache::create_builtin() {
    shapes_[static_cast<int>(Mesh_Shape::Box)] = upload(make_box());
    // The same 32 segments and ring count as the caps in sky_dome, which keeps their shared
    // vertices identical.
    shapes_[static_cast<int>(Mesh_Shape::Sphere)] = upload(make_sphere(32, sphere_rings));
    shapes_[static_cast<int>(Mesh_Shape::Cylinder)] = upload(make_cylinder(32));
    shapes_[static_cast<int>(Mesh_Shape::Plane)] = upload(make_plane());
    shapes_[static_cast<int>(Mesh_Shape::Capsule)] = upload(make_capsule(24, 12));
    shapes_[static_cast<int>(Mesh_Shape::Quad)] = upload(make_quad());
}

const Gpu_Mesh* Mesh_Cache::get(Mesh_Shape shape, const Mesh_Data* model, float torus_thickness) {
    if (shape == Mesh_Shape::Model) {
        if (!model) return nullptr;
        // Models are matched by address alone: data edited in place keeps its old GPU copy.
        for (std::unique_ptr<Model_Entry>& e : models_)
            if (e->data == model) return &e->mesh;
        models_.push_back(std::make_unique<Model_Entry>(Model_Entry{model, upload(*model)}));
        return &models_.back()->mesh;
    }
    if (shape == Mesh_Shape::Torus) {
        // Thickness to a thousandth: close values share one mesh.
        const int key = static_cast<int>(std::lround(torus_thickness * 1000.0f));
        for (std::unique_ptr<Torus_Entry>& e : tori_)
            if (e->thickness_key == key) return &e->mesh;
        // Built from the rounded key rather than the thickness asked for, so the mesh doesn't
        // depend on who asks first: 0.2496 and 0.2504 both give key 250 and a torus of 0.25.
        const Mesh_Data torus = make_torus(static_cast<float>(key) / 1000.0f, 48, 16);
        tori_.push_back(std::make_unique<Torus_Entry>(Torus_Entry{key, upload(torus)}));
        return &tori_.back()->mesh;
    }
    return &shapes_[static_cast<int>(shape)];
}

const Gpu_Mesh* Mesh_Cache::sky_dome(float lowest) {
    const float reach = std::clamp(90.0f + lowest, 0.0f, 180.0f) / 180.0f;
    // Rings needed from the top down, rounded up. For lowest = 10, reach is 100 / 180 and 8.89
    // rings become 9, whose edge lies 11.25 degrees below the horizon. The small slack stops a
    // rounding error from adding a ring when the value is already whole.
    const int kept = std::clamp(static_cast<int>(std::ceil(reach * sphere_rings - 1e-3f)), 1, sphere_rings);
    if (kept == sphere_rings) return &shapes_[static_cast<int>(Mesh_Shape::Sphere)];
    Gpu_Mesh& dome = domes_[kept - 1];
    if (dome.vao == 0) dome = upload(make_sphere_cap(32, sphere_rings, kept));
    return &dome;
}

Gpu_Mesh Mesh_Cache::upload(const Mesh_Data& data) {
    Gpu_Mesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vertex_buffer);
    glGenBuffers(1, &m.index_buffer);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Mesh_Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound before the index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Mesh_Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Mesh_Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Mesh_Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Mesh_Vertex, uv)));
    // Unbound so that a later index buffer binding can't replace this mesh's own.
    glBindVertexArray(0);
    m.index_count = static_cast<GLsizei>(data.indices.size());
    m.centre = (data.bounds_min + data.bounds_max) * 0.5f;
    // Half the box's diagonal: it encloses every vertex but can be loose, 0.87 for the sphere of
    // radius 0.5.
    m.radius = glm::length(data.bounds_max - data.bounds_min) * 0.5f;
    return m;
}

// Zeroes the names afterwards, so releasing the same mesh again does nothing.
void Mesh_Cache::release(Gpu_Mesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vertex_buffer) glDeleteBuffers(1, &m.vertex_buffer);
    if (m.index_buffer) glDeleteBuffers(1, &m.index_buffer);
    m = Gpu_Mesh{};
}

}  // namespace deuce
