#pragma once
// What the page's WebGL context runs on.
#include <string>

namespace deuce {

// The graphics driver's own name ("ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device ...))"), or
// "WebKit WebGL" where the browser hides it.
std::string page_gl_renderer();

}  // namespace deuce
