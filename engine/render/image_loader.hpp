#pragma once

// The `Image` asset loader: "dds" through our DDS reader, "tga", "png" and "bmp" through
// stb_image, chosen by the path's extension without regard to case. A damaged file fails its own
// load; the asset server logs the path with the fault. The images carry no colour space: the
// material that samples one chooses sRGB or linear. Stateless; safe on any number of I/O workers.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/asset_loader.hpp"
#include "engine/render/cpu/image.hpp"

namespace engine {

class ImageLoader final : public AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override;
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, LoadContext& context) const override;
};

// Decodes bytes of one of the loader's extensions (as given, any case).
[[nodiscard]] vosk_core::Result<Image> decode_image(std::string_view extension, std::span<const std::uint8_t> bytes);

} // namespace engine
