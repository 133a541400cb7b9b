#pragma once
// The match scene's behaviours find their partners on the main camera object.
#include <string_view>

#include "platform/object.h"
#include "platform/scene.h"

namespace deuce {

inline constexpr std::string_view main_camera_name = "Main Camera";

inline Object* main_camera(const Scene& scene) { return scene.find(main_camera_name); }

// Null when there is no main camera or it carries no T.
template <class T>
T* main_camera_component(const Scene& scene) {
    Object* camera = main_camera(scene);
    return camera ? camera->get<T>() : nullptr;
}

}  // namespace deuce
