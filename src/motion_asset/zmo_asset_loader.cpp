/*
 * Turns a parsed ZMO motion into one of two engine assets: tracks per bone, or a float image with
 * tracks per vertex. Each loader parses the bytes and calls its conversion function, which bounds
 * the channel indices before anything is sized by them, then visits the channels and skips the
 * kinds that belong to the other form. Spatial values change axes on the way: file z becomes y,
 * and file y becomes negative z. The texture conversion returns image and asset apart, because the
 * image handle exists only once the loader has registered the image.
 */
#include "src/motion_asset/zmo_asset_loader.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "engine/asset/load_context.hpp"
#include "vosk-core/src/limits.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

namespace {

namespace vfr = vosk_file_readers;
using Channel = vfr::ZmoChannel;

// Changes axes and divides by 100: file (100, 200, 300) becomes (1, 3, -2). The axis change is a
// pure rotation about x, so handedness is kept.
engine::Vec3 to_world_position(const vfr::Vec3<float>& v) {
    return engine::Vec3(v.x / 100.0f, v.z / 100.0f, -v.y / 100.0f);
}

// The axis change of positions without the scale, so that a normal keeps its length.
engine::Vec3 to_world_axes(const vfr::Vec3<float>& v) {
    return engine::Vec3(v.x, v.z, -v.y);
}

// The file stores (w, x, y, z); the reader keeps the four values as read.
engine::Quat to_world_rotation(const vfr::Quat4<float>& q) {
    // The vector part takes the same axis change as a position and w stays as it is. That is
    // enough only because the change is a rotation; a mirroring would need other signs.
    return engine::quat_from_xyzw(q.x, q.z, -q.y, q.w);
}

// Header values shared by both forms; the interval is max(ms / 1000, 0.0001), 0.5 s when absent.
ZmoAsset asset_header(const vfr::ZmoFile& zmo) {
    ZmoAsset asset;
    asset.num_frames = zmo.num_frames;
    asset.fps = zmo.fps;
    asset.frame_events = zmo.frame_events;
    if (zmo.interpolation_interval) {
        asset.interpolation_interval = std::max(static_cast<float>(*zmo.interpolation_interval) / 1000.0f, 0.0001f);
    }
    return asset;
}

// 1 + the largest channel index (0 without channels), computed in 64 bits and bounded.
vosk_core::Result<std::uint64_t> index_count(const vfr::ZmoFile& zmo) {
    std::uint64_t count = 0;
    for (const auto& [index, channel] : zmo.channels) {
        // The index later sizes the bone list or the image height, so one large value in a small
        // file could otherwise demand a huge allocation.
        if (index > vosk_core::limits::motion_channel_index) {
            return std::unexpected(vosk_core::Error(fmt::format("Motion channel index {} is beyond the limit of {}",
                                                                index, vosk_core::limits::motion_channel_index)));
        }
        // Channels may come in any order and leave gaps: indices 0, 4 and 2 give 5.
        count = std::max<std::uint64_t>(count, std::uint64_t{index} + 1);
    }
    return count;
}

template <class Out, class In, class F>
std::vector<Out> convert(const std::vector<In>& values, F f) {
    std::vector<Out> out;
    out.reserve(values.size());
    for (const In& v : values) {
        out.push_back(f(v));
    }
    return out;
}

// Replaces the bone's whole track of that kind, so of two channels of one kind for the same bone
// the later in the file wins. Scale values are copied as read, without an axis change.
void apply_bone_channel(ZmoAssetBone& bone, const Channel& channel) {
    std::visit(vosk_core::Overloaded{[&](const Channel::Position& position) {
                                         bone.translation = convert<engine::Vec3>(position.values, to_world_position);
                                     },
                                     [&](const Channel::Rotation& rotation) {
                                         bone.rotation = convert<engine::Quat>(rotation.values, to_world_rotation);
                                     },
                                     [&](const Channel::Scale& scale) { bone.scale = scale.values; },
                                     [](const auto&) {}}, // the vertex channels of a morph motion
               channel.value);
}

} // namespace

vosk_core::Result<ZmoAsset> zmo_to_bone_asset(const vfr::ZmoFile& zmo) {
    VOSK_TRY(const std::uint64_t highest, index_count(zmo));
    ZmoAsset asset = asset_header(zmo);
    // Files that leave every index at 0 give their channels in bone order.
    const bool unindexed =
        zmo.channels.size() >= 3 && std::ranges::all_of(zmo.channels, [](const auto& c) { return c.first == 0; });
    // Three channels at index 0 become three bones, while two at index 0 are both tracks of bone
    // 0. With indices 0 and 4 there are five bones, and 1 to 3 stay without tracks. A motion
    // without channels still gets one bone.
    asset.bones.resize(unindexed ? zmo.channels.size() : std::max<std::uint64_t>(highest, 1));
    for (std::size_t i = 0; i < zmo.channels.size(); ++i) {
        const auto& [index, channel] = zmo.channels[i];
        apply_bone_channel(asset.bones[unindexed ? i : index], channel);
    }
    return asset;
}

namespace {

// Columns are frames. The left half holds positions in RGB; the right half, present only when
// needed, holds normals. The fourth component carries the UV, x on the left and y on the right.
// With 10 frames and both halves the width is 20, and the normal of vertex 3 at frame 2 sits in
// row 3, column 12, which is float (3 * 20 + 12) * 4 = 288.
struct TexturePacker {
    std::size_t num_frames = 0;
    std::size_t width = 0;
    std::vector<float> texels; // RGBA per texel, row = vertex

    float* texel(std::size_t column, std::size_t row) { return &texels[(row * width + column) * 4]; }

    void put_rgb(std::size_t offset, std::size_t vertex, const std::vector<vfr::Vec3<float>>& values,
                 engine::Vec3 (*f)(const vfr::Vec3<float>&)) {
        // Values past the frame count are dropped, as they would run into the other half or the
        // next row. A track that is too short leaves its remaining texels at zero.
        for (std::size_t frame = 0; frame < std::min(values.size(), num_frames); ++frame) {
            const engine::Vec3 v = f(values[frame]);
            float* t = texel(offset + frame, vertex);
            t[0] = v.x;
            t[1] = v.y;
            t[2] = v.z;
        }
    }
    // Writes only the fourth component, so it does not matter whether the RGB of the same texel is
    // written before or after. The image must have its right half.
    void put_uv(std::size_t vertex, const std::vector<vfr::Vec2<float>>& values) {
        for (std::size_t frame = 0; frame < std::min(values.size(), num_frames); ++frame) {
            texel(frame, vertex)[3] = values[frame].x;
            texel(num_frames + frame, vertex)[3] = values[frame].y;
        }
    }
};

engine::Image packed_image(TexturePacker packer, std::size_t vertices) {
    engine::Image image;
    image.width = static_cast<std::uint32_t>(packer.width);
    image.height = static_cast<std::uint32_t>(vertices);
    image.format = engine::ImageFormat::Rgba32F;
    // Neighbouring texels belong to other frames or other vertices, so filtering between them
    // would blend unrelated values.
    image.sampler.mag_filter = engine::FilterMode::Nearest;
    image.sampler.min_filter = engine::FilterMode::Nearest;
    image.sampler.mipmap_filter = engine::FilterMode::Nearest;
    engine::ImageLevel bytes(packer.texels.size() * sizeof(float));
    // Without frames or channels the vector may give a null pointer, which memcpy does not accept
    // even for zero bytes.
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), packer.texels.data(), bytes.size());
    }
    image.mips.push_back(std::move(bytes));
    return image;
}

} // namespace

vosk_core::Result<ZmoTexturePacking> zmo_to_texture_asset(const vfr::ZmoFile& zmo) {
    VOSK_TRY(const std::uint64_t vertices, index_count(zmo));
    ZmoAssetAnimationTexture texture;
    // The kinds are collected in a pass of their own because the image width, and with it every
    // texel offset, depends on them.
    for (const auto& entry : zmo.channels) {
        const auto& value = entry.second.value;
        texture.has_position_channel |= std::holds_alternative<Channel::Position>(value);
        texture.has_normal_channel |= std::holds_alternative<Channel::Normal>(value);
        texture.has_alpha_channel |= std::holds_alternative<Channel::Alpha>(value);
        texture.has_uv1_channel |= std::holds_alternative<Channel::UV1>(value);
    }
    TexturePacker packer;
    packer.num_frames = zmo.num_frames;
    // 30 frames of positions alone are 30 texels wide; normals or UVs make it 60.
    packer.width = zmo.num_frames * (texture.has_normal_channel || texture.has_uv1_channel ? 2 : 1);
    // One row per vertex: a texture taller than an image may be cannot be made on the GPU.
    if (packer.width > vosk_core::limits::image_side || vertices > vosk_core::limits::image_side ||
        packer.width * vertices * 16 > vosk_core::limits::decoded_image_bytes) {
        // The 16 in the size test is four floats of four bytes per texel. The sides are tested
        // first, so the product is formed only from bounded factors.
        return std::unexpected(vosk_core::Error(
            fmt::format("Motion texture of {} x {} texels is beyond the image limits", packer.width, vertices)));
    }
    // The zero fill gives a defined value to vertices that have no channel and to components that
    // no channel writes.
    packer.texels.assign(packer.width * vertices * 4, 0.0f);
    for (const auto& [index, channel] : zmo.channels) {
        // The row is the channel index, which is below the vertex count by the way that count was
        // made. Alpha values are not packed: they go into the asset as a list, and a later alpha
        // channel replaces an earlier one.
        std::visit(vosk_core::Overloaded{[&](const Channel::Position& position) {
                                             packer.put_rgb(0, index, position.values, to_world_position);
                                         },
                                         [&](const Channel::Normal& normal) {
                                             packer.put_rgb(zmo.num_frames, index, normal.values, to_world_axes);
                                         },
                                         [&](const Channel::UV1& uv) { packer.put_uv(index, uv.values); },
                                         [&](const Channel::Alpha& alpha) { texture.alphas = alpha.values; },
                                         [](const auto&) {}}, // the bone channels of a skeletal motion
                   channel.value);
    }
    ZmoTexturePacking out{asset_header(zmo), packed_image(std::move(packer), vertices)};
    out.asset.animation_texture = std::move(texture);
    return out;
}

namespace {

vosk_core::Result<vfr::ZmoFile> parse(std::span<const std::uint8_t> bytes) {
    vfr::VoskFileReader reader(bytes);
    return vfr::ZmoFile::read(reader, {});
}

} // namespace

vosk_core::Result<void> ZmoAssetLoader::load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const {
    VOSK_TRY(const vfr::ZmoFile zmo, parse(bytes));
    VOSK_TRY(ZmoAsset asset, zmo_to_bone_asset(zmo));
    // Reached only when parsing and conversion both succeeded, so a failed load registers nothing.
    context.set_default(std::move(asset));
    return {};
}

vosk_core::Result<void> ZmoTextureAssetLoader::load(std::span<const std::uint8_t> bytes,
                                                    engine::LoadContext& context) const {
    VOSK_TRY(const vfr::ZmoFile zmo, parse(bytes));
    VOSK_TRY(ZmoTexturePacking packed, zmo_to_texture_asset(zmo));
    // The image has to be added before the asset is moved into the context, since the asset must
    // carry the handle. The optional is always filled after a successful conversion, and the label
    // must match the suffix in `convert_path_texture`.
    packed.asset.animation_texture->texture = context.add_labeled("image", std::move(packed.image));
    context.set_default(std::move(packed.asset));
    return {};
}

} // namespace vosk_client
