#include "platform/render_assets.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/assets.h"
#include "platform/class_info.h"
#include "platform/image.h"
#include "platform/render/mesh_data.h"
#include "platform/render/parse_pair.h"

namespace deuce {

namespace {

// One picture to decode off the main thread; only its own job is touched by the thread that takes it.
struct Decode_Job {
    std::string path;
    std::filesystem::path file;
    std::unique_ptr<Image> image;
    std::string error;
};

constexpr std::size_t decoders_max = 4;  // threads decoding at once, this one included

void decode_jobs(std::vector<Decode_Job>& jobs, std::atomic<std::size_t>& next) {
    for (std::size_t i = next.fetch_add(1); i < jobs.size(); i = next.fetch_add(1)) {
        std::unique_ptr<Image> image = std::make_unique<Image>();
        if (load_png(jobs[i].file, *image, jobs[i].error)) jobs[i].image = std::move(image);
    }
}

}  // namespace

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

void Render_Assets::preload(const std::vector<std::string_view>& materials, const std::vector<std::string_view>& images) {
    std::vector<std::string> paths;
    for (std::string_view name : materials) {
        bool loaded = false;
        for (const std::unique_ptr<Named_Material>& m : materials_) loaded = loaded || m->name == name;
        if (loaded || name.empty() || name.find("..") != std::string_view::npos) continue;
        const std::filesystem::path file = assets_.find("materials/" + std::string(name) + ".xml");
        pugi::xml_document doc;
        if (!file.empty() && doc.load_file(file.c_str())) paths.emplace_back(doc.child("material").attribute("texture").value());
    }
    for (std::string_view path : images) paths.emplace_back(path);

    std::vector<Decode_Job> jobs;
    for (const std::string& path : paths) {
        bool known = path.empty();
        for (const std::unique_ptr<Named_Image>& i : images_) known = known || i->path == path;
        for (const Decode_Job& j : jobs) known = known || j.path == path;
        const std::filesystem::path file = known ? std::filesystem::path() : assets_.find(path);
        if (!file.empty()) jobs.push_back(Decode_Job{path, file, nullptr, std::string()});
    }
    if (jobs.size() < 2) return;

    std::atomic<std::size_t> next{0};
    // Each decode in flight holds about three copies of its picture (compressed, raw, ours): a few
    // at once buy most of the time without raising the peak much.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min({cores, jobs.size(), decoders_max}) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(decode_jobs, std::ref(jobs), std::ref(next));
    decode_jobs(jobs, next);
    for (std::thread& t : threads) t.join();
    // Entered in list order, as one image() call after another would have been.
    for (Decode_Job& job : jobs) {
        std::unique_ptr<Named_Image> entry = std::make_unique<Named_Image>();
        entry->path = std::move(job.path);
        entry->image = std::move(job.image);
        entry->error = std::move(job.error);
        images_.push_back(std::move(entry));
    }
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
