/*
 * Checks ChrFile by round trip: a model built in memory goes through write_chr to bytes, read_chr
 * parses those bytes, and the result is compared with the model. Write options bend single values,
 * such as the defined byte or the motion count, that the model itself does not hold. Damaged input
 * is made by cutting good bytes or by writing raw fields with ByteWriter, and has to end in the
 * end-of-file error.
 */
#include "vosk-file-readers/src/chr.hpp"

#include <gtest/gtest.h>

#include "testing/files/chr_writer.hpp"

namespace {

using vosk_file_readers::ChrFile;
using vosk_file_readers::NpcModelData;
using vosk_file_readers::VoskFileReader;
using vosk_testing_files::Bytes;
using vosk_testing_files::ByteWriter;
using vosk_testing_files::write_chr;

vosk_core::Result<ChrFile> read_chr(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return ChrFile::read(reader, {});
}

ChrFile sample_chr_file() {
    ChrFile file;
    file.skeleton_files = {"3DData\\NPC\\Mixed.ZMD", "b.zmd"};
    file.motion_files = {"m0.zmo", "m1.zmo", "m2.zmo"};
    file.effect_files = {"fx.eft"};
    // The three lists are model ids, motions and effects, in stored order. Ids 1 and 4 leave
    // holes, so a reader that numbered the defined entries 0 and 1 would fail the comparison.
    file.npcs[1] = NpcModelData{1, "Guard", {10, 11}, {{0, 2}, {1, 0}}, {{5, 0}}};
    file.npcs[4] = NpcModelData{0, "Empty", {}, {}, {}};
    return file;
}

TEST(ChrFile, reads_tables_and_keys_npcs_by_entry_position) {
    const ChrFile expected = sample_chr_file();
    vosk_testing_files::ChrWriteOptions options;
    options.defined_byte = 7;
    auto file = read_chr(write_chr(expected, options));
    ASSERT_TRUE(file) << file.error().full_text();
    EXPECT_EQ(*file, expected) << "ids 0, 2 and 3 are undefined; a defined byte of 7 counts as defined";
    EXPECT_EQ(file->skeleton_files[0], "3DData\\NPC\\Mixed.ZMD") << "paths are not normalised";
    EXPECT_TRUE(file->npcs.at(4).model_ids.empty());
}

TEST(ChrFile, undefined_entries_leave_gaps) {
    ChrFile only_one;
    only_one.npcs[1] = NpcModelData{0, "x", {}, {}, {}};
    vosk_testing_files::ChrWriteOptions options;
    // Three entries with only id 1 defined put a gap on both sides, including one behind the last
    // model that must not become an entry.
    options.npc_count = 3;
    auto file = read_chr(write_chr(only_one, options));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->npcs.size(), 1u);
    EXPECT_TRUE(file->npcs.contains(1));
}

TEST(ChrFile, negative_motion_count_means_no_motions) {
    ChrFile source;
    source.npcs[0] = NpcModelData{0, "n", {3}, {}, {{2, 0}}};
    vosk_testing_files::ChrWriteOptions options;
    // The count is a signed 16-bit field: -2 is stored as 0xFFFE, which would mean 65534 motions
    // if read as unsigned. The effect list checked below follows it, so a match shows that no
    // bytes were consumed as motions.
    options.motion_count = -2;
    auto file = read_chr(write_chr(source, options));
    ASSERT_TRUE(file) << file.error().full_text();
    EXPECT_TRUE(file->npcs.at(0).motion_ids.empty());
    EXPECT_EQ(file->npcs.at(0).effect_ids, (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{2, 0}}));
}

TEST(ChrFile, model_table_keeps_ids_ordered_and_unique_whatever_the_insertion_order) {
    ChrFile source;
    source.npcs[9] = NpcModelData{0, "nine", {9}, {}, {}};
    source.npcs.emplace(2, NpcModelData{0, "two", {2}, {}, {}});
    source.npcs[5].name = "five";
    EXPECT_FALSE(source.npcs.emplace(2, NpcModelData{0, "again", {}, {}, {}}).second);
    std::vector<std::uint16_t> ids;
    for (const auto& [id, npc] : source.npcs) {
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{2, 5, 9}));
    EXPECT_EQ(source.npcs.at(2).name, "two") << "an id keeps its first model";
    EXPECT_EQ(source.npcs.find(3), source.npcs.end());
    EXPECT_THROW((void)source.npcs.at(3), std::out_of_range);
    auto file = read_chr(write_chr(source));
    ASSERT_TRUE(file) << file.error().full_text();
    EXPECT_EQ(*file, source);
}

TEST(ChrFile, every_cut_of_the_file_fails_with_unexpected_end) {
    const Bytes bytes = write_chr(sample_chr_file());
    // The full size is left out, so each pass reads a strict prefix, from 0 bytes up to one byte
    // short.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        auto file = read_chr(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        ASSERT_FALSE(file) << "cut at " << size;
        EXPECT_EQ(file.error().full_text(), "Unexpected end of file");
    }
}

TEST(ChrFile, counts_larger_than_the_data_fail_before_allocating) {
    // The huge count sits in the first path table, then in the model ids, then in the motions,
    // where 0x7FFF is the largest positive signed value. Little or nothing follows it.
    const std::vector<Bytes> cases = {
        ByteWriter{}.u16(0xFFFF).null_terminated("a").take(),
        ByteWriter{}.u16(0).u16(0).u16(0).u16(1).u8(1).u16(0).null_terminated("n").u16(0xFFFF).take(),
        ByteWriter{}.u16(0).u16(0).u16(0).u16(1).u8(1).u16(0).null_terminated("n").u16(0).i16(0x7FFF).take(),
    };
    for (const auto& bytes : cases) {
        auto file = read_chr(bytes);
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error().full_text(), "Unexpected end of file");
    }
}

TEST(ChrFile, text_without_nul_fails) {
    auto file = read_chr(ByteWriter{}.u16(1).bytes("no terminator").take());
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().full_text(), "Unexpected end of file");
}

} // namespace
