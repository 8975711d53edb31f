/*
 * Checks the packet reader, writer and formatter against hand-made byte sequences. The reader
 * tests look at the value or error a read returns and often at the position it leaves behind,
 * since the next read starts from there. The writer test looks at the raw bytes, and the scalar
 * test sends values through a writer, a packet and a reader in turn.
 */
#include "vosk-network-common/src/packet.hpp"

#include <gtest/gtest.h>

namespace {

using vosk_network_common::Packet;
using vosk_network_common::PacketError;
using vosk_network_common::PacketReader;
using vosk_network_common::PacketWriter;
using Bytes = std::vector<std::uint8_t>;

TEST(PacketReader, scalars_and_eof) {
    PacketWriter w(0x7A);
    w.write_u8(1);
    w.write_i16(-2);
    w.write_u32(0xDEADBEEF);
    w.write_i64(-5);
    w.write_f32(0.5f);
    // The writer is moved into the packet, so it is finished here; the reads below repeat the
    // order and widths of the writes.
    const Packet p(std::move(w));
    PacketReader r(p);
    EXPECT_EQ(r.read_u8().value(), 1);
    EXPECT_EQ(r.read_i16().value(), -2);
    EXPECT_EQ(r.read_u32().value(), 0xDEADBEEFu);
    EXPECT_EQ(r.read_i64().value(), -5);
    // 0.5 is an exact binary fraction, so plain equality is enough.
    EXPECT_EQ(r.read_f32().value(), 0.5f);
    EXPECT_EQ(r.read_u8().error(), PacketError::UnexpectedEof);
    EXPECT_EQ(fmt::format("{}", PacketError::UnexpectedEof), "unexpected end of packet");
    EXPECT_EQ(fmt::format("{}", PacketError::InvalidPacket), "invalid packet");
}

TEST(PacketReader, fixed_length_utf8_cases) {
    struct Case {
        Bytes bytes;
        std::optional<std::string> text;
        std::size_t position_after;
    };
    // The explicit length 3 keeps the inner NUL in the expected string; just the NULs at the end
    // of the field are trimmed. The third row moves the reader by 4 although its text is refused,
    // while the short one leaves it at 0.
    const Case cases[] = {
        {{'a', 'b', 0, 0}, "ab", 4},
        {{'a', 0, 'b', 0}, std::string("a\0b", 3), 4},
        {{'a', 'b', 0, 0xFF}, std::nullopt, 4}, // every byte must be UTF-8, also after the first NUL
        {{'a', 'b'}, std::nullopt, 0},          // too short
    };
    for (const auto& c : cases) {
        PacketReader r(c.bytes);
        auto got = r.read_fixed_length_utf8(4);
        if (c.text) {
            // Stops the test here on a failed result, before `*got` is evaluated.
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, *c.text);
        } else {
            EXPECT_FALSE(got);
        }
        EXPECT_EQ(r.position(), c.position_after);
    }
}

TEST(PacketReader, null_terminated_reads) {
    const Bytes no_nul = {'a', 'b'};
    PacketReader r(no_nul);
    EXPECT_EQ(r.read_null_terminated_utf8().error(), PacketError::UnexpectedEof);
    EXPECT_EQ(r.position(), 0u);
    PacketReader empty(Bytes{});
    EXPECT_EQ(empty.read_null_terminated_utf8().error(), PacketError::UnexpectedEof);

    // 0xC3 opens a two-byte UTF-8 sequence and 0x28 cannot continue it, so the text before the
    // first NUL is invalid.
    const Bytes bad = {0xC3, 0x28, 0, 'x', 0};
    PacketReader b(bad);
    EXPECT_EQ(b.read_null_terminated_utf8().error(), PacketError::InvalidPacket);
    EXPECT_EQ(b.position(), 3u) << "the terminator is consumed";
    EXPECT_EQ(b.read_null_terminated_utf8().value(), "x");

    // The first two bytes form the refused zero and are still consumed; 7, 0 is then read low byte
    // first as 7.
    const Bytes zero = {0, 0, 7, 0};
    PacketReader z(zero);
    EXPECT_EQ(z.read_nonzero_u16().error(), PacketError::InvalidPacket);
    EXPECT_EQ(z.position(), 2u);
    EXPECT_EQ(z.read_nonzero_u16().value(), 7);
}

TEST(PacketReader, windows_1252_read_with_byte_order_marks) {
    struct Case {
        Bytes bytes;
        std::string text;
    };
    const Case cases[] = {
        {{0xE9, 0}, "\xC3\xA9"},
        {{0xEF, 0xBB, 0xBF, 'a', 0}, "a"},
        {{0x80, 0x81, 0}, "\xE2\x82\xAC\xC2\x81"},
        {{0xFF, 0xFE, 0x41, 0x42, 0}, "\xE4\x89\x81"}, // UTF-16LE unit 0x4241
        {{0xEF, 0xBB, 0}, "\xC3\xAF\xC2\xBB"},         // two bytes: no UTF-8 mark test
    };
    for (const auto& c : cases) {
        PacketReader r(c.bytes);
        EXPECT_EQ(r.read_null_terminated_win1252().value(), c.text);
    }
}

TEST(PacketWriter, fixed_length_utf8_cuts_or_pads) {
    PacketWriter w(1);
    w.write_fixed_length_utf8(std::string(40, 'x'), 32);
    w.write_fixed_length_utf8("0123456789", 32);
    w.write_null_terminated_utf8("hi");
    const Bytes& d = w.data();
    // 32 bytes for each fixed field and 3 for "hi" with its NUL. A wrong size must end the test,
    // because the checks below index into the data.
    ASSERT_EQ(d.size(), 32u + 32u + 3u);
    EXPECT_EQ(d[31], 'x');
    // The second field starts at 32, so its tenth digit is at 41 and the padding runs from 42 to
    // 63.
    EXPECT_EQ(d[32 + 9], '9');
    EXPECT_EQ(d[32 + 10], 0);
    EXPECT_EQ(d[63], 0);
    EXPECT_EQ(d.back(), 0);
}

TEST(Packet, debug_form_and_shared_payload) {
    const Packet p = Packet::with_data(0x7A, {0x01, 0xFF});
    EXPECT_EQ(fmt::format("{}", p), "Packet { command: 07A, data: [01, ff] }");
    const Packet copy = p;
    EXPECT_EQ(copy.data.get(), p.data.get());
    // The command is padded to three hex digits but not cut to them.
    EXPECT_EQ(fmt::format("{}", Packet::with_data(0x1234, {})), "Packet { command: 1234, data: [] }");
}

} // namespace
