/*
 * Reads a list of particle sequences front to back in one pass, each a header in fixed field order
 * followed by keyframes of varying kind. `PtlFile::read` calls `read_sequence`, which runs
 * `read_header` and then `read_keyframe` for each keyframe. They share only the reader's position,
 * so each step must consume exactly its own bytes or all later fields shift. Header ranges and
 * keyframe start times are put in order, while keyframe values stay as stored. The first failure
 * ends the whole load.
 */
#include "vosk-file-readers/src/ptl.hpp"
#include "vosk-file-readers/src/count_check.hpp"

#include <array>
#include <cmath>

namespace vosk_file_readers {

namespace {

using Data = PtlKeyframeData;

// The fewest bytes a sequence or a keyframe can take (empty texts, one-range kinds).
constexpr std::size_t min_sequence_bytes = 140;
// A 4-byte kind, 8 bytes of start time, 1 of fade and one 8-byte range make 21.
constexpr std::size_t min_keyframe_bytes = 21;
constexpr std::uint32_t first_kind = 1;
constexpr std::uint32_t last_kind = 13;

// Never empty: end is the larger bound, the maximum when the minimum is NaN.
PtlRange ordered(float minimum, float maximum) {
    // Bounds are not swapped: 5 and 2 give 5 to 5, not 2 to 5. A NaN maximum also yields the
    // minimum, since the comparison is then false.
    return PtlRange{minimum, std::isnan(minimum) || minimum < maximum ? maximum : minimum};
}

ReadResult<PtlRange> read_ordered_range(VoskFileReader& reader) {
    VOSK_TRY(const float minimum, reader.read_f32());
    VOSK_TRY(const float maximum, reader.read_f32());
    return ordered(minimum, maximum);
}

// Every minimum component, then every maximum component; paired per component.
ReadResult<Vec3<PtlRange>> read_ordered_vector_range(VoskFileReader& reader) {
    VOSK_TRY(const auto minimum, reader.read_vector3_f32());
    VOSK_TRY(const auto maximum, reader.read_vector3_f32());
    return Vec3<PtlRange>{ordered(minimum.x, maximum.x), ordered(minimum.y, maximum.y), ordered(minimum.z, maximum.z)};
}

// n components as stored (all minimums, then all maximums), paired without reordering.
ReadResult<std::array<PtlRange, 4>> read_raw_ranges(VoskFileReader& reader, std::size_t n) {
    // With n = 2, the stored values 1, 2, 3, 4 become the ranges 1 to 3 and 2 to 4. Ranges from n
    // on keep their defaults, and n must not exceed 4.
    std::array<PtlRange, 4> ranges{};
    for (std::size_t i = 0; i < n; ++i) {
        VOSK_TRY(ranges[i].start, reader.read_f32());
    }
    for (std::size_t i = 0; i < n; ++i) {
        VOSK_TRY(ranges[i].end, reader.read_f32());
    }
    return ranges;
}

// Must agree with the ranges `keyframe_data` uses for the same kind: too few would leave defaults
// in the keyframe, too many would eat into the next one.
std::size_t components_of(std::uint32_t kind) {
    switch (kind) {
    case 1:
        return 2;
    case 7:
        return 4;
    case 11:
        return 3;
    default:
        return 1;
    }
}

// Expects a kind already checked by `read_keyframe`, so the default case stands for 13 alone.
Data keyframe_data(std::uint32_t kind, const std::array<PtlRange, 4>& r) {
    switch (kind) {
    case 1:
        return {Data::Size{r[0], r[1]}};
    case 2:
        return {Data::Timer{r[0]}};
    case 3:
        return {Data::Red{r[0]}};
    case 4:
        return {Data::Green{r[0]}};
    case 5:
        return {Data::Blue{r[0]}};
    case 6:
        return {Data::Alpha{r[0]}};
    case 7:
        return {Data::Color{r[0], r[1], r[2], r[3]}};
    case 8:
        return {Data::VelocityX{r[0]}};
    case 9:
        return {Data::VelocityY{r[0]}};
    case 10:
        return {Data::VelocityZ{r[0]}};
    case 11:
        return {Data::Velocity{r[0], r[1], r[2]}};
    case 12:
        return {Data::Texture{r[0]}};
    default:
        return {Data::Rotation{r[0]}};
    }
}

vosk_core::Result<PtlKeyframe> read_keyframe(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t kind, reader.read_u32());
    // Refused before anything else is read: the length of an unknown kind is not known, and the
    // switches above would take it for a one-range rotation.
    if (kind < first_kind || kind > last_kind) {
        return std::unexpected(vosk_core::Error(fmt::format("Invalid keyframe type {}", kind)));
    }
    PtlKeyframe keyframe;
    VOSK_TRY(keyframe.start_time, read_ordered_range(reader));
    VOSK_TRY(const std::uint8_t fade, reader.read_u8());
    keyframe.fade = fade != 0;
    VOSK_TRY(const auto ranges, read_raw_ranges(reader, components_of(kind)));
    keyframe.data = keyframe_data(kind, ranges);
    return keyframe;
}

// Any value other than 0 and 1 is accepted as `Local`, not reported as an error.
PtlUpdateCoords update_coords_of(std::int32_t value) {
    switch (value) {
    case 0:
        return PtlUpdateCoords::World;
    case 1:
        return PtlUpdateCoords::LocalPosition;
    default:
        return PtlUpdateCoords::Local;
    }
}

// Tests the bytes left before moving, so a failed skip leaves the position where it was.
ReadResult<void> skip(VoskFileReader& reader, std::size_t n) {
    if (n > reader.remaining()) {
        return std::unexpected(ReadError{});
    }
    reader.position += n;
    return {};
}

// With empty texts these fields take 136 bytes; the keyframe count after them completes the 140 of
// `min_sequence_bytes`. A change to the fields read here must be carried into that constant.
ReadResult<void> read_header(VoskFileReader& reader, PtlSequence& s) {
    VOSK_TRY(s.name, reader.read_u32_length_string());
    VOSK_TRY(s.life, read_ordered_range(reader));
    VOSK_TRY(s.emit_rate, read_ordered_range(reader));
    VOSK_TRY(s.loop_count, reader.read_i32());
    VOSK_CHECK(skip(reader, 24));
    VOSK_TRY(s.spawn_offset, read_ordered_vector_range(reader));
    VOSK_TRY(s.gravity, read_ordered_vector_range(reader));
    VOSK_TRY(const auto texture, reader.read_u32_length_string());
    s.texture_path = VfsPathBuf(texture);
    VOSK_TRY(s.num_particles, reader.read_i32());
    VOSK_TRY(s.billboard_type, reader.read_i32());
    VOSK_TRY(const std::int32_t update_coords, reader.read_i32());
    s.update_coords = update_coords_of(update_coords);
    VOSK_TRY(s.texture_atlas_columns, reader.read_u32());
    VOSK_TRY(s.texture_atlas_rows, reader.read_u32());
    VOSK_CHECK(skip(reader, 4));
    // The destination factor is stored before the source factor.
    VOSK_TRY(s.dst_blend_factor, reader.read_i32());
    VOSK_TRY(s.src_blend_factor, reader.read_i32());
    VOSK_TRY(s.blend_op, reader.read_i32());
    return {};
}

vosk_core::Result<PtlSequence> read_sequence(VoskFileReader& reader) {
    PtlSequence sequence;
    VOSK_CHECK(read_header(reader, sequence));
    VOSK_TRY(const std::uint32_t count, read_u32_count(reader, min_keyframe_bytes));
    sequence.keyframes.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        VOSK_TRY(auto keyframe, read_keyframe(reader));
        sequence.keyframes.push_back(std::move(keyframe));
    }
    return sequence;
}

} // namespace

vosk_core::Result<PtlFile> PtlFile::read(VoskFileReader& reader, const ReadOptions& /*options*/) {
    PtlFile file;
    VOSK_TRY(const std::uint32_t count, read_u32_count(reader, min_sequence_bytes));
    file.sequences.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        VOSK_TRY(auto sequence, read_sequence(reader));
        file.sequences.push_back(std::move(sequence));
    }
    // Bytes after the last sequence are no error; the reader is left standing at them.
    return file;
}

} // namespace vosk_file_readers
