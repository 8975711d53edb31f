/*
 * Pins how the binary reader decodes fields and, above all, where its position stands after a
 * success or a failure. Most tests build a buffer with the chained byte writer, read it back in
 * order and compare values and position. A failed scalar or run read leaves the position alone,
 * while a read made of several parts keeps the parts it already consumed. The last test covers the
 * file writer and passes its output back through the reader.
 */
#include "vosk-file-readers/src/reader.hpp"

#include <gtest/gtest.h>

#include "testing/files/byte_writer.hpp"

namespace {

using vosk_file_readers::ByteView;
using vosk_file_readers::ReadError;
using vosk_file_readers::VoskFileReader;
using vosk_file_readers::VoskFileWriter;
using vosk_testing_files::Bytes;
using vosk_testing_files::ByteWriter;

TEST(VoskFileReader, scalars_are_little_endian_and_advance_by_their_width) {
    const Bytes bytes =
        ByteWriter{}.i8(-2).u16(0xBEEF).i32(-123456).u64(0x0102030405060708ull).f32(1.5f).f64(-0.25).take();
    VoskFileReader r(bytes);
    // The fields lie back to back without alignment padding, so a read of the wrong width would
    // spoil the ones after it.
    EXPECT_EQ(r.read_i8().value(), -2);
    EXPECT_EQ(r.read_u16().value(), 0xBEEF);
    EXPECT_EQ(r.read_i32().value(), -123456);
    EXPECT_EQ(r.read_u64().value(), 0x0102030405060708ull);
    EXPECT_EQ(r.read_f32().value(), 1.5f);
    EXPECT_EQ(r.read_f64().value(), -0.25);
    EXPECT_EQ(r.position, bytes.size());
    EXPECT_EQ(r.read_u8().error(), ReadError{});
}

TEST(VoskFileReader, short_reads_fail_with_unexpected_eof) {
    const Bytes seven(7, 0xAA);
    VoskFileReader r(seven);
    EXPECT_FALSE(r.read_u64());
    EXPECT_EQ(r.position, 0u) << "a failed scalar read does not move";
    // The position is a plain field that can be set beyond the data. The remaining count must then
    // stop at zero, since 7 - 100 would wrap to a huge unsigned number.
    r.position = 100;
    EXPECT_FALSE(r.read_u8()) << "a position past the end makes every read fail";
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(fmt::format("{}", ReadError{}), "Unexpected end of file");
    EXPECT_EQ(vosk_core::Error(ReadError{}).message(), "Unexpected end of file");
}

TEST(VoskFileReader, vectors_and_quaternion_in_file_order) {
    const Bytes bytes = ByteWriter{}.vec3(1, 2, 3).vec4(1, 2, 3, 4).u16(7).u16(8).u16(9).u16(10).take();
    VoskFileReader r(bytes);
    EXPECT_EQ(r.read_vector3_f32().value(), (vosk_file_readers::Vec3<float>{1, 2, 3}));
    // The file holds 1, 2, 3, 4 as w, x, y, z, while the quaternion lists x, y, z, w.
    auto q = r.read_quat4_wxyz_f32().value();
    EXPECT_EQ(q, (vosk_file_readers::Quat4<float>{2, 3, 4, 1})) << "w is stored first";
    EXPECT_EQ(r.read_vector4_u16().value(), (vosk_file_readers::Vec4<std::uint16_t>{7, 8, 9, 10}));

    const Bytes partial = ByteWriter{}.f32(1).f32(2).take();
    VoskFileReader p(partial);
    EXPECT_FALSE(p.read_vector3_f32());
    EXPECT_EQ(p.position, 8u) << "components read before the failure stay consumed";
}

TEST(VoskFileReader, read_vec_copies_whole_runs_or_fails_without_moving) {
    const Bytes bytes = ByteWriter{}.u16(1).u16(2).u16(3).vec3(4, 5, 6).take();
    VoskFileReader r(bytes);
    EXPECT_EQ(r.read_vec<std::uint16_t>(3).value(), (std::vector<std::uint16_t>{1, 2, 3}));
    // Twelve bytes are left and two arrays need 24. As nothing is consumed, the read of one array
    // below still starts at its first float.
    EXPECT_FALSE((r.read_vec<std::array<float, 3>>(2)));
    EXPECT_EQ(r.position, 6u);
    auto one = r.read_vec<std::array<float, 3>>(1).value();
    EXPECT_EQ(one[0], (std::array<float, 3>{4, 5, 6}));
    // The count times two bytes is SIZE_MAX - 1, which doesn't wrap, and the reader already stands
    // at the end.
    EXPECT_FALSE((r.read_vec<std::uint16_t>(SIZE_MAX / 2))) << "a huge count is refused before allocating";
}

TEST(VoskFileReader, length_prefixed_bytes_keep_the_prefix_consumed_on_failure) {
    const Bytes bytes = ByteWriter{}.u16(10).bytes("abc").take();
    VoskFileReader r(bytes);
    // The prefix promises ten bytes and three follow. The position stays after the two-byte
    // prefix, so a caller that wants to try again must restore it.
    EXPECT_FALSE(r.read_u16_length_bytes());
    EXPECT_EQ(r.position, 2u);

    const Bytes ok = ByteWriter{}.u8_string("ab").u32_string("cde").take();
    VoskFileReader s(ok);
    EXPECT_EQ(s.read_u8_length_string().value(), "ab");
    EXPECT_EQ(s.read_u32_length_string().value(), "cde");
}

TEST(VoskFileReader, variable_length_prefix) {
    struct Case {
        Bytes bytes;
        std::optional<std::size_t> length;
    };
    // Each length byte carries seven bits, lowest first, and its high bit says that another
    // follows: 0x85 gives 5, and 0x01 adds 1 × 128. 0x7F is the largest length that fits in one
    // byte.
    Bytes long_field = {0x85, 0x01};
    long_field.resize(2 + 133, 'x');
    Bytes short_field = {0x7F};
    short_field.resize(1 + 127, 'y');
    const Case cases[] = {
        {long_field, 133},      // 5 + 128
        {short_field, 127},     //
        {{0x80}, std::nullopt}, // second length byte missing
        {{0x03, 'a'}, std::nullopt},
    };
    for (const auto& c : cases) {
        VoskFileReader r(c.bytes);
        auto got = r.read_variable_length_bytes();
        if (c.length) {
            ASSERT_TRUE(got);
            EXPECT_EQ(got->size(), *c.length);
        } else {
            EXPECT_FALSE(got);
        }
    }
}

TEST(VoskFileReader, null_terminated_reads) {
    const Bytes bytes = ByteWriter{}.null_terminated("abc").bytes("def").take();
    VoskFileReader r(bytes);
    EXPECT_EQ(r.read_null_terminated_string().value(), "abc");
    EXPECT_EQ(r.position, 4u) << "the NUL is consumed";
    EXPECT_FALSE(r.read_null_terminated_bytes()) << "no NUL before the end";
    r.position = bytes.size();
    EXPECT_FALSE(r.read_null_terminated_bytes()) << "nothing left";

    VoskFileReader wide(bytes);
    wide.use_wide_strings = true;
    EXPECT_EQ(wide.read_null_terminated_bytes()->size(), 3u) << "a single zero byte ends it in wide mode too";
}

TEST(VoskFileReader, fixed_string_stops_at_nul_but_consumes_the_field) {
    const Bytes bytes = ByteWriter{}.bytes("abc").u8(0).bytes("xyz").u16(0x0201).take();
    VoskFileReader r(bytes);
    // The field is seven bytes wide: "abc", a NUL and "xyz". The text ends at the NUL, but the
    // whole width is skipped so that the next field is read from its own start.
    EXPECT_EQ(r.read_fixed_length_string(7).value(), "abc");
    EXPECT_EQ(r.position, 7u);
    EXPECT_EQ(r.read_u16().value(), 0x0201);

    const Bytes empty = ByteWriter{}.u16(0).take();
    VoskFileReader e(empty);
    EXPECT_EQ(e.read_u16_length_string().value(), "");
    EXPECT_EQ(e.position, 2u);
}

TEST(VoskFileReader, set_position_from_end) {
    const Bytes ten(10, 0);
    VoskFileReader r(ten);
    // The offset is added to the length, so 10 - 4 gives 6 and zero is the end itself.
    r.set_position_from_end(-4);
    EXPECT_EQ(r.position, 6u);
    r.set_position_from_end(-11);
    EXPECT_EQ(r.position, 6u) << "a negative result leaves the position";
    r.set_position_from_end(INT64_MAX);
    EXPECT_EQ(r.position, 6u) << "an overflowing result leaves the position";
    r.set_position_from_end(0);
    EXPECT_EQ(r.position, 10u);
}

TEST(VoskFileWriter, writes_little_endian_and_euc_kr_strings) {
    VoskFileWriter w;
    w.write_i16(-2);
    w.write_f32(1.0f);
    w.write_padding(2);
    // The length prefix counts encoded bytes: one for "A", two for the Hangul syllable and nine
    // for the emoji, which EUC-KR can't hold and which is written as a decimal character
    // reference.
    w.write_u16_length_string("A\xED\x95\x9C\xF0\x9F\x98\x80"); // "A", U+D55C, U+1F600
    const Bytes expected = ByteWriter{}.i16(-2).f32(1.0f).zeros(2).u16(3 + 9).bytes("A\xC7\xD1&#128512;").take();
    EXPECT_EQ(w.bytes(), expected);

    VoskFileReader r(w.bytes());
    // Skips the two-byte integer, the four-byte float and two bytes of padding.
    r.position = 8;
    // The reference comes back as plain text, so such a character doesn't survive the round trip.
    EXPECT_EQ(r.read_u16_length_string().value(), "A\xED\x95\x9C&#128512;");
}

} // namespace
