#pragma once

// OpenGL contexts. The device layer never creates windows: the window layer creates its SDL window
// and context and hands it over through `ExternalContext` (a callback that makes it current); tests
// and CI use `create_surfaceless_context`, an EGL 4.5 core context with no surface (Mesa's
// EGL_MESA_platform_surfaceless). A context is used by one thread at a time.

#include <functional>
#include <memory>

#include "vosk-core/src/expected.hpp"

namespace engine::gpu {

class GlContext {
public:
    virtual ~GlContext() = default;
    // Makes the context current on the calling thread.
    virtual vosk_core::Result<void> make_current() = 0;
};

// A context created and owned by someone else (the SDL window). The owner keeps it alive longer
// than every GPU object made with it.
class ExternalContext final : public GlContext {
public:
    explicit ExternalContext(std::function<vosk_core::Result<void>()> make_current)
        : make_current_(std::move(make_current)) {}
    vosk_core::Result<void> make_current() override { return make_current_(); }

private:
    std::function<vosk_core::Result<void>()> make_current_;
};

// An OpenGL 4.5 core context on EGL's surfaceless platform, made current. The error names the step
// that failed ("no EGL surfaceless display", "eglInitialize failed", …).
vosk_core::Result<std::unique_ptr<GlContext>> create_surfaceless_context();

} // namespace engine::gpu
