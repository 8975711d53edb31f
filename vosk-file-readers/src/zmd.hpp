#pragma once

// Skeletons: bones with their parent and rest transform, then the dummy bones (attachment points
// for weapons and effects) hung on them.

#include <cstdint>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

struct ZmdBone {
    // The parent's number (its index in the bone list); not checked against the bone count.
    std::uint16_t parent = 0;
    // Relative to the parent, as stored (no unit or axis conversion).
    Vec3<float> position;
    Quat4<float> rotation{0.0f, 0.0f, 0.0f, 1.0f};

    friend bool operator==(const ZmdBone&, const ZmdBone&) = default;
};

// Built once by `read` and not changed afterwards; safe to share read-only between threads.
// Bone and dummy names are not kept.
struct ZmdFile {
    using ReadOptions = NoReadOptions;

    // A bone's number is its index here.
    std::vector<ZmdBone> bones;
    std::vector<ZmdBone> dummy_bones;

    [[nodiscard]] static vosk_core::Result<ZmdFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const ZmdFile&, const ZmdFile&) = default;
};

static_assert(VoskFile<ZmdFile>);

} // namespace vosk_file_readers
