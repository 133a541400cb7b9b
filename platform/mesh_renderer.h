#pragma once
// Draws a mesh on its object with a material.
//
// Scene fields: mesh ("box", "sphere", "cylinder", "torus", "plane", "capsule", "quad", or an
// OBJ model's asset path), material (a shared material's name; none: plain white), thickness
// (the torus tube, as a fraction of the ring's width), cast_shadows, receive_shadows, static (it
// never moves or changes shape: its shadow is drawn once into a kept map and copied each frame, and
// drawn again only when the light's view or the renderer itself changes). The fields
// color, texture, texture_scale, texture_offset, unlit and transparent, when given, make the
// renderer's own material at once (a copy of the shared one with those changes).
//
// Shapes are unit sized (see platform/render/mesh_data.h) and take the object's scale: a box 1 x 1
// x 1, a sphere 1 across, a plane 1 x 1 facing +y, a quad 1 x 1 facing -z. A model's coordinates
// are taken as they are in its file, and its faces that turn counter-clockwise there face out.
//
// Objects with a Rigid_Body (on themselves or a parent) are drawn where the body is between two
// physics steps, so motion looks smooth at any frame rate.
#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/material.h"

namespace deuce {

template <class T>
class Describer;
struct Mesh_Data;

enum class Mesh_Shape { Box, Sphere, Cylinder, Torus, Plane, Capsule, Quad, Model };

class Mesh_Renderer : public Component {
public:
    static void describe(Describer<Mesh_Renderer>& d);
    Mesh_Renderer();
    ~Mesh_Renderer() override;

    bool cast_shadows = true;
    bool receive_shadows = true;
    bool is_static = false;
    float thickness = 0.2f;  // torus only

    Mesh_Shape shape() const { return shape_; }
    void set_shape(Mesh_Shape shape) {
        shape_ = shape;
        model_ = nullptr;
    }
    // A shape name or a model path; false and the reason (nothing changes).
    bool set_mesh(std::string_view name, std::string& error);
    const Mesh_Data* model() const { return model_; }

    // The renderer's own material, copied from the shared one on first use: changing it changes
    // only this renderer.
    Material& material();
    // The shared material: changing it changes every renderer drawn with it (and that has no own
    // copy). Plain white when none was named.
    Material& shared_material();
    // Uses another shared material and drops any own copy.
    void set_shared_material(Material& material);
    bool has_own_material() const { return own_ != nullptr; }
    // What is drawn: the own copy if there is one, else the shared material.
    const Material& drawn_material() const;

protected:
    void on_create() override;

private:
    struct Authored;
    Mesh_Shape shape_ = Mesh_Shape::Box;
    const Mesh_Data* model_ = nullptr;
    Material* shared_ = nullptr;
    std::unique_ptr<Material> own_;
    std::unique_ptr<Authored> authored_;  // own-material changes from the scene file, applied at creation
};

}  // namespace deuce
