/*
 * Joins separate images into one array image. build_image_array validates the present images, then
 * takes one of two paths: if they share one shape, stack joins their stored bytes; otherwise
 * rgba_layers brings each first level to a common size and mip_chain derives the smaller levels
 * from it. Validation has to come first, because both paths index into the levels without checking
 * that they exist.
 */
#include "engine/render/cpu/image_array.hpp"

#include <algorithm>
#include <bit>

#include <stb_image_resize.h>

#include "engine/render/cpu/bc_decode.hpp"

namespace engine {

namespace {

using vosk_core::Error;
using vosk_core::Result;

// One white block or pixel of `format`: BC1 in three-colour mode with both endpoints white,
// BC2 with full alpha nibbles, BC3 with both alpha endpoints 255.
std::vector<std::uint8_t> white_unit(ImageFormat format) {
    // The four index bytes are 0, so all 16 pixels pick the first endpoint.
    const std::vector<std::uint8_t> color{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    switch (format) {
    case ImageFormat::Bc1:
        return color;
    case ImageFormat::Bc2: {
        std::vector<std::uint8_t> out(8, 0xFF);
        out.insert(out.end(), color.begin(), color.end());
        return out;
    }
    case ImageFormat::Bc3: {
        // Six zero index bytes pick the first alpha endpoint, 255, for all 16 pixels.
        std::vector<std::uint8_t> out{0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
        out.insert(out.end(), color.begin(), color.end());
        return out;
    }
    default:
        return {0xFF, 0xFF, 0xFF, 0xFF};
    }
}

ImageLevel white_level(ImageFormat format, std::uint32_t w, std::uint32_t h) {
    const std::vector<std::uint8_t> unit = white_unit(format);
    // Divides without remainder, as each format's size is a multiple of its unit: an 8x8 BC3 level
    // is 64 bytes, four units of 16.
    const std::size_t units = image_level_size(format, w, h) / unit.size();
    ImageLevel out;
    out.reserve(units * unit.size());
    for (std::size_t i = 0; i < units; ++i) {
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

// An image that already has several layers does not match even itself, because stack appends a
// source's whole level as one layer. Such an image takes the decoding path, where only its first
// layer is kept.
bool same_shape(const Image& a, const Image& b) {
    return a.format == b.format && a.width == b.width && a.height == b.height && a.mips.size() == b.mips.size() &&
           a.layers == 1 && b.layers == 1;
}

// Every layer's levels side by side; absent layers white.
Image stack(std::span<const Image* const> layers, const Image& shape) {
    Image out;
    out.width = shape.width;
    out.height = shape.height;
    out.format = shape.format;
    out.layers = static_cast<std::uint32_t>(layers.size());
    out.is_array = true;
    out.mips.resize(shape.mips.size());
    std::uint32_t w = shape.width;
    std::uint32_t h = shape.height;
    // Levels are the outer loop because one entry of `mips` holds a level of all layers. Two 4x4
    // BC1 images with three levels give three entries of 16 bytes, 8 from each. Indexing a layer's
    // mips by `level` relies on same_shape having compared the counts.
    for (std::size_t level = 0; level < shape.mips.size(); ++level) {
        const ImageLevel white = white_level(shape.format, w, h);
        for (const Image* layer : layers) {
            const ImageLevel& src = layer != nullptr ? layer->mips[level] : white;
            out.mips[level].insert(out.mips[level].end(), src.begin(), src.end());
        }
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return out;
}

// Level 0 of every layer as RGBA8 at the given size.
Result<std::vector<ImageLevel>> rgba_layers(std::span<const Image* const> layers, std::uint32_t w, std::uint32_t h) {
    std::vector<ImageLevel> out;
    for (const Image* layer : layers) {
        if (layer == nullptr) {
            out.emplace_back(std::size_t{w} * h * 4, 0xFF);
            continue;
        }
        // Works on a copy cut down to one level and one layer, so the caller's image stays as it
        // is and nothing is decoded that would be thrown away.
        Image first = *layer;
        first.mips.resize(1);
        first.layers = 1;
        // Layers lie one after another, so cutting to one layer's size keeps the first. The min
        // prevents growth, which would add unset bytes.
        first.mips[0].resize(
            std::min<std::size_t>(first.mips[0].size(), image_level_size(first.format, first.width, first.height)));
        VOSK_TRY(Image decoded, decompress_image(first));
        out.push_back(resize_rgba8(decoded.mips[0], decoded.width, decoded.height, w, h));
    }
    return out;
}

// The full mip chain of every layer from its level 0, box-filtered through the resizer.
Image mip_chain(std::vector<ImageLevel> pixels, std::uint32_t w, std::uint32_t h) {
    Image out;
    out.width = w;
    out.height = h;
    out.layers = static_cast<std::uint32_t>(pixels.size());
    out.is_array = true;
    out.format = ImageFormat::Rgba8;
    // Enough levels for the longer side to reach 1: 6x3 gives three, 6x3, 3x1 and 1x1.
    const auto levels = static_cast<std::uint32_t>(std::bit_width(std::max(w, h)));
    std::uint32_t lw = w;
    std::uint32_t lh = h;
    for (std::uint32_t level = 0; level < levels; ++level) {
        const std::uint32_t nw = std::max(1u, lw / 2);
        const std::uint32_t nh = std::max(1u, lh / 2);
        ImageLevel& all = out.mips.emplace_back();
        for (ImageLevel& layer : pixels) {
            // Append before resizing: the next statement replaces these pixels with the next
            // level's. Each level is thus made from the one before it, and `pixels` is taken by
            // value to be overwritten.
            all.insert(all.end(), layer.begin(), layer.end());
            if (level + 1 < levels) {
                layer = resize_rgba8(layer, lw, lh, nw, nh);
            }
        }
        lw = nw;
        lh = nh;
    }
    return out;
}

} // namespace

ImageLevel resize_rgba8(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                        std::uint32_t new_width, std::uint32_t new_height) {
    // An unchanged size skips the resizer, so the bytes stay exact.
    if (width == new_width && height == new_height) {
        return {pixels.begin(), pixels.end()};
    }
    ImageLevel out(std::size_t{new_width} * new_height * 4);
    // Strides of 0 mean tightly packed rows. The four channels are filtered as plain numbers,
    // without sRGB decoding or alpha weighting.
    stbir_resize_uint8(pixels.data(), static_cast<int>(width), static_cast<int>(height), 0, out.data(),
                       static_cast<int>(new_width), static_cast<int>(new_height), 0, 4);
    return out;
}

Result<Image> build_image_array(std::span<const Image* const> layers) {
    if (layers.empty()) {
        return std::unexpected(Error("an array image needs at least one layer"));
    }
    for (const Image* layer : layers) {
        // The separate test for empty mips is needed because has_consistent_mips accepts an image
        // without levels.
        if (layer != nullptr && (layer->mips.empty() || !has_consistent_mips(*layer))) {
            return std::unexpected(Error("an array layer's levels do not match its size and format"));
        }
    }
    const auto first = std::find_if(layers.begin(), layers.end(), [](const Image* i) { return i != nullptr; });
    if (first == layers.end()) {
        Image white;
        white.width = 1;
        white.height = 1;
        // Four bytes fill the level because the format is left at its default, RGBA8.
        white.mips.push_back({0xFF, 0xFF, 0xFF, 0xFF});
        return stack(layers, white);
    }
    const Image& shape = **first;
    // The first image is compared with itself too, which is how a lone image with several layers
    // is sent to the decoding path.
    if (std::all_of(layers.begin(), layers.end(),
                    [&](const Image* i) { return i == nullptr || same_shape(*i, shape); })) {
        return stack(layers, shape);
    }
    VOSK_TRY(auto level0, rgba_layers(layers, shape.width, shape.height));
    return mip_chain(std::move(level0), shape.width, shape.height);
}

} // namespace engine
