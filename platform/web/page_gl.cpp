/*
 * Reads the WebGL context's renderer name, unmasked where the debug extension exists, and hands it
 * over as a std::string.
 */
#include "platform/web/page_gl.h"

#include <emscripten.h>

#include <cstdlib>

namespace deuce {
namespace {
// clang-format off
EM_JS(char*, page_unmasked_renderer, (), {
    const gl = Module.ctx || (typeof GLctx !== "undefined" ? GLctx : null);
    if (!gl) return 0;
    const info = gl.getExtension("WEBGL_debug_renderer_info");
    const name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
    return allocateUTF8(String(name || ""));
});
// clang-format on
}  // namespace

std::string page_gl_renderer() {
    char* name = page_unmasked_renderer();
    if (!name) return {};
    std::string out(name);
    // allocateUTF8 took the name from the C heap, so it is freed once copied.
    std::free(name);
    return out;
}

}  // namespace deuce
