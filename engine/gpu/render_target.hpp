#pragma once

// Offscreen targets: a colour texture (RGBA8, sRGB RGBA8 or RGBA16F) and optionally a 32-bit float
// depth texture, multisampled when `samples` > 1, in which case `resolve()` blits the colour into a
// single-sampled texture. `read_rgba8` / `read_rgba16f` read the resolved colour back with row 0 at
// the top. A depth-only target (no colour) serves as a shadow map. Needs the current context.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/gpu/gl_object.hpp"
#include "engine/gpu/state_cache.hpp"
#include "engine/gpu/texture.hpp"

namespace engine::gpu {

struct RenderTargetDesc {
    std::uint32_t width = 64;
    std::uint32_t height = 64;
    std::optional<TextureFormat> color = TextureFormat::Rgba8Srgb;
    bool depth = true;
    std::uint32_t samples = 1;
};

class RenderTarget {
public:
    static RenderTarget create(const RenderTargetDesc& desc);

    // Binds the framebuffer and sets the viewport to the whole target.
    void bind(StateCache& state) const;
    // Clears colour (linear values; sRGB targets encode them) and depth (0 is the far plane of
    // reversed depth). Leaves the scissor off and the depth mask on, and tells `state` so.
    void clear(StateCache& state, float r, float g, float b, float a, float depth = 0.0f) const;
    // Blits the multisampled colour into the resolve texture (nothing for a single-sampled target).
    void resolve() const;

    // Copies the resolved colour, bytes unchanged, onto the default framebuffer (the window) of the
    // given size, scaling with linear filtering when sizes differ.
    void blit_to_default_framebuffer(std::uint32_t width, std::uint32_t height) const;

    [[nodiscard]] std::vector<std::uint8_t> read_rgba8() const;
    [[nodiscard]] std::vector<float> read_rgba_float() const;

    [[nodiscard]] const RenderTargetDesc& desc() const noexcept { return desc_; }
    [[nodiscard]] std::uint32_t framebuffer() const noexcept { return fbo_.id(); }
    // The single-sampled colour texture (the resolve target when multisampled).
    [[nodiscard]] const Texture& color_texture() const noexcept { return resolved_ ? resolved_ : color_; }
    [[nodiscard]] const Texture& depth_texture() const noexcept { return depth_; }

private:
    RenderTargetDesc desc_;
    Texture color_;
    Texture depth_;
    Texture resolved_;
    GlObject fbo_;
    GlObject resolve_fbo_;
};

} // namespace engine::gpu
