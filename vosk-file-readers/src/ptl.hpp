#pragma once

// PTL files: the emitter sequences of one particle effect part, each with its emission ranges,
// texture, blending, billboarding and the keyframes that change particles over their life.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/vfs_path.hpp"

namespace vosk_file_readers {

// An inclusive range of f32; a value is drawn from [start, end].
struct PtlRange {
    float start = 0;
    float end = 0;
    friend bool operator==(const PtlRange&, const PtlRange&) = default;
};

// How emitted particles follow their emitter.
enum class PtlUpdateCoords : std::uint8_t {
    // Emitted into world space; they stay where they were emitted.
    World,
    // They follow the emitter's position only.
    LocalPosition,
    // They follow the emitter's whole transform.
    Local,
};

// Value ranges exactly as stored: a keyframe range may be empty (start > end).
struct PtlKeyframeData {
    struct Size {
        PtlRange x, y;
        friend bool operator==(const Size&, const Size&) = default;
    };
    struct Timer {
        PtlRange range;
        friend bool operator==(const Timer&, const Timer&) = default;
    };
    struct Red {
        PtlRange range;
        friend bool operator==(const Red&, const Red&) = default;
    };
    struct Green {
        PtlRange range;
        friend bool operator==(const Green&, const Green&) = default;
    };
    struct Blue {
        PtlRange range;
        friend bool operator==(const Blue&, const Blue&) = default;
    };
    struct Alpha {
        PtlRange range;
        friend bool operator==(const Alpha&, const Alpha&) = default;
    };
    struct Color {
        PtlRange red, green, blue, alpha;
        friend bool operator==(const Color&, const Color&) = default;
    };
    struct VelocityX {
        PtlRange range;
        friend bool operator==(const VelocityX&, const VelocityX&) = default;
    };
    struct VelocityY {
        PtlRange range;
        friend bool operator==(const VelocityY&, const VelocityY&) = default;
    };
    struct VelocityZ {
        PtlRange range;
        friend bool operator==(const VelocityZ&, const VelocityZ&) = default;
    };
    struct Velocity {
        PtlRange x, y, z;
        friend bool operator==(const Velocity&, const Velocity&) = default;
    };
    struct Texture {
        PtlRange range;
        friend bool operator==(const Texture&, const Texture&) = default;
    };
    struct Rotation {
        PtlRange range;
        friend bool operator==(const Rotation&, const Rotation&) = default;
    };

    // The file's kind code is the alternative's index + 1.
    std::variant<Size, Timer, Red, Green, Blue, Alpha, Color, VelocityX, VelocityY, VelocityZ, Velocity, Texture,
                 Rotation>
        value;

    friend bool operator==(const PtlKeyframeData&, const PtlKeyframeData&) = default;
};

struct PtlKeyframe {
    PtlKeyframeData data;
    // Never empty: end is at least start.
    PtlRange start_time;
    bool fade = false;
    friend bool operator==(const PtlKeyframe&, const PtlKeyframe&) = default;
};

// Header ranges are never empty: end is at least start (see `read`). Positions in centimetres.
struct PtlSequence {
    std::string name;
    VfsPathBuf texture_path;
    std::vector<PtlKeyframe> keyframes;
    PtlRange life;
    PtlRange emit_rate;
    Vec3<PtlRange> spawn_offset;
    Vec3<PtlRange> gravity;
    std::int32_t loop_count = 0;
    // Signed as stored; users treat a negative value as 0.
    std::int32_t num_particles = 0;
    std::int32_t billboard_type = 0;
    std::uint32_t texture_atlas_columns = 0;
    std::uint32_t texture_atlas_rows = 0;
    std::int32_t dst_blend_factor = 0;
    std::int32_t src_blend_factor = 0;
    std::int32_t blend_op = 0;
    PtlUpdateCoords update_coords = PtlUpdateCoords::World;

    friend bool operator==(const PtlSequence&, const PtlSequence&) = default;
};

// Built once by `read`; safe to share read-only.
struct PtlFile {
    using ReadOptions = NoReadOptions;

    std::vector<PtlSequence> sequences;

    // A header or start-time range is stored as start = minimum, end = the larger of the two (the
    // maximum when the minimum is NaN). A keyframe kind outside 1..13 fails with
    // "Invalid keyframe type {}".
    static vosk_core::Result<PtlFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const PtlFile&, const PtlFile&) = default;
};

} // namespace vosk_file_readers
