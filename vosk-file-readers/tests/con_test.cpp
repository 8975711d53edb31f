/*
 * Tests ConFile from two sides. Most cases write a sample conversation with write_con, read it
 * back through read_con and compare; options change mask keys, name flags or raw type values.
 * Layouts in which table slots share a record are written by hand, so their offsets depend on the
 * exact number of bytes before them. Bad offsets and sizes are expected to surface as the
 * end-of-file error, bad message types as an error naming the value.
 */
#include "vosk-file-readers/src/con.hpp"

#include <gtest/gtest.h>

#include "testing/files/con_writer.hpp"
#include "vosk-file-readers/tests/reader_test_support.hpp"

namespace {

using vosk_file_readers::ConFile;
using vosk_file_readers::ConMenu;
using vosk_file_readers::ConMessage;
using vosk_file_readers::ConMessageType;
using vosk_file_readers::VoskFileReader;
using vosk_file_readers_test::error_text;
using vosk_testing_files::Bytes;
using vosk_testing_files::ConWriteOptions;
using vosk_testing_files::write_con;

vosk_core::Result<ConFile> read_con(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return ConFile::read(reader, {});
}

ConMessage entry(std::int32_t id, ConMessageType type, std::string condition = "", std::string action = "") {
    // Each number is derived from id in its own way, so swapped fields or records show in a
    // comparison: id 2 gives 20, 3 and 1002.
    return ConMessage{id * 10, type, id + 1, std::move(condition), std::move(action), 1000 + id};
}

ConFile sample_conversation(std::size_t script_size) {
    ConFile file;
    file.header_names[0] = "NPC";
    file.header_names[3] = "\xED\x95\x9C";
    file.messages = {entry(0, ConMessageType::Type1, "cond0", "act0"), entry(1, ConMessageType::Type4)};
    // Entry counts 2, 0 and 3 cover both parities. The 32-character condition fills its fixed
    // field completely and leaves no room for a NUL.
    file.menus = {
        ConMenu{{entry(2, ConMessageType::Type2, "check", "go"), entry(3, ConMessageType::Type0, "", "pick")}},
        ConMenu{},
        ConMenu{{entry(4, ConMessageType::Type3, std::string(32, 'f'), "x"), entry(5, ConMessageType::Type1),
                 entry(6, ConMessageType::Type0)}},
    };
    for (std::size_t i = 0; i < script_size; ++i) {
        file.script.push_back(static_cast<std::uint8_t>(0x1B + i * 7));
    }
    return file;
}

TEST(ConFile, unmasks_menus_and_keeps_the_script_chunk_as_bytes) {
    // Even and odd script sizes pick the file-size key and the size key; the writer and the key
    // sources give menus with odd counts a key that differs from their key source.
    for (std::size_t script_size : {0u, 1u, 64u, 65u}) {
        const ConFile expected = sample_conversation(script_size);
        // The menus with 2 and 0 entries take the keys 0x11 and 0x22 from their sources; the one
        // with 3 entries is masked with 3, not with its source 0x44.
        const auto file = read_con(write_con(expected, {.menu_key_sources = {0x11, 0x22, 0x44}}));
        ASSERT_TRUE(file) << error_text(file);
        EXPECT_EQ(*file, expected) << script_size;
    }
}

TEST(ConFile, mask_keys_follow_the_count_and_size_parity) {
    using vosk_file_readers::con::menu_key;
    using vosk_file_readers::con::script_key;
    EXPECT_EQ(menu_key(3, 0x1234), 3) << "odd count: its own low byte";
    EXPECT_EQ(menu_key(0x102, 0x1234), 0x34) << "even count: the key source's low byte";
    EXPECT_EQ(script_key(0x101, 7), 0x01);
    EXPECT_EQ(script_key(0x100, 0x1FF), 0xFF);

    // The third byte equals the key and so unmasks to NUL; the 'x' behind it must not reach the
    // result.
    const std::uint8_t masked[32] = {'F' ^ 0x34, 'N' ^ 0x34, 0x34, 'x' ^ 0x34};
    EXPECT_EQ(vosk_file_readers::con::decode_string(masked, 2, 0x34), "FN") << "ends at the first unmasked NUL";
    EXPECT_EQ(vosk_file_readers::decode_bytes(std::vector<std::uint8_t>{1, 2, 0xFF}, 0x0F),
              (std::vector<std::uint8_t>{0x0E, 0x0D, 0xF0}));
}

TEST(ConFile, name_flags_choose_which_header_names_are_kept) {
    ConFile file = sample_conversation(4);
    const auto read = read_con(write_con(file, {.name_flags = 0x0001}));
    ASSERT_TRUE(read) << error_text(read);
    EXPECT_EQ(read->header_names[0], "NPC");
    EXPECT_EQ(read->header_names[3], std::nullopt) << "written, read, but not kept";
    EXPECT_EQ(read->messages, file.messages) << "all 16 names were consumed";
}

TEST(ConFile, message_types_above_four_fail) {
    EXPECT_EQ(vosk_file_readers::decode_message_type(4).value(), ConMessageType::Type4);
    struct Case {
        ConWriteOptions options;
        std::string message;
    };
    // -1 is reported in unsigned form, as 4294967295. The last case puts the bad value in a menu
    // entry instead of the message table, so both places have to check it.
    const Case cases[] = {
        {{.first_message_raw_type = 5}, "Invalid ConMessageType 5"},
        {{.first_message_raw_type = -1}, "Invalid ConMessageType 4294967295"},
        {{.first_menu_entry_raw_type = 5}, "Invalid ConMessageType 5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_text(read_con(write_con(sample_conversation(2), c.options))), c.message);
    }
}

TEST(ConFile, table_entries_may_share_a_record) {
    // Two message-table slots holding the same offset, then the one plain record, then an empty
    // script.
    vosk_testing_files::ByteWriter w;
    w.u16(0).zeros(16 * 32 + 2);
    // The six words start at byte 516 and end at 540, where the table begins. Its two slots take 8
    // bytes, and slot offsets count from the table, so 8 means byte 548. The record is 12 + 64 + 4
    // = 80 bytes long, which puts the script at 628.
    w.u32(500).u32(540 + 8 + 80).u32(2).u32(40).u32(0).u32(0); // data base 500, table at 500 + 40
    w.u32(8).u32(8);
    w.i32(70).i32(2).i32(3).fixed_string("cond", 32).fixed_string("act", 32).i32(99);
    w.i32(0);
    const auto file = read_con(w.take());
    ASSERT_TRUE(file) << error_text(file);
    const ConMessage expected{70, ConMessageType::Type2, 3, "cond", "act", 99};
    EXPECT_EQ(file->messages, (std::vector<ConMessage>{expected, expected}));
    EXPECT_TRUE(file->menus.empty());
    EXPECT_TRUE(file->script.empty());
}

TEST(ConFile, offsets_and_sizes_outside_the_file_fail_with_end_of_file) {
    const Bytes good = write_con(sample_conversation(8));
    auto patched = [&](std::size_t at, std::uint32_t v) {
        Bytes b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    // A count of 0x40000000 four-byte slots needs 2^32 bytes, which is 0 in 32-bit arithmetic, and
    // a base of 0xFFFFFFF0 wraps once 16 is added. The range checks have to hold in spite of that.
    const Bytes cases[] = {
        Bytes(good.begin(), good.begin() + 530),
        Bytes(good.begin(), good.end() - 1), // script cut
        patched(516, 0xFFFFFFF0),            // data base
        patched(520, 0xFFFFFFF0),            // script offset
        patched(524, 0x40000000),            // message count
        patched(532, 0x40000000),            // menu count
        patched(540, 0x7FFFFFFF),            // first message offset
    };
    for (const Bytes& b : cases) {
        EXPECT_EQ(error_text(read_con(b)), "Unexpected end of file");
    }
}

TEST(ConFile, menus_sharing_their_entries_cannot_multiply_them) {
    // 1,000 menu slots all pointing at one menu of 200 entries that all point at one record.
    vosk_testing_files::ByteWriter w;
    w.u16(0).zeros(16 * 32 + 2);
    // The second word, the script offset, stays 0 until its position is known. Menu offsets count
    // from the table at 540, so 4000 leads just past the 1,000 slots.
    w.u32(540).u32(0).u32(0).u32(0).u32(1000).u32(0);
    for (int j = 0; j < 1000; ++j) {
        w.u32(4000);
    }
    w.i32(0).i32(200); // key source 0 and an even count: key 0, offsets stored plain
    for (int k = 0; k < 200; ++k) {
        // An entry offset counts from the start of its menu: 8 bytes of key source and count plus
        // 200 offsets of 4 bytes give 808.
        w.u32(8 + 4 * 200);
    }
    w.zeros(80);
    const std::uint32_t script_at = static_cast<std::uint32_t>(w.size());
    w.i32(0);
    Bytes bytes = w.take();
    std::memcpy(bytes.data() + 520, &script_at, 4);
    // Each offset is in range, yet following all of them would build 200,000 entries from 5,432
    // bytes. The total has to be limited, not just the single offsets.
    EXPECT_EQ(error_text(read_con(bytes)), "Unexpected end of file");
}

} // namespace
