/*
 * Decodes image files for the asset system, choosing the decoder from the path's extension alone.
 * The bytes play no part in the choice, so a PNG named "sky.tga" goes to the TGA decoder.
 */
#include "engine/render/image_loader.hpp"

#include <fmt/format.h>

#include "engine/asset/load_context.hpp"
#include "engine/render/cpu/dds.hpp"
#include "engine/render/cpu/stb_decode.hpp"
#include "engine/render/cpu/tga.hpp"

namespace engine {

namespace {

bool equals_folded(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

std::string_view extension_of(std::string_view path) {
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name. Cutting the folders off
    // first keeps their dots out: "maps.v2/sky" has no extension.
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

} // namespace

// Each entry needs a branch in decode_image, or its files end in the error there.
std::vector<std::string> ImageLoader::extensions() const {
    return {"dds", "tga", "png", "bmp"};
}

vosk_core::Result<Image> decode_image(std::string_view extension, std::span<const std::uint8_t> bytes) {
    if (equals_folded(extension, "dds")) {
        return decode_dds(bytes);
    }
    if (equals_folded(extension, "tga")) {
        return decode_tga(bytes);
    }
    if (equals_folded(extension, "png")) {
        return decode_with_stb(StbFormat::Png, bytes);
    }
    if (equals_folded(extension, "bmp")) {
        return decode_with_stb(StbFormat::Bmp, bytes);
    }
    return std::unexpected(vosk_core::Error(fmt::format("\"{}\" is not an image extension", extension)));
}

vosk_core::Result<void> ImageLoader::load(std::span<const std::uint8_t> bytes, LoadContext& context) const {
    VOSK_TRY(Image image, decode_image(extension_of(context.path()), bytes));
    context.set_default(std::move(image));
    return {};
}

} // namespace engine
