/*
 * Brings up the shared GPU state in a fixed order: context current, limits read and checked,
 * global GL switches set, then the ring, fallback texture and shader chunk that rely on them.
 */
#include <epoxy/gl.h>

#include "engine/gpu/device.hpp"

#include <array>

#include "engine/gpu/bind_group.hpp"
#include "vosk-core/src/log.hpp"

namespace engine::gpu {

using vosk_core::Result;

Result<std::unique_ptr<Device>> Device::create(GlContext& context) {
    VOSK_CHECK(context.make_current());
    std::unique_ptr<Device> d(new Device());
    d->context_ = &context;
    d->info_ = query_gl_info();
    // Must pass before the calls below, since epoxy aborts the process when an entry point such as
    // glClipControl is absent.
    VOSK_CHECK(check_features(d->info_));
    vosk_core::logger("engine::gpu").info("OpenGL {}.{} core on {}", d->info_.major, d->info_.minor, d->info_.renderer);
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    d->push_ = std::make_unique<PushConstantRing>(static_cast<std::size_t>(d->info_.uniform_offset_alignment), 4096);
    d->white_ = Texture::create(TextureDesc{1, 1, 1, false, 1, 1, TextureFormat::Rgba8Srgb});
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    d->white_.upload(0, 0, white);
    d->shaders_.add_include("engine/bindings", bindings_glsl);
    return d;
}

void Device::bind_default_framebuffer(std::int32_t width, std::int32_t height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Set through the state cache, not glViewport directly, so the cache knows of the change.
    state_.set_viewport(0, 0, width, height);
}

void Device::finish() {
    glFinish();
}

} // namespace engine::gpu
