#pragma once
// What drawing needs from the asset folders, each loaded once per run and kept until the engine
// goes: shared materials (assets/materials/NAME.xml), pictures (PNG) and model files (OBJ).
// Everything is plain data, so headless runs load and change materials just like windowed ones.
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

    // Decodes, several at once, the pictures of these materials and these picture paths that are
    // not loaded yet, so the material() and image() calls that follow find them ready. A cosmetic
    // list names dozens of pictures; one after another they were most of a scene's load. Anything
    // missing or bad is left for those calls to report.
    void preload(const std::vector<std::string_view>& materials, const std::vector<std::string_view>& images);

private:
    struct Named_Material;
    struct Named_Image;
    struct Named_Model;
    const Assets& assets_;
    std::unique_ptr<Material> default_;
    std::vector<std::unique_ptr<Named_Material>> materials_;
    std::vector<std::unique_ptr<Named_Image>> images_;
    std::vector<std::unique_ptr<Named_Model>> models_;
};

}  // namespace deuce
