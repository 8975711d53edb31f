/*
 * Writes particle sequences to bytes, reads them back with PtlFile and compares the results. The
 * shared sequence uses all thirteen keyframe kinds, and tests either change it before writing or
 * use write options to put other codes into the bytes. One test appends keyframes by hand, to fix
 * their layout independently of the writer. The rest cover range correction, unknown codes,
 * truncated input and counts larger than the data.
 */
#include "vosk-file-readers/src/ptl.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "testing/files/ptl_writer.hpp"

namespace {

using vosk_file_readers::PtlFile;
using vosk_file_readers::PtlKeyframe;
using vosk_file_readers::PtlKeyframeData;
using vosk_file_readers::PtlRange;
using vosk_file_readers::PtlSequence;
using vosk_file_readers::PtlUpdateCoords;
using vosk_file_readers::VfsPathBuf;
using vosk_file_readers::VoskFileReader;
using vosk_testing_files::Bytes;
using vosk_testing_files::ByteWriter;
using vosk_testing_files::PtlWriteOptions;
using vosk_testing_files::write_ptl;

using Data = PtlKeyframeData;

// Callers pass temporary bytes and use the result afterwards, so the returned file must not refer
// back to them.
vosk_core::Result<PtlFile> read_ptl(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return PtlFile::read(reader, {});
}

PtlKeyframe keyframe(Data data, bool fade = false) {
    // The start time is already in order, so range correction leaves it alone and a round trip
    // compares equal.
    return PtlKeyframe{std::move(data), PtlRange{0.5f, 1.5f}, fade};
}

// Header ranges run from low to high because reading raises a lower end, which would break the
// comparison. Neighbouring fields hold different values, such as blend factors 6 and 5, so that a
// swap shows.
PtlSequence sequence() {
    PtlSequence s;
    s.name = "spark";
    s.texture_path = VfsPathBuf("3DDATA/EFFECT/SPARK.DDS");
    s.life = {1, 2};
    s.emit_rate = {10, 20};
    s.spawn_offset = {{-1, 1}, {-2, 2}, {0, 3}};
    s.gravity = {{0, 0}, {0, 0}, {-9, -8}};
    s.loop_count = -1;
    s.num_particles = 40;
    s.billboard_type = 2;
    s.texture_atlas_columns = 4;
    s.texture_atlas_rows = 2;
    s.dst_blend_factor = 6;
    s.src_blend_factor = 5;
    s.blend_op = 1;
    s.update_coords = PtlUpdateCoords::LocalPosition;
    const PtlRange r{1, 2};
    s.keyframes = {
        keyframe({Data::Size{{1, 3}, {2, 4}}}, true),
        keyframe({Data::Timer{r}}),
        keyframe({Data::Red{r}}),
        keyframe({Data::Green{r}}),
        keyframe({Data::Blue{r}}),
        keyframe({Data::Alpha{r}}),
        keyframe({Data::Color{{0, 1}, {0.25f, 0.75f}, {0.5f, 0.5f}, {1, 0}}}),
        keyframe({Data::VelocityX{r}}),
        keyframe({Data::VelocityY{r}}),
        keyframe({Data::VelocityZ{r}}),
        keyframe({Data::Velocity{{1, 4}, {2, 5}, {3, 6}}}),
        keyframe({Data::Texture{r}}),
        keyframe({Data::Rotation{{0, 360}}}),
    };
    return s;
}

TEST(PtlFile, reads_sequences_with_every_keyframe_kind) {
    PtlSequence second = sequence();
    second.name = "second";
    // An empty keyframe list after a full one shows that the first sequence was consumed to its
    // exact end.
    second.keyframes.clear();
    const PtlFile expected{{sequence(), second}};
    PtlWriteOptions options;
    options.reserved_fill = 0xFF;
    auto file = read_ptl(write_ptl(expected, options));
    ASSERT_TRUE(file) << file.error().full_text();
    EXPECT_EQ(*file, expected) << "reserved bytes are skipped whatever they hold";
}

TEST(PtlFile, vector_keyframes_pair_minimum_and_maximum_per_component) {
    PtlSequence s = sequence();
    s.keyframes.clear();
    Bytes bytes = write_ptl(PtlFile{{s}});
    // This works only because the sequence is the last one and has no keyframes, which makes the
    // zero count the final four bytes.
    bytes.resize(bytes.size() - 4); // drop the keyframe count
    ByteWriter tail;
    tail.u32(2);
    // Each keyframe is its kind, two start time floats, a fade byte and the values. The values
    // come as a whole minimum vector followed by a whole maximum vector, so the first color range
    // becomes 0.1 to 0.5.
    tail.u32(7).f32(0).f32(0).u8(0).vec4(0.1f, 0.2f, 0.3f, 0.4f).vec4(0.5f, 0.6f, 0.7f, 0.8f);
    // Minimum (1, 2) and maximum (3, 4) must come back as the ranges 1 to 3 and 2 to 4.
    tail.u32(1).f32(0).f32(0).u8(0).vec2(1, 2).vec2(3, 4);
    bytes.insert(bytes.end(), tail.data().begin(), tail.data().end());

    auto file = read_ptl(bytes);
    ASSERT_TRUE(file) << file.error().full_text();
    const auto& keyframes = file->sequences.at(0).keyframes;
    EXPECT_EQ(keyframes.at(0).data, (Data{Data::Color{{0.1f, 0.5f}, {0.2f, 0.6f}, {0.3f, 0.7f}, {0.4f, 0.8f}}}));
    EXPECT_EQ(keyframes.at(1).data, (Data{Data::Size{{1, 3}, {2, 4}}}));
}

TEST(PtlFile, header_and_start_time_ranges_are_never_empty_but_values_stay_as_read) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PtlSequence s = sequence();
    // The end becomes the larger of both bounds, ignoring NaN: {2, 1} turns into {2, 2}, and {3,
    // NaN} into {3, 3}. The start is never changed.
    s.life = {2, 1};
    s.emit_rate = {nan, 5};
    s.gravity.z = {3, nan};
    s.keyframes = {PtlKeyframe{{Data::Red{{2, 1}}}, {2, 1}, false}};
    auto file = read_ptl(write_ptl(PtlFile{{s}}));
    ASSERT_TRUE(file);
    const auto& read_back = file->sequences.at(0);
    EXPECT_EQ(read_back.life, (PtlRange{2, 2}));
    // NaN is not equal to itself, so comparing the whole range would fail; the two bounds are
    // checked apart.
    EXPECT_TRUE(std::isnan(read_back.emit_rate.start));
    EXPECT_EQ(read_back.emit_rate.end, 5) << "a NaN minimum takes the maximum";
    EXPECT_EQ(read_back.gravity.z, (PtlRange{3, 3}));
    EXPECT_EQ(read_back.keyframes.at(0).start_time, (PtlRange{2, 2}));
    // Keyframe values may run downwards, so {2, 1} has to survive unchanged here.
    EXPECT_EQ(read_back.keyframes.at(0).data, (Data{Data::Red{{2, 1}}}));
}

TEST(PtlFile, update_coordinate_codes) {
    // Only 0 and 1 have meanings of their own; every other code tried, including a negative one,
    // reads as Local.
    const std::vector<std::pair<std::int32_t, PtlUpdateCoords>> cases = {
        {0, PtlUpdateCoords::World}, {1, PtlUpdateCoords::LocalPosition}, {2, PtlUpdateCoords::Local},
        {3, PtlUpdateCoords::Local}, {7, PtlUpdateCoords::Local},         {-1, PtlUpdateCoords::Local},
    };
    for (const auto& [code, expected] : cases) {
        PtlWriteOptions options;
        options.update_coords_code = code;
        auto file = read_ptl(write_ptl(PtlFile{{sequence()}}, options));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->sequences.at(0).update_coords, expected) << code;
    }
}

TEST(PtlFile, empty_file_has_no_sequences) {
    auto file = read_ptl(ByteWriter{}.u32(0).take());
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->sequences.empty());
}

TEST(PtlFile, keyframe_kind_outside_one_to_thirteen_fails) {
    for (const std::uint32_t kind : {0u, 14u, 0xFFFFFFFFu}) {
        PtlWriteOptions options;
        options.keyframe_kind = kind;
        auto file = read_ptl(write_ptl(PtlFile{{sequence()}}, options));
        ASSERT_FALSE(file);
        // The kind is printed as an unsigned number, so 0xFFFFFFFF appears as 4294967295 and not
        // as -1.
        EXPECT_EQ(file.error().full_text(), fmt::format("Invalid keyframe type {}", kind));
    }
}

TEST(PtlFile, every_cut_of_the_file_fails_with_unexpected_end) {
    const Bytes bytes = write_ptl(PtlFile{{sequence()}});
    // Every proper prefix must fail, so even skipped reserved bytes have to be present in the
    // input.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        auto file = read_ptl(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        ASSERT_FALSE(file) << "cut at " << size;
        EXPECT_EQ(file.error().full_text(), "Unexpected end of file");
    }
}

TEST(PtlFile, counts_beyond_the_data_fail_before_allocating) {
    PtlSequence s = sequence();
    s.keyframes.clear();
    Bytes many_keyframes = write_ptl(PtlFile{{s}});
    const std::uint32_t huge = 0x7FFFFFFF;
    // Overwrites the keyframe count, which is again the last four bytes because the list is empty.
    std::memcpy(many_keyframes.data() + many_keyframes.size() - 4, &huge, 4);
    // The first input claims 0xFFFFFFFF sequences over 300 zero bytes, the second 0x7FFFFFFF
    // keyframes with nothing behind the count. Reserving memory from either count would ask for
    // far more than the input could fill.
    for (const Bytes& bytes : {ByteWriter{}.u32(0xFFFFFFFF).zeros(300).take(), many_keyframes}) {
        auto file = read_ptl(bytes);
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error().full_text(), "Unexpected end of file");
    }
}

} // namespace
