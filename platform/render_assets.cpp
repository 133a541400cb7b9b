/*
 * Finds materials, pictures and models by linear search in three lists and adds an entry on the
 * first request, so a file is looked up once and a failure is remembered with its message. A
 * picture entry is either named only, its pixels coming with make_ready() and going with
 * release_named(), or kept for the run. Materials get their picture through the same image
 * functions, so asking for a material outright also promotes its picture. Objects handed out keep
 * their address for the life of Render_Assets, because the lists hold pointers and decoding fills
 * the existing object.
 */
#include "platform/render_assets.h"

#include <pugixml.hpp>

#include "platform/assets.h"
#include "platform/class_info.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/render/mesh_data.h"
#include "platform/render/parse_pair.h"

namespace deuce {

struct Render_Assets::Named_Material {
    std::string name;
    std::unique_ptr<Material> material;  // null: the file was bad (error kept)
    std::string error;                   // set too when material() found its named picture bad
    bool named_only = false;             // its picture is named only, not asked for
};

// An entry is in one of four states: no image and an error (file not found), an image without
// pixels waiting for decode(), a decoded image, or an image with an error after a failed decode,
// which is not tried again.
struct Render_Assets::Named_Image {
    std::string path;
    std::filesystem::path file;
    std::unique_ptr<Image> image;  // null: missing or bad; named only: empty until decoded
    std::string error;
    bool named_only = false;  // never asked for through image(), so its pixels may go with the scene
    bool decoded = false;
};

struct Render_Assets::Named_Model {
    std::string path;
    std::unique_ptr<Mesh_Data> mesh;
    std::string error;
};

namespace {

// The attributes of <material>; unknown ones are errors so typing mistakes do not pass silently.
bool read_material(const pugi::xml_node& node, Material& m, Render_Assets& assets, bool named_only,
                   std::string& error) {
    // Attributes apply in file order and the first bad one ends the read, so m may be half filled
    // on failure; add_material() then drops it.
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
            // image_named() is null only when the file is not found, while image() also decodes. A
            // picture that will not decode therefore fails a material asked for outright, but not
            // one that is only named.
            m.texture = named_only ? assets.image_named(value, why) : assets.image(value, why);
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

// Only a reference to assets is stored, so assets must outlive this object.
Render_Assets::Render_Assets(const Assets& assets) : assets_(assets), default_(std::make_unique<Material>()) {
    default_->name = "Default";
}

// Defined here because the unique_ptr members need the full Named_ types to delete them, and those
// are complete only in this file.
Render_Assets::~Render_Assets() = default;

// An entry first made by material_named() is promoted here once. If its picture then fails to
// decode, the message goes into the entry's error: from then on this method gives null, while
// material_named() still gives the object.
Material* Render_Assets::material(std::string_view name, std::string& error) {
    for (const std::unique_ptr<Named_Material>& m : materials_) {
        if (m->name != name) continue;
        if (m->material && m->named_only) {
            // Asked for outright: its picture is decoded and kept from now on.
            m->named_only = false;
            // Null for a material without a picture or with one that is not from images_; there is
            // nothing to keep then.
            if (Named_Image* texture = find_image(m->material->texture)) {
                keep(*texture);
                if (!decode(*texture)) m->error = "materials/" + m->name + ".xml: " + texture->error;
            }
        }
        if (!m->error.empty()) {
            error = m->error;
            return nullptr;
        }
        // A shared material keeps the picture a scene put on it (the stadium's court) for the next
        // scene that draws with it, so that picture comes back if it went with the old scene.
        make_ready(m->material->texture);
        return m->material.get();
    }
    Named_Material& added = add_material(name, false);
    if (!added.material) error = added.error;
    return added.material.get();
}

Material* Render_Assets::material_named(std::string_view name, std::string& error) {
    for (const std::unique_ptr<Named_Material>& m : materials_) {
        if (m->name != name) continue;
        if (!m->material) error = m->error;
        return m->material.get();
    }
    Named_Material& added = add_material(name, true);
    if (!added.material) error = added.error;
    return added.material.get();
}

// Adds an entry even when loading fails; callers see the failure as a null material. The returned
// reference survives later growth of materials_, since the entry itself lives on the heap.
Render_Assets::Named_Material& Render_Assets::add_material(std::string_view name, bool named_only) {
    std::unique_ptr<Named_Material> entry = std::make_unique<Named_Material>();
    entry->name = std::string(name);
    entry->named_only = named_only;
    const std::string relative = "materials/" + entry->name + ".xml";
    // A name such as "../x" would climb out of the materials folder, so it gets an empty path, as
    // an empty name does, and ends like a file that was not found.
    const std::filesystem::path file =
        name.empty() || name.find("..") != std::string_view::npos ? std::filesystem::path() : assets_.find(relative);
    if (file.empty()) {
        entry->error = "no material named '" + entry->name + "' (assets/" + relative + ")";
    } else {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_file(file.c_str());
        pugi::xml_node node = doc.child("material");
        std::unique_ptr<Material> m = std::make_unique<Material>();
        m->name = entry->name;
        std::string why;
        // The parse result is tested first so that the parser's own reason is reported, not the
        // missing element that may follow from it. Only the last branch sets material.
        if (!parsed)
            entry->error = file.string() + ": " + parsed.description();
        else if (!node)
            entry->error = file.string() + ": no <material> element";
        else if (!read_material(node, *m, *this, named_only, why))
            entry->error = file.string() + ": " + why;
        else
            entry->material = std::move(m);
    }
    materials_.push_back(std::move(entry));
    return *materials_.back();
}

const Image* Render_Assets::image(std::string_view path, std::string& error) {
    Named_Image& entry = entry_for(path);
    // Must come before decode(): keep() clears the decoded flag when the pixels have already gone,
    // and decode() would otherwise return early and leave the picture empty.
    keep(entry);
    if (!decode(entry)) {
        error = entry.error;
        return nullptr;
    }
    return entry.image.get();
}

// Never decodes. A picture whose decoding failed earlier still comes back as an object, because
// only a file that was not found leaves image null.
const Image* Render_Assets::image_named(std::string_view path, std::string& error) {
    Named_Image& entry = entry_for(path);
    if (!entry.image) error = entry.error;
    return entry.image.get();
}

// A new entry starts as named only; image() lifts it out of that state through keep(). Paths are
// compared as text, so two spellings of one file make two entries.
Render_Assets::Named_Image& Render_Assets::entry_for(std::string_view path) {
    for (const std::unique_ptr<Named_Image>& i : images_)
        if (i->path == path) return *i;
    std::unique_ptr<Named_Image> entry = std::make_unique<Named_Image>();
    entry->path = std::string(path);
    entry->file = path.empty() ? std::filesystem::path() : assets_.find(path);
    if (entry->file.empty()) {
        entry->error = "no picture at '" + entry->path + "' in the asset folders";
    } else {
        // The object exists before any decoding so that its address can be handed out at once and
        // filled in later.
        entry->image = std::make_unique<Image>();
        entry->image->free_after_upload = true;
        entry->named_only = true;
    }
    images_.push_back(std::move(entry));
    return *images_.back();
}

// Pictures not in images_ and those with a stored error are passed over, so a failed decode is
// logged once, not on each call.
void Render_Assets::make_ready(const Image* image) {
    Named_Image* entry = find_image(image);
    if (!entry || entry->decoded || !entry->error.empty()) return;
    if (!decode(*entry)) log_error("assets", "%s (drawn without it)", entry->error.c_str());
}

void Render_Assets::make_ready(const Material* material) {
    if (material) make_ready(material->texture);
}

// Puts decoded entries that are still named only back into the waiting state. Their objects stay,
// so materials pointing at them remain valid.
void Render_Assets::release_named() {
    for (const std::unique_ptr<Named_Image>& i : images_) {
        if (!i->named_only || !i->decoded) continue;
        Image& image = *i->image;
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        std::vector<std::uint8_t>().swap(image.rgba);
        image.width = 0;
        image.height = 0;
        // The version rises here and in decode(), so whoever compares it sees both the loss and
        // the return of the pixels.
        ++image.version;
        i->decoded = false;
    }
}

// Matches by address. The null test is needed because entries for files not found hold a null
// image, which a null argument would otherwise match.
Render_Assets::Named_Image* Render_Assets::find_image(const Image* image) {
    if (!image) return nullptr;
    for (const std::unique_ptr<Named_Image>& i : images_)
        if (i->image.get() == image) return i.get();
    return nullptr;
}

// Reads into a separate Image first, so a failure leaves the object already handed out untouched.
bool Render_Assets::decode(Named_Image& entry) {
    if (entry.decoded) return true;
    if (!entry.image || !entry.error.empty()) return false;
    Image fresh;
    if (!load_image(entry.file, fresh, entry.error)) return false;
    // Into the object already handed out; its wrap and filter settings stay as they were set.
    Image& shown = *entry.image;
    shown.width = fresh.width;
    shown.height = fresh.height;
    shown.rgba = std::move(fresh.rgba);
    ++shown.version;
    entry.decoded = true;
    return true;
}

// One way only: nothing sets named_only back on an existing entry. It changes flags but loads
// nothing, so callers follow it with decode().
void Render_Assets::keep(Named_Image& entry) {
    if (!entry.named_only || !entry.image) return;
    entry.named_only = false;
    // Never released from now on, so the renderer may keep its texture for the run as the only copy.
    entry.image->kept_for_run = true;
    // Pixels already gone to the GPU went for one scene only: decoded again, they go for the run.
    if (entry.decoded && entry.image->rgba.empty()) entry.decoded = false;
}

// Models have no named-only form: the first request loads the mesh, and later ones return the same
// pointer or the same error.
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
        // The mesh moves into the entry only on success, so a partly read model is never returned.
        if (load_obj(file, *mesh, entry->error)) entry->mesh = std::move(mesh);
    }
    models_.push_back(std::move(entry));
    Named_Model& added = *models_.back();
    if (!added.mesh) error = added.error;
    return added.mesh.get();
}

}  // namespace deuce
