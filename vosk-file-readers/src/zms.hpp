#pragma once

// Meshes: per-vertex attribute arrays chosen by a bit set, the triangle index list, the faces drawn
// with each material, and for skinned meshes the skeleton bone of every weight.

#include <array>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// Which vertex attributes a mesh file carries. Only bits 1 to 10 are defined.
struct ZmsFormatFlags {
    static constexpr std::uint32_t POSITION = 0x0002;
    static constexpr std::uint32_t NORMAL = 0x0004;
    static constexpr std::uint32_t COLOR = 0x0008;
    static constexpr std::uint32_t BONE_WEIGHT = 0x0010;
    static constexpr std::uint32_t BONE_INDEX = 0x0020;
    static constexpr std::uint32_t TANGENT = 0x0040;
    static constexpr std::uint32_t UV1 = 0x0080;
    static constexpr std::uint32_t UV2 = 0x0100;
    static constexpr std::uint32_t UV3 = 0x0200;
    static constexpr std::uint32_t UV4 = 0x0400;
    static constexpr std::uint32_t ALL = 0x07FE;

    std::uint32_t bits = 0;

    [[nodiscard]] constexpr bool contains(std::uint32_t flags) const noexcept { return (bits & flags) == flags; }
    friend bool operator==(const ZmsFormatFlags&, const ZmsFormatFlags&) = default;
};

// The mesh reader's own error kind; its other failures are `ReadError` and message errors.
enum class ZmsReadError { InvalidBoneIndex };

// Built once by `read` and not changed afterwards; safe to share read-only between threads.
// Values are as stored, except that the older layout's positions are divided by 100.
struct ZmsFile {
    using ReadOptions = NoReadOptions;

    ZmsFormatFlags format;
    // Each holds one element per vertex when its flag is set, else nothing.
    std::vector<std::array<float, 3>> position;
    std::vector<std::array<float, 3>> normal;
    std::vector<std::array<float, 4>> color;
    // Both hold one element per vertex when both bone flags are set, else both are empty. The
    // indices are skeleton bone numbers (already translated through the file's bone list).
    std::vector<std::array<float, 4>> bone_weights;
    std::vector<std::array<std::uint16_t, 4>> bone_indices;
    std::vector<std::array<float, 3>> tangent;
    std::vector<std::array<float, 2>> uv1;
    std::vector<std::array<float, 2>> uv2;
    std::vector<std::array<float, 2>> uv3;
    std::vector<std::array<float, 2>> uv4;
    // Three per triangle, in file order; not checked against the vertex count.
    std::vector<std::uint16_t> indices;
    // Faces drawn with each material, in material order; not checked against the triangle count.
    std::vector<std::uint16_t> material_num_faces;
    // Stored as read; the packed layout only.
    std::vector<std::uint16_t> extra_indices;

    [[nodiscard]] static vosk_core::Result<ZmsFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const ZmsFile&, const ZmsFile&) = default;
};

static_assert(VoskFile<ZmsFile>);

} // namespace vosk_file_readers

template <>
struct fmt::formatter<vosk_file_readers::ZmsReadError> : fmt::formatter<std::string_view> {
    auto format(vosk_file_readers::ZmsReadError, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format("Invalid bone index", ctx);
    }
};
