#pragma once

// Textures: 2D, 2D arrays and multisampled 2D, with mip chains; RGBA8 (linear or sRGB), RGBA16F,
// RGBA32F, BC1/BC2/BC3 (linear or sRGB) and 32-bit float depth. Compressed levels are uploaded as
// they are (glCompressedTextureSubImage*). Needs a current context.

#include <cstdint>
#include <span>

#include "engine/gpu/gl_object.hpp"
#include "engine/render/cpu/image.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine::gpu {

enum class TextureFormat : std::uint8_t {
    Rgba8,
    Rgba8Srgb,
    Rgba16F,
    Rgba32F,
    Bc1,
    Bc1Srgb,
    Bc2,
    Bc2Srgb,
    Bc3,
    Bc3Srgb,
    Depth32F,
};

struct TextureDesc {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t layers = 1; // > 1 or `array` gives a 2D array
    bool array = false;
    std::uint32_t mip_levels = 1;
    std::uint32_t samples = 1; // > 1: multisampled 2D, one level
    TextureFormat format = TextureFormat::Rgba8;
};

[[nodiscard]] bool is_compressed(TextureFormat format) noexcept;
[[nodiscard]] std::uint32_t gl_internal_format(TextureFormat format) noexcept;

class Texture {
public:
    Texture() = default;
    // An empty texture (false) when GL refuses the storage: sizes or layers past the driver's
    // limits, more levels than the size has, or no memory.
    static Texture create(const TextureDesc& desc);
    // An image's texture with its mip levels. `srgb` picks the sRGB variant of RGBA8 and BC formats
    // (an `Rgba8Srgb` image is sRGB in any case). Errors: empty size, inconsistent levels, storage
    // that GL refuses.
    static vosk_core::Result<Texture> from_image(const Image& image, bool srgb);

    // Uploads one level of one layer; `bytes` holds exactly that level (compressed blocks for BC).
    void upload(std::uint32_t level, std::uint32_t layer, std::span<const std::uint8_t> bytes);

    [[nodiscard]] std::uint32_t id() const noexcept { return object_.id(); }
    [[nodiscard]] std::uint32_t target() const noexcept { return target_; }
    [[nodiscard]] const TextureDesc& desc() const noexcept { return desc_; }
    explicit operator bool() const noexcept { return static_cast<bool>(object_); }

private:
    GlObject object_;
    TextureDesc desc_;
    std::uint32_t target_ = 0;
};

} // namespace engine::gpu
