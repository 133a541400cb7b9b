/*
 * Turns XML elements into live scene objects in two passes. The first creates the object tree and
 * its components and queues each component element; the second assigns fields from that queue, so
 * a field can name an object that appears later in the file. Creation runs last, when the whole
 * build has succeeded. Scene loads and template instances share the same builder, which keeps the
 * first error and can withdraw what it made. Parsed documents and their text have to stay alive
 * until the second pass ends, because the queue holds nodes and pointers into them.
 */
#include "platform/scene_loader.h"

#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "platform/class_info.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace deuce {

// A parsed template, kept whole so that many instances can be built from it. The root is only a
// handle into doc, so it is valid just as long as doc is. The text stays because error messages
// count lines in it.
struct Object_Template {
    std::filesystem::path file;
    std::string text;
    pugi::xml_document doc;
    pugi::xml_node root;  // the one <object> inside <template>
};

// The header only declares Object_Template, so its deleter has to come here, where the type is
// complete.
void free_template(Object_Template* t) { delete t; }

namespace {

// Binary mode keeps the bytes as they are on disk, so the parser's byte offsets match the text
// that line_at() counts in. When the file cannot be opened, text is left untouched.
bool read_file(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

int line_at(const std::string& text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    int line = 1;
    for (std::ptrdiff_t i = 0; i < offset && i < static_cast<std::ptrdiff_t>(text.size()); ++i)
        if (text[static_cast<std::size_t>(i)] == '\n') ++line;
    return line;
}

// Where a node came from, for messages. It owns nothing, and it travels with each queued component
// because one build can mix a scene file with several template files.
struct Source {
    const std::filesystem::path* file;
    const std::string* text;
};

// State of one build. Call the build functions first, then assign_fields(); if either fails, take
// error() and call discard(). It is also the Load_Context handed to field assignment, which is how
// fields reach resolve_object().
class Builder : public Load_Context {
public:
    explicit Builder(Scene& scene) : scene_(scene) {}

    Engine& engine() override { return scene_.engine(); }

    // "." and "./A/B" are relative to the object whose fields are being assigned, so they find
    // nothing outside assign_fields(). Other text is tried as a path from the root first. Only a
    // bare name then falls back to a search of the whole scene; a path with a slash that does not
    // match gives null.
    Object* resolve_object(std::string_view path) override {
        if (path == ".") return current_;
        if (path.substr(0, 2) == "./") return current_ ? find_below(*current_, path.substr(2)) : nullptr;
        if (Object* o = scene_.find_path(path)) return o;
        if (path.find('/') == std::string_view::npos) return scene_.find(path);
        return nullptr;
    }

    // Creates the object, its components and children; fields wait for assign_fields().
    Object* build_object(pugi::xml_node node, Object* parent, Source src) {
        const pugi::xml_attribute name_attr = node.attribute("name");
        if (!name_attr) {
            fail(src, node, parent ? parent->path() + "/?" : std::string("?"), "an object needs a name");
            return nullptr;
        }
        Object* object = scene_.create_object(name_attr.value(), parent);
        // Recorded before anything else can fail, so discard() also reaches a half-built object.
        // Children are not recorded, since they hang below a recorded top.
        if (!parent) tops_.push_back(object);
        if (!apply_object_attributes(*object, node, src, {"name"})) return nullptr;
        if (!build_contents(*object, node, src)) return nullptr;
        return object;
    }

    // Builds the template's object first, then lays the instance element over it: name,
    // attributes, then contents. Errors inside the template name the template's file, while errors
    // in the overrides name the file holding the instance.
    Object* build_instance_node(pugi::xml_node node, Object* parent, Source src) {
        const char* template_name = node.attribute("template").value();
        std::string why;
        const Object_Template* t = scene_.engine().load_template(template_name, why);
        if (!t) {
            fail(src, node, parent ? parent->path() : std::string("(root)"),
                 "instance of '" + std::string(template_name) + "': " + why);
            return nullptr;
        }
        // The template's components are queued here, ahead of those from the instance element, so
        // the instance's values are assigned last and win. If the template sets Speed="1" and the
        // instance Speed="2", both assignments run and the component ends with 2.
        Object* object = build_object(t->root, parent, Source{&t->file, &t->text});
        if (!object) return nullptr;
        if (pugi::xml_attribute n = node.attribute("name")) object->set_name(n.value());
        if (!apply_object_attributes(*object, node, src, {"name", "template"})) return nullptr;
        // Elements of the instance override fields of the template's components or add new ones.
        return build_contents(*object, node, src) ? object : nullptr;
    }

    bool assign_fields() {
        for (const Pending& p : pending_) {
            // Sets the starting point for "." and "./" references in this component's fields.
            current_ = &p.component->object();
            if (!assign_component(p)) return false;
        }
        current_ = nullptr;
        return true;
    }

    const std::string& error() const { return error_; }

    // After a failure: what this build made leaves the scene (at the end of the frame), never
    // having been created.
    void discard() {
        for (Object* o : tops_) scene_.destroy(*o);
        tops_.clear();
    }

private:
    struct Pending {
        Component* component;
        pugi::xml_node node;
        Source src;
    };

    // Walks down one child name per step. For "Strike/Ball" it finds the child "Strike", then
    // "Ball" below it; a missing step ends the walk with null. An empty path returns the starting
    // object.
    Object* find_below(Object& from, std::string_view path) {
        Object* at = &from;
        while (!path.empty() && at) {
            const std::size_t cut = path.find('/');
            at = at->find_child(path.substr(0, cut));
            path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
        }
        return at;
    }

    // A value that fails to parse makes its branch false and falls through to the last else, where
    // known separates a bad value from an unknown attribute. The skip list holds names the caller
    // has dealt with, so "template" on a plain object is reported as unknown.
    bool apply_object_attributes(Object& object, pugi::xml_node node, Source src,
                                 std::initializer_list<const char*> skip) {
        for (pugi::xml_attribute a : node.attributes()) {
            const std::string_view key = a.name();
            bool skipped = false;
            for (const char* s : skip) skipped = skipped || key == s;
            if (skipped) continue;
            Vec3 v{0.0f};
            bool b = true;
            if (key == "tag") {
                object.set_tag(a.value());
            } else if (key == "active" && parse_bool(a.value(), b)) {
                object.set_active(b);
            } else if (key == "position" && parse_vec3(a.value(), v)) {
                object.set_local_position(v);
            } else if (key == "rotation" && parse_vec3(a.value(), v)) {
                object.set_local_euler(v);
            } else if (key == "scale" && parse_vec3(a.value(), v)) {
                object.set_local_scale(v);
            } else {
                const bool known = key == "active" || key == "position" || key == "rotation" || key == "scale";
                fail(src, node, object.path(),
                     known ? "attribute '" + std::string(key) + "': bad value '" + a.value() + "'"
                           : "unknown attribute '" + std::string(key) + "'");
                return false;
            }
        }
        return true;
    }

    // Recurses through child objects and instances, stopping at the first failure. Names other
    // than "object" and "instance" are looked up as component classes.
    bool build_contents(Object& object, pugi::xml_node node, Source src) {
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view kind = child.name();
            if (kind == "object") {
                if (!build_object(child, &object, src)) return false;
            } else if (kind == "instance") {
                if (!build_instance_node(child, &object, src)) return false;
            } else {
                const Class_Info* info = scene_.engine().registry().find(kind);
                if (!info) {
                    fail(src, child, object.path(), "unknown component '" + std::string(kind) + "'");
                    return false;
                }
                // A component already on the object is reused, which lets an instance element
                // override single fields of a template's component. Repeating a class inside one
                // object therefore adds values to the same component.
                Component* c = object.get(kind);
                if (!c) c = scene_.add_component(object, *info);
                // Only the node is stored; its values are read once all objects of the build
                // exist.
                pending_.push_back(Pending{c, child, src});
            }
        }
        return true;
    }

    bool assign_one(const Pending& p, std::string_view field_name, std::string_view text, pugi::xml_node at) {
        Component& c = *p.component;
        const Class_Info& info = c.class_info();
        const std::string where = c.object().path();
        // Handled before the field lookup, so a class field registered as "enabled" cannot be set
        // from XML.
        if (field_name == "enabled") {
            bool b = true;
            if (!parse_bool(text, b)) {
                fail(p.src, at, where, info.name + ": field 'enabled' (bool): bad value '" + std::string(text) + "'");
                return false;
            }
            c.set_enabled(b);
            return true;
        }
        const Field_Info* field = info.field(field_name);
        if (!field) {
            fail(p.src, at, where, info.name + ": unknown field '" + std::string(field_name) + "'");
            return false;
        }
        std::string why;
        // The field's own reason is used when it gives one; an empty reason is reported as a bad
        // value.
        if (!field->assign(c, text, *this, why)) {
            fail(p.src, at, where,
                 info.name + ": field '" + field->name + "' (" + field->type +
                     "): " + (why.empty() ? "bad value '" + std::string(text) + "'" : why));
            return false;
        }
        return true;
    }

    // Attributes are applied before nested field elements, so when both set the same field the
    // nested element wins.
    bool assign_component(const Pending& p) {
        for (pugi::xml_attribute a : p.node.attributes())
            if (!assign_one(p, a.name(), a.value(), p.node)) return false;
        for (pugi::xml_node f : p.node.children()) {
            if (f.type() != pugi::node_element) continue;
            if (std::string_view(f.name()) != "field" || !f.attribute("name")) {
                fail(p.src, f, p.component->object().path(),
                     p.component->class_info().name + ": only <field name=\"...\"> may sit inside a component");
                return false;
            }
            if (!assign_one(p, f.attribute("name").value(), f.child_value(), f)) return false;
        }
        return true;
    }

    void fail(Source src, pugi::xml_node node, const std::string& object_path, const std::string& what) {
        // Keeps the first message, so a later failure cannot replace the one that stopped the
        // build.
        if (!error_.empty()) return;
        std::ostringstream s;
        s << src.file->string() << ":" << line_at(*src.text, node.offset_debug()) << ": object '" << object_path
          << "': " << what;
        error_ = s.str();
    }

    Scene& scene_;
    Object* current_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<Object*> tops_;  // objects made at the top of the scene
    std::string error_;
};

// The parser works on its own copy of the buffer, so text stays unchanged and the failure offset
// can still be turned into a line number.
bool parse_text(const std::filesystem::path& file, const std::string& text, pugi::xml_document& doc,
                std::string& error) {
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
    if (!r) {
        error = file.string() + ":" + std::to_string(line_at(text, r.offset)) + ": " + r.description();
        return false;
    }
    return true;
}

bool parse_document(const std::filesystem::path& file, std::string& text, pugi::xml_document& doc, std::string& error) {
    if (!read_file(file, text)) {
        error = file.string() + ": cannot read the file";
        return false;
    }
    return parse_text(file, text, doc, error);
}

// Declared ahead because both public loaders below call it before its definition.
bool build_scene(Scene& scene, const std::filesystem::path& file, const std::string& text, std::string& error);

}  // namespace

Template_Ptr parse_template(const std::filesystem::path& file, std::string& error) {
    Template_Ptr t(new Object_Template());
    t->file = file;
    if (!parse_document(file, t->text, t->doc, error)) return nullptr;
    const pugi::xml_node top = t->doc.child("template");
    t->root = top.child("object");
    // Looking up a child of a missing node yields an empty node, so both lookups can be checked
    // together here. The sibling test rejects a second object.
    if (!top || !t->root || t->root.next_sibling("object")) {
        error = file.string() + ": a template holds exactly one <object> inside <template>";
        return nullptr;
    }
    return t;
}

bool load_scene_file(Scene& scene, const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!read_file(file, text)) {
        error = file.string() + ": cannot read the file";
        return false;
    }
    return build_scene(scene, file, text, error);
}

// Copies the view into a string because Source points to a std::string for the whole build.
bool load_scene_text(Scene& scene, std::string_view text, const std::filesystem::path& name, std::string& error) {
    return build_scene(scene, name, std::string(text), error);
}

namespace {
// Any failure after the builder starts discards all objects made so far, not just the failing one.
// A scene element without children succeeds and adds nothing.
bool build_scene(Scene& scene, const std::filesystem::path& file, const std::string& text, std::string& error) {
    pugi::xml_document doc;
    if (!parse_text(file, text, doc, error)) return false;
    const pugi::xml_node top = doc.child("scene");
    if (!top) {
        error = file.string() + ": the root element must be <scene>";
        return false;
    }
    Builder builder(scene);
    const Source src{&file, &text};
    std::vector<Object*> roots;
    for (pugi::xml_node node : top.children()) {
        if (node.type() != pugi::node_element) continue;
        const std::string_view kind = node.name();
        Object* o = nullptr;
        if (kind == "object") {
            o = builder.build_object(node, nullptr, src);
        } else if (kind == "instance") {
            o = builder.build_instance_node(node, nullptr, src);
        } else {
            error = file.string() + ":" + std::to_string(line_at(text, node.offset_debug())) +
                    ": only <object> and <instance> may sit at the top of a scene, not <" + std::string(kind) + ">";
            builder.discard();
            return false;
        }
        if (!o) {
            error = builder.error();
            builder.discard();
            return false;
        }
        roots.push_back(o);
    }
    if (!builder.assign_fields()) {
        error = builder.error();
        builder.discard();
        return false;
    }
    // Waits until every root has its fields, so creation code in the first object can already rely
    // on values in the last.
    for (Object* o : roots) scene.finish_creation(*o);
    return true;
}

// Shared by the three public variants. A null position keeps the placement written in the
// template, and active set to true leaves the template's own active attribute in force.
Object* build_instance_at(Scene& scene, const Object_Template& t, const Vec3* position, bool active,
                          std::string& error) {
    Builder builder(scene);
    Object* o = builder.build_object(t.root, nullptr, Source{&t.file, &t.text});
    if (!o || !builder.assign_fields()) {
        error = builder.error();
        builder.discard();
        return nullptr;
    }
    // Placement and switching off come before creation, so creation code sees the final position
    // and an inactive instance is not enabled on the way.
    if (position) o->set_position(*position);
    if (!active) o->set_active(false);
    scene.finish_creation(*o);
    return o;
}
}  // namespace

Object* build_instance(Scene& scene, const Object_Template& t, const Vec3& position, std::string& error) {
    return build_instance_at(scene, t, &position, true, error);
}

Object* build_inactive_instance(Scene& scene, const Object_Template& t, const Vec3& position, std::string& error) {
    return build_instance_at(scene, t, &position, false, error);
}

Object* build_instance(Scene& scene, const Object_Template& t, std::string& error) {
    return build_instance_at(scene, t, nullptr, true, error);
}

}  // namespace deuce
