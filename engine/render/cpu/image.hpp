#pragma once

// A CPU-side image: 2D or an array of 2D layers, with its mip levels and how it is sampled. Each
// entry of `mips` holds one level for every layer, layer after layer. Plain data; not thread-safe.

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "vosk-core/src/default_init_allocator.hpp"

namespace engine {

enum class ImageFormat : std::uint8_t { Rgba8, Rgba8Srgb, Rgba16F, Rgba32F, Bc1, Bc2, Bc3 };
// How a user samples an 8-bit or block-compressed image: colour (sRGB-encoded, decoded to linear
// by the sampler) or data (linear as stored). Loaded images do not decide it; the material that
// samples an image asks for one (see MaterialPrepareContext::image).
enum class ColorSpace : std::uint8_t { Srgb, Linear };
enum class AddressMode : std::uint8_t { Repeat, MirrorRepeat, ClampToEdge };
enum class FilterMode : std::uint8_t { Nearest, Linear };

struct SamplerDescriptor {
    AddressMode address_u = AddressMode::Repeat;
    AddressMode address_v = AddressMode::Repeat;
    FilterMode mag_filter = FilterMode::Linear;
    FilterMode min_filter = FilterMode::Linear;
    FilterMode mipmap_filter = FilterMode::Linear;
    std::optional<float> anisotropy;

    bool operator==(const SamplerDescriptor&) const = default;
};

// The bytes of one mip level. A level made or grown to a size is not zeroed first: its maker
// writes every byte (zeroing a new level cost a third of converting a 16-bit layout to it).
using ImageLevel = vosk_core::DefaultInitVector<std::uint8_t>;

struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t layers = 1;
    bool is_array = false;
    ImageFormat format = ImageFormat::Rgba8;
    std::vector<ImageLevel> mips;
    SamplerDescriptor sampler;
};

// The bytes of one layer of a level of this size (block formats round up to 4x4 blocks).
[[nodiscard]] std::uint64_t image_level_size(ImageFormat format, std::uint32_t width, std::uint32_t height) noexcept;

// Whether every mip level holds exactly its bytes for every layer.
[[nodiscard]] bool has_consistent_mips(const Image& image) noexcept;

} // namespace engine
