/*
 * Creates immutable 2D, array and multisampled textures with direct state access and fills them
 * one level of one layer at a time. A texture's description is normalised once in create, and
 * upload takes its bounds, sizes and pixel formats from that stored copy. from_image checks a CPU
 * image, maps its format, calls create and then uploads each layer of each level. A refused
 * storage surfaces as an empty Texture from create and as an Error from from_image, while upload
 * drops a bad call silently.
 */
#include <epoxy/gl.h>

#include "engine/gpu/texture.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace engine::gpu {

using vosk_core::Error;
using vosk_core::Result;

namespace {

// Has the shape GlObject takes as a deleter: one id by value, whereas GL wants a count and a
// pointer.
void delete_texture(std::uint32_t id) {
    glDeleteTextures(1, &id);
}

// The client-side layout of the pixels handed to GL, as opposed to the internal format the texture
// stores.
struct PixelTransfer {
    GLenum format;
    GLenum type;
};

// The default serves both RGBA8 variants: sRGB bytes are sent like linear ones, since the internal
// format alone tells GL how to decode them. Block-compressed formats don't get here, because
// upload returns before asking.
PixelTransfer transfer_of(TextureFormat f) noexcept {
    switch (f) {
    case TextureFormat::Rgba16F:
        return {GL_RGBA, GL_HALF_FLOAT};
    case TextureFormat::Rgba32F:
        return {GL_RGBA, GL_FLOAT};
    case TextureFormat::Depth32F:
        return {GL_DEPTH_COMPONENT, GL_FLOAT};
    default:
        return {GL_RGBA, GL_UNSIGNED_BYTE};
    }
}

// Bytes of one layer of one level, tightly packed. The sum is done in 64 bits because a large
// RGBA32F level passes 32 bits: 16384 x 16384 x 16 is 4 GiB.
std::uint64_t level_bytes(TextureFormat f, std::uint32_t w, std::uint32_t h) noexcept {
    // BC formats store whole 4x4 blocks, so each side is rounded up. A 5x5 level takes 2 x 2 = 4
    // blocks, which is 32 bytes in BC1 and 64 in BC3; a 1x1 level still takes one block.
    const std::uint64_t blocks = ((std::uint64_t{w} + 3) / 4) * ((std::uint64_t{h} + 3) / 4);
    switch (f) {
    case TextureFormat::Bc1:
    case TextureFormat::Bc1Srgb:
        return blocks * 8;
    case TextureFormat::Bc2:
    case TextureFormat::Bc2Srgb:
    case TextureFormat::Bc3:
    case TextureFormat::Bc3Srgb:
        return blocks * 16;
    case TextureFormat::Rgba16F:
        return std::uint64_t{w} * h * 8;
    case TextureFormat::Rgba32F:
        return std::uint64_t{w} * h * 16;
    default:
        // Four bytes per pixel fits both RGBA8 variants and the 32-bit depth format.
        return std::uint64_t{w} * h * 4;
    }
}

// The srgb flag matters for Rgba8 and the BC formats. Float images ignore it, and an Rgba8Srgb
// image stays sRGB even when the flag is false.
TextureFormat format_of(ImageFormat f, bool srgb) noexcept {
    switch (f) {
    case ImageFormat::Rgba8:
        return srgb ? TextureFormat::Rgba8Srgb : TextureFormat::Rgba8;
    case ImageFormat::Rgba8Srgb:
        return TextureFormat::Rgba8Srgb;
    case ImageFormat::Rgba16F:
        return TextureFormat::Rgba16F;
    case ImageFormat::Rgba32F:
        return TextureFormat::Rgba32F;
    case ImageFormat::Bc1:
        return srgb ? TextureFormat::Bc1Srgb : TextureFormat::Bc1;
    case ImageFormat::Bc2:
        return srgb ? TextureFormat::Bc2Srgb : TextureFormat::Bc2;
    case ImageFormat::Bc3:
        return srgb ? TextureFormat::Bc3Srgb : TextureFormat::Bc3;
    }
    // Reached just by a value outside the enum, as the switch has no default and names its cases
    // one by one.
    return TextureFormat::Rgba8;
}

} // namespace

// Relies on the BC formats standing together in the enum, from Bc1 to Bc3Srgb. A new compressed
// format must go between these two, and an uncompressed one must not.
bool is_compressed(TextureFormat f) noexcept {
    return f >= TextureFormat::Bc1 && f <= TextureFormat::Bc3Srgb;
}

// Gives the sized format that glTextureStorage* requires; the compressed uploads pass the same
// value again, and GL rejects them if it differs from the storage.
std::uint32_t gl_internal_format(TextureFormat f) noexcept {
    switch (f) {
    case TextureFormat::Rgba8:
        return GL_RGBA8;
    case TextureFormat::Rgba8Srgb:
        return GL_SRGB8_ALPHA8;
    case TextureFormat::Rgba16F:
        return GL_RGBA16F;
    case TextureFormat::Rgba32F:
        return GL_RGBA32F;
    case TextureFormat::Bc1:
        return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case TextureFormat::Bc1Srgb:
        return GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT;
    case TextureFormat::Bc2:
        return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case TextureFormat::Bc2Srgb:
        return GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT;
    case TextureFormat::Bc3:
        return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    case TextureFormat::Bc3Srgb:
        return GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT;
    case TextureFormat::Depth32F:
        return GL_DEPTH_COMPONENT32F;
    }
    return GL_RGBA8;
}

Texture Texture::create(const TextureDesc& d) {
    Texture t;
    t.desc_ = d;
    // Zero sizes, layers and levels become 1 here, and the clamped values are what desc() reports
    // and upload checks against.
    t.desc_.width = std::max(1u, d.width);
    t.desc_.height = std::max(1u, d.height);
    t.desc_.layers = std::max(1u, d.layers);
    t.desc_.mip_levels = std::max(1u, d.mip_levels);
    // A one-layer texture can still be an array, so that a shader's array sampler can bind it;
    // more than one layer makes it an array without the flag.
    const bool array = d.array || d.layers > 1;
    // Multisampling wins over the array setting. The storage calls below must branch in the same
    // order as this line, or the call would not match the target.
    t.target_ = d.samples > 1 ? GL_TEXTURE_2D_MULTISAMPLE : (array ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D);
    GLuint id = 0;
    glCreateTextures(t.target_, 1, &id);
    const auto w = static_cast<GLsizei>(t.desc_.width);
    const auto h = static_cast<GLsizei>(t.desc_.height);
    const GLenum internal = gl_internal_format(d.format);
    if (d.samples > 1) {
        // A multisampled texture has a single level, so mip_levels isn't passed. GL_TRUE asks for
        // the same sample positions in every texel.
        glTextureStorage2DMultisample(id, static_cast<GLsizei>(d.samples), internal, w, h, GL_TRUE);
    } else if (array) {
        glTextureStorage3D(id, static_cast<GLsizei>(t.desc_.mip_levels), internal, w, h,
                           static_cast<GLsizei>(t.desc_.layers));
    } else {
        glTextureStorage2D(id, static_cast<GLsizei>(t.desc_.mip_levels), internal, w, h);
    }
    // Ownership passes before the storage is checked, so the early return below doesn't leave the
    // id without an owner.
    t.object_ = GlObject(id, &delete_texture);
    // Storage that GL refuses (a side or layer count past the driver's maximum, more levels than the
    // size has, no memory) leaves a texture without storage, which samples as incomplete.
    GLint stored = GL_FALSE;
    // A successful glTextureStorage* call sets this flag, so it answers for this very texture,
    // where glGetError could return an error left by an earlier call.
    glGetTextureParameteriv(id, GL_TEXTURE_IMMUTABLE_FORMAT, &stored);
    if (stored == GL_FALSE) {
        return Texture{};
    }
    if (d.samples <= 1) {
        // The last level's index, so 5 levels give 4. GL's default of 1000 lies far past the
        // chain.
        glTextureParameteri(id, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(t.desc_.mip_levels - 1));
    }
    return t;
}

void Texture::upload(std::uint32_t level, std::uint32_t layer, std::span<const std::uint8_t> bytes) {
    // Out-of-range levels and layers are ignored without a report, and so are multisampled
    // textures, which GL can't fill from client memory. An empty texture has no early exit of its
    // own here.
    if (level >= desc_.mip_levels || layer >= desc_.layers || desc_.samples > 1) {
        return;
    }
    // Each level halves the size, rounding down and stopping at 1: a width of 5 gives 5, 2, 1, 1.
    const std::uint32_t w = std::max(1u, desc_.width >> level);
    const std::uint32_t h = std::max(1u, desc_.height >> level);
    // Too few bytes would make GL read past the end of the span. Surplus bytes are accepted and
    // left unread.
    if (bytes.size() < level_bytes(desc_.format, w, h)) {
        return;
    }
    const auto lw = static_cast<GLsizei>(w);
    const auto lh = static_cast<GLsizei>(h);
    const auto lvl = static_cast<GLint>(level);
    const auto size = static_cast<GLsizei>(level_bytes(desc_.format, w, h));
    // Rows follow each other without padding. This is context state, not texture state, and it
    // stays at 1 after the call.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (is_compressed(desc_.format)) {
        const GLenum internal = gl_internal_format(desc_.format);
        // The target decides, not the layer count: a one-layer array still needs the 3D call, with
        // the layer as z offset and a depth of 1.
        if (target_ == GL_TEXTURE_2D_ARRAY) {
            glCompressedTextureSubImage3D(id(), lvl, 0, 0, static_cast<GLint>(layer), lw, lh, 1, internal, size,
                                          bytes.data());
        } else {
            glCompressedTextureSubImage2D(id(), lvl, 0, 0, lw, lh, internal, size, bytes.data());
        }
        return;
    }
    const PixelTransfer pt = transfer_of(desc_.format);
    if (target_ == GL_TEXTURE_2D_ARRAY) {
        glTextureSubImage3D(id(), lvl, 0, 0, static_cast<GLint>(layer), lw, lh, 1, pt.format, pt.type, bytes.data());
    } else {
        glTextureSubImage2D(id(), lvl, 0, 0, lw, lh, pt.format, pt.type, bytes.data());
    }
}

Result<Texture> Texture::from_image(const Image& image, bool srgb) {
    if (image.width == 0 || image.height == 0 || image.layers == 0 || image.mips.empty()) {
        return std::unexpected(Error(fmt::format("image of {}x{}x{} with {} levels has no pixels", image.width,
                                                 image.height, image.layers, image.mips.size())));
    }
    // The subspans cut below depend on this check, since they take each level to be as long as its
    // size and format demand.
    if (!has_consistent_mips(image)) {
        return std::unexpected(Error("image levels do not match its size and format"));
    }
    TextureDesc d;
    d.width = image.width;
    d.height = image.height;
    d.layers = image.layers;
    d.array = image.is_array;
    d.mip_levels = static_cast<std::uint32_t>(image.mips.size());
    d.format = format_of(image.format, srgb);
    Texture t = create(d);
    // create has no error text of its own, so the requested size is put into the message here.
    if (!t) {
        return std::unexpected(Error(fmt::format("the GPU refused a {}x{}x{} texture with {} levels", d.width, d.height,
                                                 d.layers, d.mip_levels)));
    }
    std::uint32_t w = image.width;
    std::uint32_t h = image.height;
    for (std::uint32_t level = 0; level < image.mips.size(); ++level) {
        // Must come to what level_bytes finds for the mapped format; a smaller value would make
        // upload skip the layer without a word.
        const std::uint64_t layer_size = image_level_size(image.format, w, h);
        const std::span<const std::uint8_t> all(image.mips[level]);
        for (std::uint32_t layer = 0; layer < image.layers; ++layer) {
            // A level holds its layers one after another: with 64 bytes per layer, layer 2 starts
            // at byte 128.
            t.upload(level, layer, all.subspan(layer * layer_size, layer_size));
        }
        // Halving step by step gives the same sizes as upload's shift of the base size, so the two
        // stay in line at every level.
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return t;
}

} // namespace engine::gpu
