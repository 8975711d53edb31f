/*
 * Reads a motion file in two parts: an animation section that follows the header, and an optional
 * event block located from the file's end. Channel headers come first and fix each channel's value
 * type; the frame data is then read as one block and split into a column per channel. Because the
 * events are found through the footer, they can be read even when the animation is skipped.
 */
#include "vosk-file-readers/src/zmo.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <type_traits>

#include "vosk-core/src/overloaded.hpp"
#include "vosk-file-readers/src/count_check.hpp"

namespace vosk_file_readers {

namespace {

using vosk_core::Error;
using vosk_core::Result;

// Bits 0 to 10, so the accepted types are the powers of two from 1 to 1024.
constexpr std::uint32_t defined_channel_types = 0x7FF;

template <std::size_t... Tags>
ZmoChannel make_channel(std::size_t tag, std::index_sequence<Tags...>) {
    // Turns a run-time tag into a variant alternative: the fold compares it with each index and
    // emplaces the one that matches.
    ZmoChannel channel;
    ((tag == Tags ? (channel.value.emplace<Tags>(), 0) : 0), ...);
    return channel;
}

Result<ZmoChannel> channel_for_type(std::uint32_t type) {
    // Exactly one bit must be set: 0 and 6 are refused, and so is 2048, which lies outside the
    // mask.
    if (!std::has_single_bit(type) || (type & ~defined_channel_types) != 0) {
        return std::unexpected(Error(fmt::format("Invalid ZMO channel type: {}", type)));
    }
    // The bit's number is the alternative's index, so type 4 selects alternative 2. Reordering the
    // variant would change what the stored types mean.
    return make_channel(static_cast<std::size_t>(std::countr_zero(type)),
                        std::make_index_sequence<std::variant_size_v<decltype(ZmoChannel::value)>>{});
}

template <class T>
T decode(const std::uint8_t* at) noexcept {
    // The file puts w first, while the quaternion is built with w last.
    if constexpr (std::is_same_v<T, Quat4<float>>) {
        float wxyz[4];
        std::memcpy(wxyz, at, sizeof wxyz);
        return {wxyz[1], wxyz[2], wxyz[3], wxyz[0]};
    } else {
        T value;
        // Copying bytes avoids a misaligned read, since values sit at arbitrary offsets in the
        // block.
        std::memcpy(&value, at, sizeof(T));
        return value;
    }
}

// The bytes one frame holds for the channel.
std::size_t value_size(const ZmoChannel& channel) noexcept {
    return std::visit(vosk_core::Overloaded{
                          [](const ZmoChannel::Empty&) -> std::size_t { return 0; },
                          [](const auto& c) -> std::size_t { return sizeof(typename decltype(c.values)::value_type); },
                      },
                      channel.value);
}

// Frames hold one value per channel in header order; each channel is filled column by column.
ReadResult<void> read_frames(VoskFileReader& reader, std::size_t num_frames,
                             std::vector<std::pair<std::uint32_t, ZmoChannel>>& channels) {
    std::size_t frame_size = 0;
    for (const auto& [index, channel] : channels) {
        frame_size += value_size(channel);
    }
    // Channels keep their headers but get no values. Leaving here also keeps a zero frame size out
    // of the count check.
    if (frame_size == 0 || num_frames == 0) {
        return {};
    }
    // The count is checked before it is multiplied into a block size below.
    VOSK_CHECK(check_count_fits(reader, num_frames, frame_size));
    VOSK_TRY(const ByteView bytes, reader.read_fixed_length_bytes(num_frames * frame_size));
    std::size_t offset = 0;
    for (auto& [index, channel] : channels) {
        std::visit(vosk_core::Overloaded{
                       [](ZmoChannel::Empty&) {}, // takes no bytes of the frame
                       [&](auto& c) {
                           using T = typename decltype(c.values)::value_type;
                           c.values.resize(num_frames);
                           for (std::size_t frame = 0; frame < num_frames; ++frame) {
                               // Steps a whole frame at a time within one column. With a 12-byte
                               // value followed by a 4-byte one, frames take 16 bytes, and the
                               // second channel's value in frame 2 starts at 2 * 16 + 12 = 44.
                               c.values[frame] = decode<T>(bytes.data() + frame * frame_size + offset);
                           }
                           offset += sizeof(T);
                       },
                   },
                   channel.value);
    }
    return {};
}

Result<void> read_animation(VoskFileReader& reader, ZmoFile& motion) {
    VOSK_TRY(const std::uint32_t channel_count, reader.read_u32());
    // A channel header is two 32-bit numbers, hence 8 bytes.
    VOSK_CHECK(check_count_fits(reader, channel_count, 8));
    motion.channels.reserve(channel_count);
    for (std::uint32_t i = 0; i < channel_count; ++i) {
        VOSK_TRY(const std::uint32_t type, reader.read_u32());
        VOSK_TRY(const std::uint32_t index, reader.read_u32());
        VOSK_TRY(ZmoChannel channel, channel_for_type(type));
        motion.channels.emplace_back(index, std::move(channel));
    }
    // Needs num_frames, which ZmoFile::read stores before calling this, and the complete channel
    // list, which gives the frame size.
    VOSK_CHECK(read_frames(reader, motion.num_frames, motion.channels));
    return {};
}

// Both ends of the range count, so 20 and 28 match and 29 does not.
bool is_attack_event(std::uint16_t event) noexcept {
    return event == 10 || (event >= 20 && event <= 28) || event == 56 || event == 57 || event == 66 || event == 67;
}

// The footer is the last 8 bytes: the event block's offset, then the tag. Without a known tag there
// is no block; once a tag is known, a short block is an error.
ReadResult<void> read_events(VoskFileReader& reader, ZmoFile& motion) {
    reader.set_position_from_end(-4);
    if (reader.remaining() < 4) {
        return {};
    }
    VOSK_TRY(const ByteView tag_bytes, reader.read_fixed_length_bytes(4));
    const std::string tag = reader::decode_string(tag_bytes, false);
    if (tag != "EZMO" && tag != "3ZMO") {
        return {};
    }
    reader.set_position_from_end(-8);
    VOSK_TRY(const std::uint32_t offset, reader.read_u32());
    // The offset counts from the start of the reader's data, not from the footer.
    reader.position = offset;
    VOSK_TRY(const std::uint16_t count, reader.read_u16());
    VOSK_TRY(motion.frame_events, reader.read_vec<std::uint16_t>(count));
    // Counts events, so a code that occurs in three entries adds three.
    motion.total_attack_frames = static_cast<std::size_t>(std::ranges::count_if(motion.frame_events, is_attack_event));
    // The interval directly follows the event list and is read for this tag alone.
    if (tag == "3ZMO") {
        VOSK_TRY(motion.interpolation_interval, reader.read_u32());
    }
    return {};
}

} // namespace

Result<ZmoFile> ZmoFile::read(VoskFileReader& reader, const ReadOptions& options) {
    VOSK_TRY(const std::string magic, reader.read_null_terminated_string());
    if (magic != "ZMO0002") {
        return std::unexpected(Error(fmt::format("Invalid ZMO magic header: {}", magic)));
    }
    ZmoFile motion;
    VOSK_TRY(motion.fps, reader.read_u32());
    VOSK_TRY(motion.num_frames, reader.read_u32());
    // When skipped, channels stays empty, though fps and num_frames are still filled in.
    if (!options.skip_animation) {
        VOSK_CHECK(read_animation(reader, motion));
    }
    // Runs last because it moves the reader to the footer and then to the event block, away from
    // the animation data.
    VOSK_CHECK(read_events(reader, motion));
    return motion;
}

} // namespace vosk_file_readers
