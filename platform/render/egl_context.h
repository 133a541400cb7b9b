#pragma once
// An OpenGL ES 3 context with no window: EGL on Mesa's surfaceless platform, or a 1 x 1 pbuffer
// on the default display where that platform is missing.
#include <string>

namespace deuce {

class Egl_Context {
public:
    Egl_Context() = default;
    ~Egl_Context();
    Egl_Context(const Egl_Context&) = delete;
    Egl_Context& operator=(const Egl_Context&) = delete;

    // False and a one-line reason.
    bool create(std::string& error);
    bool make_current();
    bool valid() const { return context_ != nullptr; }

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

// Loads the GL driver and keeps it loaded, so that a context made later on any display finds it
// ready: with Mesa that is the dynamic loader's work on the driver and LLVM, tens of ms. Safe on a
// thread of its own while the game starts; does nothing where there is no such driver to load.
void preload_gl_driver();

}  // namespace deuce
