#pragma once

// The client's GPU tests run on Mesa's software OpenGL through EGL surfaceless. Without a usable
// context they fail, except outside CI on a machine without Mesa's EGL, where they are skipped
// with the reason.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/gpu/context.hpp"
#include "engine/gpu/device.hpp"

namespace vosk_client::testing {

inline bool mesa_egl_installed() {
    return std::filesystem::exists("/usr/share/glvnd/egl_vendor.d/50_mesa.json");
}

// Whether a test that cannot draw may skip its pixels rather than fail (as above).
inline bool gpu_tests_may_skip() {
    return std::getenv("CI") == nullptr && !mesa_egl_installed();
}

} // namespace vosk_client::testing

// Declares `context` (a surfaceless GL context) and `device` (its device, both as the engine's
// factories return them) or ends the test: skipped or failed as above.
#define GPU_DEVICE_OR_RETURN(context, device)                                                                          \
    auto context = ::engine::gpu::create_surfaceless_context();                                                        \
    if (!context) {                                                                                                    \
        if (::vosk_client::testing::gpu_tests_may_skip()) {                                                            \
            GTEST_SKIP() << context.error().message();                                                                 \
        }                                                                                                              \
        FAIL() << context.error().message();                                                                           \
    }                                                                                                                  \
    auto device = ::engine::gpu::Device::create(**context);                                                            \
    ASSERT_TRUE(device) << device.error().message()
