/*
 * Checks how ZmoFile::read decodes motion files: a header, a list of typed channels, frame data,
 * and an optional event block located from the end of the file. Most tests take the motion from
 * every_channel, adjust it, encode it with write_zmo and compare what read_zmo returns. Where a
 * damaged file is needed, the encoded bytes are patched at fixed offsets or cut short. The
 * skip_animation option is tested on its own, because it must reach the events without going
 * through the frames.
 */
#include "vosk-file-readers/src/zmo.hpp"

#include <cstring>

#include <gtest/gtest.h>

#include "testing/files/byte_writer.hpp"
#include "testing/files/zmo_writer.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace {

using vosk_file_readers::ReadError;
using vosk_file_readers::VoskFileReader;
using vosk_file_readers::ZmoChannel;
using vosk_file_readers::ZmoFile;
using vosk_file_readers::ZmoReadOptions;
using vosk_testing_files::Bytes;
using vosk_testing_files::ByteWriter;
using vosk_testing_files::write_zmo;
using vosk_testing_files::ZmoWriteOptions;

vosk_core::Result<ZmoFile> read_zmo(const Bytes& bytes, ZmoReadOptions options = {}) {
    VoskFileReader reader(bytes);
    return ZmoFile::read(reader, options);
}

// One channel of every kind over two frames.
ZmoFile every_channel() {
    // Each channel's number equals the position of its kind in the variant, which the
    // frame-by-frame test uses to check the decoded type. Every list of values must hold
    // num_frames entries, so a change to one needs a change to the other.
    ZmoFile motion;
    motion.fps = 30;
    motion.num_frames = 2;
    motion.channels = {
        {0, {ZmoChannel::Empty{}}},
        {1, {ZmoChannel::Position{{{1, 2, 3}, {4, 5, 6}}}}},
        {2, {ZmoChannel::Rotation{{{0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}}}}},
        {3, {ZmoChannel::Normal{{{0, 0, 1}, {0, 1, 0}}}}},
        {4, {ZmoChannel::Alpha{{0.25f, 0.75f}}}},
        {5, {ZmoChannel::UV1{{{0, 1}, {1, 0}}}}},
        {6, {ZmoChannel::UV2{{{2, 3}, {3, 2}}}}},
        {7, {ZmoChannel::UV3{{{4, 5}, {5, 4}}}}},
        {8, {ZmoChannel::UV4{{{6, 7}, {7, 6}}}}},
        {9, {ZmoChannel::ExtraScalar{{8, 9}}}},
        {10, {ZmoChannel::Scale{{1.5f, 2.5f}}}},
    };
    return motion;
}

TEST(ZmoFile, reads_every_channel_kind_frame_by_frame) {
    const auto result = read_zmo(write_zmo(every_channel()));
    ASSERT_TRUE(result) << result.error().full_text();
    EXPECT_EQ(*result, every_channel());
    EXPECT_TRUE(result->frame_events.empty());
    EXPECT_FALSE(result->interpolation_interval);
    for (std::size_t tag = 0; tag < result->channels.size(); ++tag) {
        EXPECT_EQ(result->channels[tag].second.value.index(), tag);
    }
}

TEST(ZmoFile, rotation_is_stored_w_first) {
    // After the magic come fps, frame count and channel count, then type 4 (rotation) and index 0
    // for the single channel. The stored 1, 2, 3, 4 has w = 1 in front, so it reads back as x, y,
    // z, w = 2, 3, 4, 1.
    const Bytes bytes =
        ByteWriter{}.null_terminated("ZMO0002").u32(30).u32(1).u32(1).u32(4).u32(0).vec4(1, 2, 3, 4).take();
    const auto result = read_zmo(bytes);
    ASSERT_TRUE(result) << result.error().full_text();
    const auto& rotation = std::get<ZmoChannel::Rotation>(result->channels[0].second.value);
    EXPECT_EQ(rotation.values[0], (vosk_file_readers::Quat4<float>{2, 3, 4, 1}));
}

TEST(ZmoFile, event_block_counts_attack_frames) {
    ZmoFile motion = every_channel();
    // Events 21, 21 and 66 count as attacks while 0 and 5 do not, which gives 3. A repeated event
    // counts each time.
    motion.frame_events = {0, 21, 21, 5, 66};
    motion.total_attack_frames = 3;
    const auto ezmo = read_zmo(write_zmo(motion));
    ASSERT_TRUE(ezmo) << ezmo.error().full_text();
    EXPECT_EQ(*ezmo, motion);

    // The full attack set is 10, 20 to 28, 56, 57, 66 and 67, which makes 14 events.
    std::vector<std::uint16_t> all_attacks = {10, 56, 57, 66, 67};
    for (std::uint16_t e = 20; e <= 28; ++e) {
        all_attacks.push_back(e);
    }
    motion.frame_events = all_attacks;
    // These are the numbers just outside each attack range, plus the largest 16-bit value. They
    // must stay in the event list but leave the total at 14.
    motion.frame_events.insert(motion.frame_events.end(), {9, 11, 19, 29, 55, 58, 65, 68, 0xFFFF});
    motion.total_attack_frames = all_attacks.size();
    motion.interpolation_interval = 250;
    const auto three = read_zmo(write_zmo(motion));
    ASSERT_TRUE(three) << three.error().full_text();
    EXPECT_EQ(*three, motion) << "3ZMO adds the interpolation interval";
}

TEST(ZmoFile, event_block_is_found_only_through_the_footer) {
    ZmoFile motion = every_channel();
    motion.frame_events = {1, 2};
    // The gap puts 37 bytes in front of the event block, so a reader that expected the block right
    // after the last frame would decode the wrong bytes.
    const auto result = read_zmo(write_zmo(motion, {.gap = 37}));
    ASSERT_TRUE(result) << result.error().full_text();
    EXPECT_EQ(result->frame_events, motion.frame_events) << "bytes before the block are not read";

    // An unknown tag is not an error. The motion still loads, with no events, a zero total and no
    // interval.
    for (const char* tag : {"XZMO", "ezmo", "EZM0"}) {
        const auto untagged = read_zmo(write_zmo(motion, {.tag = tag}));
        ASSERT_TRUE(untagged) << tag;
        EXPECT_TRUE(untagged->frame_events.empty()) << tag;
        EXPECT_EQ(untagged->total_attack_frames, 0u);
        EXPECT_FALSE(untagged->interpolation_interval);
    }
}

TEST(ZmoFile, tagged_footer_with_a_bad_block_fails) {
    ZmoFile motion = every_channel();
    motion.frame_events = {1, 2, 3};
    Bytes past_end = write_zmo(motion);
    const std::uint32_t offset = static_cast<std::uint32_t>(past_end.size());
    // The last eight bytes are the block offset and then the four-byte tag. An offset equal to the
    // file size leaves no byte for the event count.
    std::memcpy(past_end.data() + past_end.size() - 8, &offset, 4);
    EXPECT_EQ(read_zmo(past_end).error().message(), "Unexpected end of file") << "offset at the end";

    Bytes long_count = write_zmo(motion);
    std::uint32_t block = 0;
    // Follow the footer's offset to the block, whose first two bytes are the event count. A count
    // of 65535 asks for far more events than the file holds.
    std::memcpy(&block, long_count.data() + long_count.size() - 8, 4);
    const std::uint16_t huge = 0xFFFF;
    std::memcpy(long_count.data() + block, &huge, 2);
    EXPECT_EQ(read_zmo(long_count).error().message(), "Unexpected end of file") << "event count past the end";
}

TEST(ZmoFile, no_frames_means_empty_lists) {
    ZmoFile motion = every_channel();
    motion.num_frames = 0;
    for (auto& [index, channel] : motion.channels) {
        // Empty has no values member, so it needs its own overload. The generic lambda would not
        // compile for it.
        std::visit(vosk_core::Overloaded{
                       [](ZmoChannel::Empty&) {},
                       [](auto& c) { c.values.clear(); },
                   },
                   channel.value);
    }
    const auto result = read_zmo(write_zmo(motion));
    ASSERT_TRUE(result) << result.error().full_text();
    EXPECT_EQ(*result, motion);
}

TEST(ZmoFile, empty_channels_consume_no_frame_bytes) {
    ZmoFile motion;
    motion.num_frames = 3;
    motion.channels = {{0, {ZmoChannel::Empty{}}}, {1, {ZmoChannel::Alpha{{1, 2, 3}}}}, {2, {ZmoChannel::Empty{}}}};
    const Bytes bytes = write_zmo(motion);
    // Magic 8, then fps, frame count and channel count 12, three channel headers of 8, and three
    // alpha floats: 56 bytes. Without events no footer is written.
    EXPECT_EQ(bytes.size(), 8u + 12u + 3 * 8u + 3 * 4u);
    const auto result = read_zmo(bytes);
    ASSERT_TRUE(result) << result.error().full_text();
    EXPECT_EQ(*result, motion);

    motion.num_frames = 1;
    motion.channels = {{0, {ZmoChannel::Empty{}}}};
    Bytes huge = write_zmo(motion);
    const std::uint32_t frames = 0xFFFFFFFF;
    std::memcpy(huge.data() + 12, &frames, 4); // after the magic (8) and fps (4)
    EXPECT_TRUE(read_zmo(huge)) << "a huge frame count over empty channels reads nothing";
}

TEST(ZmoFile, rejects_channel_types_other_than_one_defined_bit) {
    // A type must have exactly one bit set, and it must be a known one. 0 has none, 3 has two,
    // 2048 and 0x80000000 are single undefined bits, and 0x801 mixes a defined bit with an
    // undefined one.
    for (std::uint32_t type : {0u, 3u, 2048u, 0x80000000u, 0x801u}) {
        const auto result = read_zmo(write_zmo(every_channel(), {.channel_type = type}));
        ASSERT_FALSE(result) << type;
        EXPECT_EQ(result.error().message(), fmt::format("Invalid ZMO channel type: {}", type));
    }
    EXPECT_EQ(read_zmo(write_zmo(every_channel(), {.magic = "ZMO0003"})).error().message(),
              "Invalid ZMO magic header: ZMO0003");
}

TEST(ZmoFile, skip_animation_reads_header_and_events_only) {
    ZmoFile motion = every_channel();
    motion.frame_events = {21};
    Bytes bytes = write_zmo(motion);
    // num_frames follows the magic (8) and fps (4); make the frame data far too short.
    const std::uint32_t frames = 1000;
    std::memcpy(bytes.data() + 12, &frames, 4);
    EXPECT_EQ(read_zmo(bytes).error().message(), "Unexpected end of file");

    // The same bytes now load because the frames are never read and the event block is found from
    // the end of the file. num_frames still reports the patched 1000 although no channels are
    // returned.
    const auto skipped = read_zmo(bytes, {.skip_animation = true});
    ASSERT_TRUE(skipped) << skipped.error().full_text();
    EXPECT_EQ(skipped->fps, 30u);
    EXPECT_EQ(skipped->num_frames, 1000u);
    EXPECT_TRUE(skipped->channels.empty());
    EXPECT_EQ(skipped->frame_events, (std::vector<std::uint16_t>{21}));
    EXPECT_EQ(skipped->total_attack_frames, 1u);
}

TEST(ZmoFile, cuts_and_huge_counts_fail_with_unexpected_eof) {
    const Bytes whole = write_zmo(every_channel());
    // The motion has no events, so the file ends with frame data and losing even the last byte
    // cuts a value short.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const auto result = read_zmo(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        ASSERT_FALSE(result) << size << " bytes";
        EXPECT_NE(result.error().as<ReadError>(), nullptr) << result.error().full_text();
    }
    // The file ends right after the channel count, so not even the first channel header can be
    // read.
    const Bytes huge_channels = ByteWriter{}.null_terminated("ZMO0002").u32(30).u32(1).u32(0xFFFFFFFF).take();
    EXPECT_EQ(read_zmo(huge_channels).error().message(), "Unexpected end of file");
}

} // namespace
