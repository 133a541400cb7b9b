#pragma once
// Scene files and object templates (XML).
//
//   <scene>
//     <object name="Main Camera" tag="MainCamera" position="0 3 -14" rotation="10 0 0" active="true">
//       <Game_Manager Delay_Welcome="1" Ball="Ball" BC_Player="Player_Racket/Strike"/>
//       <Voice_System>
//         <field name="Stock_Male_Countries">Voices/Male/C00; Voices/Male/C01</field>
//       </Voice_System>
//       <object name="Child" position="0 0 1"/>
//     </object>
//     <instance template="Ball" name="Ball" position="0 1 0"/>
//   </scene>
//
// Elements inside an object are its components (by class name), child objects, or template
// instances. References name objects by path from the scene root; "./" starts from the object
// itself (templates use this). Components take `enabled="false"`.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace deuce {

class Object;
class Scene;

struct Object_Template;

void free_template(Object_Template* t);
struct Template_Deleter {
    void operator()(Object_Template* t) const { free_template(t); }
};
using Template_Ptr = std::unique_ptr<Object_Template, Template_Deleter>;

// Parses a template file; null and a message naming the file when it is bad.
Template_Ptr parse_template(const std::filesystem::path& file, std::string& error);

// Builds the scene from a file: objects, components, fields, then creation and enabling.
bool load_scene_file(Scene& scene, const std::filesystem::path& file, std::string& error);
// The same from scene text in memory; name stands for the file in messages.
bool load_scene_text(Scene& scene, std::string_view text, const std::filesystem::path& name, std::string& error);
// Builds an instance of a template under the root at a world position; null and the message on error.
Object* build_instance(Scene& scene, const Object_Template& t, const Vec3& position, std::string& error);
// The same at the placement written in the template.
Object* build_instance(Scene& scene, const Object_Template& t, std::string& error);
// At a world position, switched off: created now, enabled when first activated.
Object* build_inactive_instance(Scene& scene, const Object_Template& t, const Vec3& position, std::string& error);

}  // namespace deuce
