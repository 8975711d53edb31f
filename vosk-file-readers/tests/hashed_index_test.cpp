/*
 * Tests the index table and its scrambling. Records are written by write_hashed_index, plain or
 * scrambled with given keys, and read_table has to restore header value, hashes and sizes from the
 * bytes. A worked example fixes the key schedule separately, since a round trip would also succeed
 * if writer and reader shared a mistake. The arithmetic rests on a head of 8 bytes, 16 bytes per
 * entry, and scrambling in blocks of 32 bytes.
 */
#include "vosk-file-readers/src/hashed_index.hpp"

#include <random>

#include <gtest/gtest.h>

#include "testing/files/hashed_index_writer.hpp"

namespace {

namespace hashed_index = vosk_file_readers::hashed_index;
using vosk_testing_files::Bytes;
using vosk_testing_files::HashedIndexRecord;
using vosk_testing_files::HashedIndexWriteOptions;

// Keys differ on every run; the seed is printed so that a failure can be replayed.
std::uint64_t key_seed() {
    // Static, so the tests of one run share a seed, while the property is recorded anew for each
    // test that asks.
    static const std::uint64_t seed = std::random_device{}();
    ::testing::Test::RecordProperty("key_seed", std::to_string(seed));
    return seed;
}

HashedIndexRecord record_of(std::size_t entries) {
    HashedIndexRecord record;
    record.header_value = 0xCAFE;
    for (std::size_t i = 0; i < entries; ++i) {
        record.entries.push_back(vosk_testing_files::brask_entry(fmt::format("FILE{}.TXT", i), fmt::format("#{}", i)));
    }
    return record;
}

HashedIndexWriteOptions scrambled(const vosk_file_readers::HashedIndexKeys& keys, std::size_t trailing = 0) {
    HashedIndexWriteOptions options;
    options.scramble = keys;
    // Trailing bytes matter because a block is scrambled only if something follows it.
    options.trailing = Bytes(trailing, 0xA5);
    return options;
}

TEST(HashedIndex, key_schedule_matches_a_worked_example) {
    vosk_file_readers::HashedIndexKeys keys;
    keys.addends = {7, 3, 200}; // a3 above every byte makes the last remainder negative
    keys.moduli = {11, 13, 17, 7};
    std::array<std::uint8_t, 32> block{};
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>((i * 37 + 5) % 256);
    }
    // The state holds a zero byte, which takes the substitute value.
    EXPECT_EQ(hashed_index::next_state(0x12003456, block, keys), 0xE9F3334Cu);

    // Key byte n is state byte key_order[n], counted from the low end, and the pattern repeats
    // every four bytes. From 0x44332211 the order 2, 0, 3, 1 picks 0x33, 0x11, 0x44, 0x22; on a
    // block of zeros the key itself is what remains.
    keys.key_order = {2, 0, 3, 1};
    std::array<std::uint8_t, 32> zeros{};
    hashed_index::apply_block_key(0x44332211, zeros, keys);
    EXPECT_EQ((std::vector<std::uint8_t>(zeros.begin(), zeros.begin() + 8)),
              (std::vector<std::uint8_t>{0x33, 0x11, 0x44, 0x22, 0x33, 0x11, 0x44, 0x22}));
}

TEST(HashedIndex, reads_back_scrambled_tables_of_every_length) {
    const std::uint64_t seed = key_seed();
    SCOPED_TRACE(fmt::format("key seed {}", seed));
    const auto keys = vosk_testing_files::random_hashed_index_keys(seed);
    for (std::size_t entries = 0; entries < 9; ++entries) {
        // These lengths land on and beside the 16 and 32 byte marks. One entry and 16 trailing
        // bytes make exactly one block; 15 leaves it a byte short, and 17 puts a byte after it.
        for (std::size_t trailing : {0, 1, 15, 16, 17, 31, 32, 33}) {
            const HashedIndexRecord record = record_of(entries);
            auto table = hashed_index::read_table(
                vosk_testing_files::write_hashed_index(record, scrambled(keys, trailing)).index, keys);
            ASSERT_TRUE(table) << entries << " entries, " << trailing << " trailing: " << table.error().full_text();
            EXPECT_EQ(table->header_value, 0xCAFEu);
            ASSERT_EQ(table->files.size(), entries);
            for (const auto& entry : record.entries) {
                EXPECT_EQ(table->files.at(entry.hash).size, entry.stored.size());
            }
        }
    }
}

TEST(HashedIndex, leaves_the_last_block_as_stored_when_nothing_follows_it) {
    const auto keys = vosk_testing_files::random_hashed_index_keys(key_seed());
    // 40 bytes: one block, nothing after it: the table is stored plainly, only the count is masked.
    const Bytes plain40 = vosk_testing_files::write_hashed_index(record_of(2)).index;
    const Bytes scrambled40 = vosk_testing_files::write_hashed_index(record_of(2), scrambled(keys)).index;
    ASSERT_EQ(scrambled40.size(), 40u);
    // The first 8 bytes are left out because the masked count lies there.
    EXPECT_EQ(Bytes(scrambled40.begin() + 8, scrambled40.end()), Bytes(plain40.begin() + 8, plain40.end()));
    ASSERT_TRUE(hashed_index::read_table(scrambled40, keys));
    EXPECT_EQ(hashed_index::read_table(scrambled40, keys)->files.size(), 2u);

    // 8 + 32 × 3 bytes: blocks one and two are scrambled, block three is not.
    const Bytes plain = vosk_testing_files::write_hashed_index(record_of(6)).index;
    const Bytes mixed = vosk_testing_files::write_hashed_index(record_of(6), scrambled(keys)).index;
    ASSERT_EQ(mixed.size(), 8u + 32u * 3u);
    EXPECT_NE(Bytes(mixed.begin() + 8, mixed.begin() + 72), Bytes(plain.begin() + 8, plain.begin() + 72));
    EXPECT_EQ(Bytes(mixed.begin() + 72, mixed.end()), Bytes(plain.begin() + 72, plain.end()));
    EXPECT_EQ(hashed_index::read_table(mixed, keys)->files.size(), 6u);
}

TEST(HashedIndex, reads_a_table_without_the_flag_as_stored) {
    const auto keys = vosk_testing_files::random_hashed_index_keys(key_seed());
    // With 40 trailing bytes there are blocks with data behind them, which would be unscrambled if
    // the flag were set. Without it the keys have to go unused.
    for (std::size_t trailing : {0, 1, 40}) {
        HashedIndexWriteOptions options;
        options.trailing = Bytes(trailing, 0x5A);
        auto table =
            hashed_index::read_table(vosk_testing_files::write_hashed_index(record_of(5), options).index, keys);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->files.size(), 5u);
    }
}

TEST(HashedIndex, the_later_of_two_entries_with_one_hash_wins) {
    HashedIndexRecord record = record_of(2);
    record.entries[1].hash = record.entries[0].hash;
    // Five bytes against the two of "#0", so the size tells which entry was kept.
    record.entries[1].stored = {1, 2, 3, 4, 5};
    // The default keys have to pass the modulus check, although a plain table does not need them.
    auto table = hashed_index::read_table(vosk_testing_files::write_hashed_index(record).index, {});
    ASSERT_TRUE(table);
    EXPECT_EQ(table->files.at(record.entries[0].hash).size, 5u);
}

TEST(HashedIndex, rejects_short_tables_and_huge_counts_before_reserving) {
    const auto keys = vosk_testing_files::random_hashed_index_keys(key_seed());
    std::vector<Bytes> damaged;
    // Each cut is shorter than one 16-byte entry, so the count still promises three while the last
    // is incomplete.
    for (std::size_t cut : {1, 8, 15}) {
        HashedIndexWriteOptions options;
        options.cut_bytes = cut;
        damaged.push_back(vosk_testing_files::write_hashed_index(record_of(3), options).index);
    }
    damaged.push_back(Bytes{1, 2, 3, 4, 5, 6, 7});
    HashedIndexWriteOptions huge;
    // At 16 bytes per entry this count asks for almost 4 GiB, far beyond the 48 bytes of entries
    // present.
    huge.count_word = 0x0FFFFFFF;
    damaged.push_back(vosk_testing_files::write_hashed_index(record_of(3), huge).index);
    huge.count_word = 0xFFFFFFFF; // scrambled, and still huge after the mask
    huge.trailing = Bytes(64, 0);
    damaged.push_back(vosk_testing_files::write_hashed_index(record_of(3), huge).index);
    for (const Bytes& bytes : damaged) {
        auto table = hashed_index::read_table(bytes, keys);
        ASSERT_FALSE(table) << bytes.size();
        EXPECT_EQ(table.error().full_text(), "Unexpected end of file");
    }
}

TEST(HashedIndex, refuses_keys_with_a_zero_modulus) {
    vosk_file_readers::HashedIndexKeys keys;
    // A remainder by zero is undefined in C++. The table below is plain, so the keys are checked
    // even when nothing has to be unscrambled.
    keys.moduli = {1, 0, 1, 1};
    EXPECT_FALSE(hashed_index::read_table(vosk_testing_files::write_hashed_index(record_of(1)).index, keys));
}

} // namespace
