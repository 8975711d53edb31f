// clang-format off
#include <epoxy/gl.h>
#include <epoxy/egl.h>
// clang-format on

#include "engine/gpu/context.hpp"

#include <fmt/format.h>

namespace engine::gpu {
namespace {

using vosk_core::Error;
using vosk_core::Result;

// Owns both the display connection and the context, so destroying it ends the EGL session that
// create_surfaceless_context began.
class EglSurfacelessContext final : public GlContext {
public:
    EglSurfacelessContext(EGLDisplay display, EGLContext context) noexcept : display_(display), context_(context) {}
    EglSurfacelessContext(const EglSurfacelessContext&) = delete;
    EglSurfacelessContext& operator=(const EglSurfacelessContext&) = delete;
    ~EglSurfacelessContext() override {
        // Released first, because EGL only marks a context that is still current for deletion and
        // keeps it alive until it is let go.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        eglTerminate(display_);
    }

    Result<void> make_current() override {
        if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) != EGL_TRUE) {
            return std::unexpected(Error(fmt::format("eglMakeCurrent failed (0x{:x})", eglGetError())));
        }
        return {};
    }

private:
    EGLDisplay display_;
    EGLContext context_;
};

} // namespace

// Until the wrapper object exists, each failure after eglInitialize has to terminate the display
// by hand; before that there is nothing to undo.
Result<std::unique_ptr<GlContext>> create_surfaceless_context() {
    // eglGetPlatformDisplay (EGL 1.5) goes through epoxy's version check, which needs a display
    // first; the EXT entry point does not.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        return std::unexpected(Error("no EGL surfaceless display (EGL_MESA_platform_surfaceless is missing)"));
    }
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        return std::unexpected(Error("no EGL surfaceless display"));
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        return std::unexpected(Error(fmt::format("eglInitialize failed (0x{:x})", eglGetError())));
    }
    // The bound API is per-thread state and starts as OpenGL ES, so this must come before
    // eglCreateContext for the attributes to describe a desktop GL context.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        eglTerminate(display);
        return std::unexpected(Error("eglBindAPI(EGL_OPENGL_API) failed"));
    }
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No config is chosen, since the context never draws to an EGL surface and so has no pixel
    // format to match.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        // Read before eglTerminate, as every EGL call overwrites the last error code.
        const EGLint code = eglGetError();
        eglTerminate(display);
        return std::unexpected(Error(fmt::format("eglCreateContext for OpenGL 4.5 core failed (0x{:x})", code)));
    }
    // From here the wrapper owns display and context: if make_current fails, its destructor cleans
    // up both on the early return.
    auto out = std::make_unique<EglSurfacelessContext>(display, context);
    if (auto r = out->make_current(); !r) {
        return std::unexpected(std::move(r).error());
    }
    return out;
}

} // namespace engine::gpu
