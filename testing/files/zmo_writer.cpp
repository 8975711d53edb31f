/*
 * Turns a motion record into file bytes: a header, a table of channel types and indices, then the
 * sample values frame by frame. Within a frame the channels follow the same order as the table,
 * which is what ties a value to its channel. An event block and a footer come last, and only when
 * a tag was given or can be derived from the record.
 */
#include "testing/files/zmo_writer.hpp"

#include "vosk-core/src/overloaded.hpp"

namespace vosk_testing_files {

namespace {

using vosk_file_readers::Quat4;
using vosk_file_readers::Vec2;
using vosk_file_readers::Vec3;
using vosk_file_readers::ZmoChannel;

void write_value(ByteWriter& out, const Vec3<float>& v) {
    out.vec3(v.x, v.y, v.z);
}
void write_value(ByteWriter& out, const Quat4<float>& q) {
    out.vec4(q.w, q.x, q.y, q.z);
}
void write_value(ByteWriter& out, const Vec2<float>& v) {
    out.vec2(v.x, v.y);
}
void write_value(ByteWriter& out, float f) {
    out.f32(f);
}

void write_frame_value(ByteWriter& out, const ZmoChannel& channel, std::size_t frame) {
    std::visit(vosk_core::Overloaded{
                   [](const ZmoChannel::Empty&) {}, // writes nothing into the frame
                   [&](const auto& c) {
                       using T = typename decltype(c.values)::value_type;
                       // A channel with fewer values than frames is padded with a default value,
                       // so the channels after it keep their place in the frame.
                       write_value(out, frame < c.values.size() ? c.values[frame] : T{});
                   },
               },
               channel.value);
}

} // namespace

Bytes write_zmo(const vosk_file_readers::ZmoFile& motion, const ZmoWriteOptions& options) {
    ByteWriter out;
    out.null_terminated(options.magic.value_or("ZMO0002"));
    out.u32(static_cast<std::uint32_t>(motion.fps)).u32(static_cast<std::uint32_t>(motion.num_frames));
    out.u32(static_cast<std::uint32_t>(motion.channels.size()));
    for (const auto& [index, channel] : motion.channels) {
        // The type is a single bit at the variant's active index: alternative 0 gives 1,
        // alternative 2 gives 4. Reordering the variant's alternatives would therefore change the
        // written types.
        out.u32(options.channel_type.value_or(1u << channel.value.index())).u32(index);
    }
    for (std::size_t frame = 0; frame < motion.num_frames; ++frame) {
        for (const auto& [index, channel] : motion.channels) {
            write_frame_value(out, channel, frame);
        }
    }

    std::optional<std::string> tag = options.tag;
    // A given tag wins; otherwise an interpolation interval takes precedence over frame events.
    if (!tag && motion.interpolation_interval) {
        tag = "3ZMO";
    } else if (!tag && !motion.frame_events.empty()) {
        tag = "EZMO";
    }
    if (!tag) {
        return out.take();
    }
    out.zeros(options.gap);
    // Taken after the gap, so the footer points at the event count and not at the filler bytes.
    const auto block_offset = static_cast<std::uint32_t>(out.size());
    out.u16(static_cast<std::uint16_t>(motion.frame_events.size()));
    for (std::uint16_t event : motion.frame_events) {
        out.u16(event);
    }
    if (*tag == "3ZMO") {
        out.u32(motion.interpolation_interval.value_or(0));
    }
    out.u32(block_offset).fixed_string(*tag, 4);
    return out.take();
}

} // namespace vosk_testing_files
