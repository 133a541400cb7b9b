/*
 * Opens an OpenGL ES 3 context that needs no window. create tries Mesa's surfaceless display, then
 * the default one, picks a configuration, makes the context and, where it can't be current without
 * a surface, a pbuffer; it ends by making the context current. The destructor frees the context
 * and pbuffer, and preload_gl_driver initialises the same surfaceless display ahead of time.
 */
#include "platform/render/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace deuce {

namespace {

// Matches whole names in a space-separated list, as one name can begin another: looking for
// EGL_KHR_image in "EGL_KHR_image_base EGL_KHR_image", the first hit is followed by '_' and passed
// over, the second ends the string and counts. A null list holds nothing.
bool has_extension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

const char* egl_error_text(EGLint code) {
    switch (code) {
        case EGL_NOT_INITIALIZED:
            return "EGL not initialised";
        case EGL_BAD_ALLOC:
            return "out of memory";
        case EGL_BAD_CONFIG:
            return "no such configuration";
        case EGL_BAD_DISPLAY:
            return "bad display";
        case EGL_BAD_MATCH:
            return "configuration does not match";
        case EGL_BAD_ATTRIBUTE:
            return "bad attribute";
        default:
            return "EGL error";
    }
}

EGLDisplay surfaceless_display() {
    // Client extensions are queried without a display; where EGL lacks them the result is null,
    // which has_extension takes as absent. The name is checked first because eglGetProcAddress may
    // return a pointer even for an unsupported function.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!has_extension(client, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
    PFNEGLGETPLATFORMDISPLAYEXTPROC get_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_display) return EGL_NO_DISPLAY;
    return get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

void preload_gl_driver() {
    EGLDisplay d = surfaceless_display();
    EGLint major = 0;
    EGLint minor = 0;
    // Left initialised: terminating it would unload the driver again.
    if (d != EGL_NO_DISPLAY) eglInitialize(d, &major, &minor);
}

// display_ is stored before the later steps of create, so a create that failed half-way has its
// context freed here too.
Egl_Context::~Egl_Context() {
    EGLDisplay d = static_cast<EGLDisplay>(display_);
    if (!d) return;
    // A context still current would merely be marked for deletion and live on until released.
    if (eglGetCurrentContext() == static_cast<EGLContext>(context_))
        eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(d, static_cast<EGLSurface>(surface_));
    if (context_) eglDestroyContext(d, static_cast<EGLContext>(context_));
    // The display stays initialised: other contexts of this process may share it.
}

bool Egl_Context::create(std::string& error) {
    bool surfaceless = true;
    EGLDisplay d = surfaceless_display();
    EGLint major = 0;
    EGLint minor = 0;
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
        surfaceless = false;
        d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
            error = "no EGL display (surfaceless or default) could be opened";
            return false;
        }
    }
    display_ = d;
    // eglCreateContext makes a context for the API bound on this thread, so this must come first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = "EGL cannot bind OpenGL ES";
        return false;
    }
    const bool no_surface =
        surfaceless || has_extension(eglQueryString(d, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    const EGLint config_attributes[] = {EGL_RENDERABLE_TYPE,
                                        EGL_OPENGL_ES3_BIT,
                                        EGL_SURFACE_TYPE,
                                        surfaceless ? 0 : EGL_PBUFFER_BIT,
                                        EGL_RED_SIZE,
                                        8,
                                        EGL_GREEN_SIZE,
                                        8,
                                        EGL_BLUE_SIZE,
                                        8,
                                        EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Finding no match is a success with count 0, hence the second test.
    if (!eglChooseConfig(d, config_attributes, &config, 1, &count) || count < 1) {
        error = "EGL has no OpenGL ES 3 configuration";
        return false;
    }
    const EGLint context_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext c = eglCreateContext(d, config, EGL_NO_CONTEXT, context_attributes);
    if (c == EGL_NO_CONTEXT) {
        error = std::string("cannot create an OpenGL ES 3 context: ") + egl_error_text(eglGetError());
        return false;
    }
    context_ = c;
    if (!no_surface) {
        const EGLint pbuffer_attributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface s = eglCreatePbufferSurface(d, config, pbuffer_attributes);
        if (s == EGL_NO_SURFACE) {
            error = std::string("cannot create an EGL pbuffer: ") + egl_error_text(eglGetError());
            return false;
        }
        surface_ = s;
    }
    if (!make_current()) {
        error = std::string("cannot make the OpenGL ES context current: ") + egl_error_text(eglGetError());
        return false;
    }
    return true;
}

bool Egl_Context::make_current() {
    if (!context_) return false;
    EGLDisplay d = static_cast<EGLDisplay>(display_);
    EGLSurface s = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
    // What is current is kept per thread, so this skips the switch just when the calling thread
    // already has this context.
    if (eglGetCurrentContext() == static_cast<EGLContext>(context_)) return true;
    return eglMakeCurrent(d, s, s, static_cast<EGLContext>(context_)) == EGL_TRUE;
}

}  // namespace deuce
