// The browser build: a page has no display-less context, only its canvas. The screenshot mode and
// the render benchmark say so and stop; the page itself draws through the window driver.
#include "platform/render/egl_context.h"

namespace deuce {

Egl_Context::~Egl_Context() = default;

bool Egl_Context::create(std::string& error) {
    error = "off-screen drawing is not available in the browser; the page draws into its canvas";
    return false;
}

bool Egl_Context::make_current() { return false; }

void preload_gl_driver() {}

}  // namespace deuce
