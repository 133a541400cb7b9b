#include "platform/render_assets.h"

#include <pugixml.hpp>

#include <cstring>

#include "platform/assets.h"
#include "platform/class_info.h"
#include "platform/image.h"
#include "platform/render/mesh_data.h"
#include "platform/render/parse_pair.h"

namespace deuce {

struct Render_Assets::Named_Material {
    std::string name;
    std::unique_ptr<Material> material;  // null: the file was bad (error kept)
    std::string error;
};

struct Render_Assets::Named_Image {
    std::string path;
    std::unique_ptr<Image> image;
    std::string error;
};

struct Render_Assets::Named_Model {
    std::string path;
    std::unique_ptr<Mesh_Data> mesh;
    std::string error;
};

namespace {

// The attributes of <material>; unknown ones are errors so typing mistakes do not pass silently.
bool read_material(const pugi::xml_node& node, Material& m, Render_Assets& assets, std::string& error) {
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string_view name = a.name();
        const std::string_view value = a.value();
        bool ok = true;
        if (name == "color")
            ok = parse_color(value, m.color);
        else if (name == "horizon_color")
            ok = parse_color(value, m.horizon_color);
        else if (name == "ground_color")
            ok = parse_color(value, m.ground_color);
        else if (name == "texture_scale")
            ok = parse_pair(value, m.texture_scale);
        else if (name == "texture_offset")
            ok = parse_pair(value, m.texture_offset);
        else if (name == "unlit")
            ok = parse_bool(value, m.unlit);
        else if (name == "transparent")
            ok = parse_bool(value, m.transparent);
        else if (name == "double_sided")
            ok = parse_bool(value, m.double_sided);
        else if (name == "texture") {
            std::string why;
            m.texture = assets.image(value, why);
            if (!m.texture) {
                error = why;
                return false;
            }
        } else {
            error = "unknown attribute '" + std::string(name) + "'";
            return false;
        }
        if (!ok) {
            error = "bad value '" + std::string(value) + "' for '" + std::string(name) + "'";
            return false;
        }
    }
    return true;
}

}  // namespace

Render_Assets::Render_Assets(const Assets& assets) : assets_(assets), default_(std::make_unique<Material>()) {
    default_->name = "Default";
}

Render_Assets::~Render_Assets() = default;

Material* Render_Assets::material(std::string_view name, std::string& error) {
    for (const std::unique_ptr<Named_Material>& m : materials_) {
        if (m->name != name) continue;
        if (!m->material) error = m->error;
        return m->material.get();
    }
    std::unique_ptr<Named_Material> entry = std::make_unique<Named_Material>();
    entry->name = std::string(name);
    const std::string relative = "materials/" + entry->name + ".xml";
    const std::filesystem::path file = name.empty() || name.find("..") != std::string_view::npos
                                           ? std::filesystem::path()
                                           : assets_.find(relative);
    if (file.empty()) {
        entry->error = "no material named '" + entry->name + "' (assets/" + relative + ")";
    } else {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_file(file.c_str());
        pugi::xml_node node = doc.child("material");
        std::unique_ptr<Material> m = std::make_unique<Material>();
        m->name = entry->name;
        std::string why;
        if (!parsed)
            entry->error = file.string() + ": " + parsed.description();
        else if (!node)
            entry->error = file.string() + ": no <material> element";
        else if (!read_material(node, *m, *this, why))
            entry->error = file.string() + ": " + why;
        else
            entry->material = std::move(m);
    }
    materials_.push_back(std::move(entry));
    Named_Material& added = *materials_.back();
    if (!added.material) error = added.error;
    return added.material.get();
}

const Image* Render_Assets::image(std::string_view path, std::string& error) {
    for (const std::unique_ptr<Named_Image>& i : images_) {
        if (i->path != path) continue;
        if (!i->image) error = i->error;
        return i->image.get();
    }
    std::unique_ptr<Named_Image> entry = std::make_unique<Named_Image>();
    entry->path = std::string(path);
    const std::filesystem::path file = path.empty() ? std::filesystem::path() : assets_.find(path);
    if (file.empty()) {
        entry->error = "no picture at '" + entry->path + "' in the asset folders";
    } else {
        std::unique_ptr<Image> image = std::make_unique<Image>();
        if (load_png(file, *image, entry->error)) entry->image = std::move(image);
    }
    images_.push_back(std::move(entry));
    Named_Image& added = *images_.back();
    if (!added.image) error = added.error;
    return added.image.get();
}

const Mesh_Data* Render_Assets::model(std::string_view path, std::string& error) {
    for (const std::unique_ptr<Named_Model>& m : models_) {
        if (m->path != path) continue;
        if (!m->mesh) error = m->error;
        return m->mesh.get();
    }
    std::unique_ptr<Named_Model> entry = std::make_unique<Named_Model>();
    entry->path = std::string(path);
    const std::filesystem::path file = path.empty() ? std::filesystem::path() : assets_.find(path);
    if (file.empty()) {
        entry->error = "no model at '" + entry->path + "' in the asset folders";
    } else {
        std::unique_ptr<Mesh_Data> mesh = std::make_unique<Mesh_Data>();
        if (load_obj(file, *mesh, entry->error)) entry->mesh = std::move(mesh);
    }
    models_.push_back(std::move(entry));
    Named_Model& added = *models_.back();
    if (!added.mesh) error = added.error;
    return added.mesh.get();
}

}  // namespace deuce
