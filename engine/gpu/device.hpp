#pragma once

// The GPU device: the checked context plus the shared caches (programs, samplers, pipeline state,
// push-constant ring) and the 1×1 white fallback texture. Created once the context is current;
// every call needs that context current on the calling thread (in practice the main thread).
// Start-up sets reversed depth (glClipControl lower-left, zero-to-one) and sRGB framebuffer writes.

#include <memory>

#include "engine/gpu/context.hpp"
#include "engine/gpu/features.hpp"
#include "engine/gpu/push_constants.hpp"
#include "engine/gpu/sampler_cache.hpp"
#include "engine/gpu/shader_library.hpp"
#include "engine/gpu/state_cache.hpp"
#include "engine/gpu/texture.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine::gpu {

class Device {
public:
    // Makes `context` current, checks the features (the error names the missing one) and sets up
    // the shared state. The context must outlive the device.
    static vosk_core::Result<std::unique_ptr<Device>> create(GlContext& context);

    [[nodiscard]] const GlInfo& info() const noexcept { return info_; }
    [[nodiscard]] ShaderLibrary& shaders() noexcept { return shaders_; }
    [[nodiscard]] SamplerCache& samplers() noexcept { return samplers_; }
    [[nodiscard]] StateCache& state() noexcept { return state_; }
    [[nodiscard]] PushConstantRing& push_constants() noexcept { return *push_; }
    [[nodiscard]] const Texture& white_texture() const noexcept { return white_; }
    [[nodiscard]] GlContext& context() noexcept { return *context_; }

    // Pushes up to 16 bytes for the next draw.
    void push(const void* data, std::size_t size) { push_->push(state_, data, size); }
    // Binds the default framebuffer (the window's) with a viewport.
    void bind_default_framebuffer(std::int32_t width, std::int32_t height);
    // Waits until the GPU has finished every command (tests and benchmarks).
    void finish();

private:
    Device() = default;

    GlContext* context_ = nullptr;
    GlInfo info_;
    ShaderLibrary shaders_;
    SamplerCache samplers_;
    StateCache state_;
    std::unique_ptr<PushConstantRing> push_;
    Texture white_;
};

} // namespace engine::gpu
