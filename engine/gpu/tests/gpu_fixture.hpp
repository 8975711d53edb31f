#pragma once

// One EGL surfaceless context and device per test process. Without a usable context the tests fail,
// except outside CI on a machine without Mesa's EGL, where they are skipped with the reason.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/gpu/context.hpp"
#include "engine/gpu/device.hpp"

namespace engine::gpu::testing {

// A full-screen triangle; v runs from 0 at the top row to 1 at the bottom row, so texel row 0 lands
// on the top row of the read-back image.
inline constexpr const char* fullscreen_vs = R"(
#include "engine/bindings"
layout(location = 0) out vec2 uv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    uv = vec2(p.x, 1.0 - p.y);
    gl_Position = vec4(p * 2.0 - 1.0, 0.5, 1.0);
}
)";

struct GpuEnv {
    std::unique_ptr<GlContext> context;
    std::unique_ptr<Device> device;
    std::string error;
};

inline GpuEnv& gpu_env() {
    static GpuEnv env = [] {
        GpuEnv e;
        auto ctx = create_surfaceless_context();
        if (!ctx) {
            e.error = ctx.error().message();
            return e;
        }
        e.context = std::move(*ctx);
        auto dev = Device::create(*e.context);
        if (!dev) {
            e.error = dev.error().message();
            return e;
        }
        e.device = std::move(*dev);
        return e;
    }();
    return env;
}

inline bool mesa_egl_installed() {
    return std::filesystem::exists("/usr/share/glvnd/egl_vendor.d/50_mesa.json");
}

} // namespace engine::gpu::testing

// Gives `Device& device` or ends the test (skip or failure, see above).
#define GPU_DEVICE_OR_RETURN(device)                                                                                   \
    auto& gpu_env_ = ::engine::gpu::testing::gpu_env();                                                                \
    if (!gpu_env_.device) {                                                                                            \
        if (std::getenv("CI") == nullptr && !::engine::gpu::testing::mesa_egl_installed()) {                           \
            GTEST_SKIP() << "no EGL (Mesa is not installed): " << gpu_env_.error;                                      \
        }                                                                                                              \
        FAIL() << "no OpenGL 4.5 device through EGL surfaceless: " << gpu_env_.error;                                  \
    }                                                                                                                  \
    ::engine::gpu::Device& device = *gpu_env_.device
