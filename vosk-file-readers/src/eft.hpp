#pragma once

// EFT files: one visual effect made of particle emitters and effect meshes, each placed by a
// position and three rotation angles, plus an optional sound. Values are kept as stored:
// centimetres on the game's axes, angles and blend codes untouched, times in milliseconds.

#include <cstdint>
#include <optional>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/vfs_path.hpp"

namespace vosk_file_readers {

struct EftParticle {
    VfsPathBuf particle_file;
    std::optional<VfsPathBuf> animation_file;
    std::uint32_t animation_repeat_count = 0;
    Vec3<float> position;
    Vec3<float> rotation_angles;
    std::uint32_t start_delay = 0;
    bool trailing_flag = false;

    friend bool operator==(const EftParticle&, const EftParticle&) = default;
};

struct EftMesh {
    VfsPathBuf mesh_file;
    std::optional<VfsPathBuf> mesh_animation_file;
    VfsPathBuf mesh_texture_file;
    bool alpha_enabled = false;
    bool two_sided = false;
    bool alpha_test = false;
    bool z_test_enabled = false;
    bool z_write_enabled = false;
    std::uint32_t src_blend_factor = 0;
    std::uint32_t dst_blend_factor = 0;
    std::uint32_t blend_op = 0;
    std::optional<VfsPathBuf> animation_file;
    std::uint32_t animation_repeat_count = 0;
    Vec3<float> position;
    Vec3<float> rotation_angles;
    std::uint32_t start_delay = 0;
    std::uint32_t mesh_animation_repeat_count = 0;
    bool trailing_flag = false;

    friend bool operator==(const EftMesh&, const EftMesh&) = default;
};

// Built once by `read`; safe to share read-only.
struct EftFile {
    using ReadOptions = NoReadOptions;

    std::vector<EftParticle> particles;
    std::vector<EftMesh> meshes;
    std::optional<VfsPathBuf> sound_file;
    // Kept as read; nothing interprets it.
    std::uint32_t sound_parameter = 0;

    static vosk_core::Result<EftFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const EftFile&, const EftFile&) = default;
};

} // namespace vosk_file_readers
