#pragma once
// What drawing needs from the asset folders, each loaded once per run and kept until the engine
// goes: shared materials (assets/materials/NAME.xml), pictures (PNG) and model files (OBJ).
// Everything is plain data, so headless runs load and change materials just like windowed ones.
//
// A list of choices (every sky, every ball) names many pictures and a scene shows one of each, so
// such pictures can be named without decoding them: image_named() / material_named() give the
// objects at once, with pixels only after make_ready(), and those pixels go again when the scene
// does (release_named). A picture asked for through image() or material() is decoded and kept.
// Where there is a GPU, a picture's pixels go once it is uploaded (nothing here reads them back):
// the texture then lasts the run for a picture kept, the scene for one only named.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/material.h"

namespace deuce {

class Assets;
struct Image;
struct Mesh_Data;

class Render_Assets {
public:
    explicit Render_Assets(const Assets& assets);
    ~Render_Assets();
    Render_Assets(const Render_Assets&) = delete;
    Render_Assets& operator=(const Render_Assets&) = delete;

    // The shared material of that name; null and the reason when it is missing or bad.
    Material* material(std::string_view name, std::string& error);
    // White, lit: for renderers that name none.
    Material& default_material() { return *default_; }
    // A picture by asset path; null and the reason when it is missing or not a PNG.
    const Image* image(std::string_view path, std::string& error);
    // Triangles of an OBJ model file by asset path; null and the reason.
    const Mesh_Data* model(std::string_view path, std::string& error);

    // The picture (or material) as an object whose pixels wait for make_ready(); until then it is
    // empty, so it draws as plain colour. Null and the reason when the file is missing (or, for a
    // material, its file is bad); a picture that will not decode is told by make_ready.
    const Image* image_named(std::string_view path, std::string& error);
    Material* material_named(std::string_view name, std::string& error);
    // Decodes a named picture (or a material's) that is not decoded yet, so call it when the choice
    // is made (scene load, a store page), never mid-play. A picture that will not decode logs one
    // line and stays empty. Nothing happens for pictures from image() or made in memory.
    void make_ready(const Image* image);
    void make_ready(const Material* material);
    // Frees the pixels of the pictures only ever named, for when the scene showing them goes: the
    // objects stay, and make_ready decodes them again.
    void release_named();

private:
    struct Named_Material;
    struct Named_Image;
    struct Named_Model;
    Named_Material& add_material(std::string_view name, bool named_only);
    Named_Image* find_image(const Image* image);
    Named_Image& entry_for(std::string_view path);  // found, or added with its file looked up
    bool decode(Named_Image& entry);
    void keep(Named_Image& entry);  // asked for outright: its pixels are kept for the run from now on
    const Assets& assets_;
    std::unique_ptr<Material> default_;
    std::vector<std::unique_ptr<Named_Material>> materials_;
    std::vector<std::unique_ptr<Named_Image>> images_;
    std::vector<std::unique_ptr<Named_Model>> models_;
};

}  // namespace deuce
