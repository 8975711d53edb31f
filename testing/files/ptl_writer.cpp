/*
 * Serialises a PtlFile into the binary form its reader takes, field by field in a fixed order.
 * Each sequence is written whole, followed by its keyframes, and both lists are preceded by their
 * counts. The options replace single codes or the reserved bytes without changing the length of
 * anything, so a test can damage one field and keep the rest aligned.
 */
#include "testing/files/ptl_writer.hpp"

#include <array>
#include <variant>

#include "vosk-core/src/overloaded.hpp"

namespace vosk_testing_files {

namespace {

using vosk_file_readers::PtlKeyframeData;
using vosk_file_readers::PtlRange;
using vosk_file_readers::PtlUpdateCoords;

// Writes all the starts and then all the ends: a size goes out as x.start, y.start, x.end, y.end.
// A single range is simply start, end.
void ranges(ByteWriter& out, std::initializer_list<PtlRange> components) {
    for (const auto& r : components) {
        out.f32(r.start);
    }
    for (const auto& r : components) {
        out.f32(r.end);
    }
}

void keyframe_value(ByteWriter& out, const PtlKeyframeData& data) {
    using Kind = PtlKeyframeData;
    // The exact overloads win over the generic one, which takes the remaining kinds and requires
    // them to have a `range` member. A new kind with several components needs its own overload
    // here.
    std::visit(vosk_core::Overloaded{
                   [&](const Kind::Size& v) {
                       ranges(out, {v.x, v.y});
                   },
                   [&](const Kind::Color& v) {
                       ranges(out, {v.red, v.green, v.blue, v.alpha});
                   },
                   [&](const Kind::Velocity& v) {
                       ranges(out, {v.x, v.y, v.z});
                   },
                   [&](const auto& v) { ranges(out, {v.range}); }, // one value
               },
               data.value);
}

std::int32_t update_coords_code(PtlUpdateCoords coords) {
    switch (coords) {
    case PtlUpdateCoords::World:
        return 0;
    case PtlUpdateCoords::LocalPosition:
        return 1;
    // Every value other than the two above is written as 2.
    default:
        return 2;
    }
}

void fill(ByteWriter& out, std::size_t n, std::uint8_t value) {
    for (std::size_t i = 0; i < n; ++i) {
        out.u8(value);
    }
}

} // namespace

Bytes write_ptl(const vosk_file_readers::PtlFile& file, const PtlWriteOptions& options) {
    ByteWriter out;
    out.u32(static_cast<std::uint32_t>(file.sequences.size()));
    for (const auto& s : file.sequences) {
        out.u32_string(s.name);
        ranges(out, {s.life});
        ranges(out, {s.emit_rate});
        out.i32(s.loop_count);
        // Reserved bytes keep their place in the record; dropping them would shift every later
        // field.
        fill(out, 24, options.reserved_fill);
        ranges(out, {s.spawn_offset.x, s.spawn_offset.y, s.spawn_offset.z});
        ranges(out, {s.gravity.x, s.gravity.y, s.gravity.z});
        out.u32_string(s.texture_path.text());
        out.i32(s.num_particles).i32(s.billboard_type);
        out.i32(options.update_coords_code.value_or(update_coords_code(s.update_coords)));
        out.u32(s.texture_atlas_columns).u32(s.texture_atlas_rows);
        fill(out, 4, options.reserved_fill);
        out.i32(s.dst_blend_factor).i32(s.src_blend_factor).i32(s.blend_op);
        out.u32(static_cast<std::uint32_t>(s.keyframes.size()));
        for (const auto& k : s.keyframes) {
            // Kinds count from 1 in the order of the variant's alternatives, so the first is
            // written as 1 and reordering the variant would change the output.
            out.u32(options.keyframe_kind.value_or(static_cast<std::uint32_t>(k.data.value.index() + 1)));
            ranges(out, {k.start_time});
            out.u8(k.fade ? 1 : 0);
            keyframe_value(out, k.data);
        }
    }
    return out.take();
}

} // namespace vosk_testing_files
