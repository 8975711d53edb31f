/*
 * Checks the reader of the keys file by writing made-up keys as TOML and comparing what comes
 * back. Reading has two stages: load_keys_file or parse_keys_file checks the tables that are
 * present, and functions such as keld_keys then build one kind of keys from them. A damaged table
 * therefore fails the parse, while an absent one is reported only when its keys are asked for.
 * Error texts have to name the table and field at fault without repeating values from the file.
 */
#include "src/settings/keys_file.hpp"

#include <optional>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/tests/app/test_folder.hpp"
#include "testing/files/hashed_index_writer.hpp"
#include "testing/files/host_fifo.hpp"
#include "testing/files/masked_index_writer.hpp"
#include "testing/servers/packet_codec_keys_generator.hpp"

namespace vosk_client {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Gives two lower-case digits for each byte, padded with zero, so {0x0a, 0xff} becomes "0aff".
// Without the padding the text would fall short of the fixed digit count that the reader demands.
template <std::size_t N>
std::string hex(const std::array<std::uint8_t, N>& bytes) {
    std::string out;
    for (std::uint8_t b : bytes) {
        out += fmt::format("{:02x}", b);
    }
    return out;
}

// Writes an array as TOML, so {1, 2, 3} becomes "[1, 2, 3]". The cast to unsigned makes small
// integer and enum types alike print as plain numbers.
template <class T, std::size_t N>
std::string list(const std::array<T, N>& values) {
    std::vector<unsigned> numbers;
    for (T v : values) {
        numbers.push_back(static_cast<unsigned>(v));
    }
    return fmt::format("[{}]", fmt::join(numbers, ", "));
}

// Made-up keys of every kind, written out as a keys file.
struct Sample {
    vosk_file_readers::KeldKeys keld;
    vosk_file_readers::OmbrixKeys ombrix;
    vosk_network_zarn::PacketCodecKeys codec;

    // All three generators get the same seed, so one number is enough to make the whole sample
    // again.
    explicit Sample(std::uint32_t seed)
        : keld(vosk_testing_files::random_keld_keys(seed)), ombrix(vosk_testing_files::random_ombrix_keys(seed)),
          codec(vosk_testing_servers::generate_packet_codec_keys(seed)) {}

    // The mask is written with upper-case hex digits, as is offset_key in masked_index(), while
    // the other hex fields use lower case. The round trip so covers both spellings.
    std::string hashed_index() const {
        const auto& k = keld.index;
        return fmt::format("[hashed_index]\ncount_mask = \"{:08X}\"\naddends = {}\nmoduli = {}\nkey_order = {}\n",
                           k.count_mask, list(k.addends), list(k.moduli), list(k.key_order));
    }
    // The entry at position i of keld.files belongs to the extension at position i of
    // keld_extensions, and the reader has to pair them in the same way.
    std::string keld_tables() const {
        std::string out;
        for (std::size_t i = 0; i < vosk_file_readers::keld_extensions.size(); ++i) {
            out += fmt::format("[keld.{}]\nkey = \"{}\"\ncounter = \"{}\"\n", vosk_file_readers::keld_extensions[i],
                               hex(keld.files[i].key), hex(keld.files[i].counter));
        }
        return out;
    }
    // The multiplier and addends have to stay last: archive_tables_check_their_sizes_and_ranges
    // cuts this text at "multiplier" and appends its own ending.
    std::string masked_index() const {
        return fmt::format("[masked_index]\ncount_key = \"{:02x}\"\noffset_key = \"{:02X}\"\nsize_key = \"{:02x}\"\n"
                           "hash_key = \"{:02x}\"\nmultiplier = {}\naddends = {}\n",
                           ombrix.count_key, ombrix.offset_key, ombrix.size_key, ombrix.hash_key, ombrix.multiplier,
                           list(ombrix.addends));
    }
    // Writes the table with at most one line changed. Without arguments every line is kept,
    // because no key has an empty name. With ("login_seed", "") the line is left out, and with
    // ("login_seed", "123456789") it reads login_seed = 123456789.
    std::string packet_codec(std::string_view replace_key = {}, std::string_view replacement = {}) const {
        std::vector<std::pair<std::string, std::string>> lines = {
            {"login_seed", fmt::format("\"{:08x}\"", codec.login_seed)},
            {"login_row_seed_types", list(codec.login_row_seed_types)},
            {"login_index_seed_type", fmt::format("{}", static_cast<unsigned>(codec.login_index_seed_type))},
            {"seed_type_mapping", list(codec.seed_type_mapping)},
            {"client_head_bits", list(codec.client_head.bit_positions)},
            {"server_head_bits", list(codec.server_head.bit_positions)},
            {"head_mask_rows", list(codec.head_mask_rows)},
            {"payload_row_offset", fmt::format("{}", codec.payload_row_offset)},
            {"payload_column_offset", fmt::format("{}", codec.payload_column_offset)}};
        std::string out = "[packet_codec]\n";
        for (const auto& [key, value] : lines) {
            if (key != replace_key) {
                out += fmt::format("{} = {}\n", key, value);
            } else if (!replacement.empty()) {
                // The replacement goes in as raw TOML, so a case that wants a string has to bring
                // its own quotes.
                out += fmt::format("{} = {}\n", key, replacement);
            }
        }
        return out;
    }
    // Each piece opens with its own table header and ends with a line break, so the pieces can be
    // joined in any order.
    std::string all() const { return hashed_index() + keld_tables() + masked_index() + packet_codec(); }
};

// The static is set once per process, so all tests share one seed and it is printed once. Using
// the printed number in its place repeats a failing run with the same keys.
std::uint32_t run_seed() {
    static const std::uint32_t seed = [] {
        const std::uint32_t s = std::random_device{}();
        std::printf("keys file test seed: %u\n", s);
        return s;
    }();
    return seed;
}

// Compares field by field; a field added to HashedIndexKeys has to be added here too, or a
// difference in it goes unnoticed.
bool same(const vosk_file_readers::HashedIndexKeys& a, const vosk_file_readers::HashedIndexKeys& b) {
    return a.count_mask == b.count_mask && a.addends == b.addends && a.moduli == b.moduli && a.key_order == b.key_order;
}

TEST(KeysFile, reads_every_table_back_to_the_same_keys) {
    const Sample sample(run_seed());
    const auto folder = testing::make_test_folder();
    testing::write_text(folder / "keys.toml", sample.all());
    const auto keys = load_keys_file(folder / "keys.toml");
    ASSERT_TRUE(keys.has_value()) << keys.error().full_text();

    const auto keld = keld_keys(*keys);
    ASSERT_TRUE(keld.has_value());
    EXPECT_TRUE(same(keld->index, sample.keld.index));
    for (std::size_t i = 0; i < keld->files.size(); ++i) {
        EXPECT_EQ(keld->files[i].key, sample.keld.files[i].key);
        EXPECT_EQ(keld->files[i].counter, sample.keld.files[i].counter);
    }
    // The brask keys come from the same [hashed_index] table as the keld ones and need no table of
    // their own.
    EXPECT_TRUE(same(brask_keys(*keys)->index, sample.keld.index));

    const auto ombrix = ombrix_keys(*keys);
    ASSERT_TRUE(ombrix.has_value());
    EXPECT_EQ(ombrix->count_key, sample.ombrix.count_key);
    EXPECT_EQ(ombrix->offset_key, sample.ombrix.offset_key);
    EXPECT_EQ(ombrix->size_key, sample.ombrix.size_key);
    EXPECT_EQ(ombrix->hash_key, sample.ombrix.hash_key);
    EXPECT_EQ(ombrix->multiplier, sample.ombrix.multiplier);
    EXPECT_EQ(ombrix->addends, sample.ombrix.addends);

    const auto codec = packet_codec_keys(*keys);
    ASSERT_TRUE(codec.has_value());
    EXPECT_EQ(codec->login_seed, sample.codec.login_seed);
    EXPECT_EQ(codec->login_row_seed_types, sample.codec.login_row_seed_types);
    EXPECT_EQ(codec->login_index_seed_type, sample.codec.login_index_seed_type);
    EXPECT_EQ(codec->seed_type_mapping, sample.codec.seed_type_mapping);
    EXPECT_EQ(codec->client_head.bit_positions, sample.codec.client_head.bit_positions);
    EXPECT_EQ(codec->server_head.bit_positions, sample.codec.server_head.bit_positions);
    EXPECT_EQ(codec->head_mask_rows, sample.codec.head_mask_rows);
    EXPECT_EQ(codec->payload_row_offset, sample.codec.payload_row_offset);
    EXPECT_EQ(codec->payload_column_offset, sample.codec.payload_column_offset);
}

TEST(KeysFile, missing_tables_are_named_when_their_keys_are_asked_for) {
    const Sample sample(run_seed());
    const auto only_codec = parse_keys_file(sample.packet_codec());
    ASSERT_TRUE(only_codec.has_value());
    // The keld keys need two tables, and [hashed_index] is looked for first. The message names
    // [keld] only once the index table is there, as in only_index below.
    EXPECT_EQ(keld_keys(*only_codec).error().message(), "The keys file has no [hashed_index] table");
    EXPECT_EQ(brask_keys(*only_codec).error().message(), "The keys file has no [hashed_index] table");
    EXPECT_EQ(ombrix_keys(*only_codec).error().message(), "The keys file has no [masked_index] table");
    EXPECT_TRUE(packet_codec_keys(*only_codec).has_value());

    const auto only_index = parse_keys_file(sample.hashed_index());
    EXPECT_EQ(keld_keys(*only_index).error().message(), "The keys file has no [keld] table");
    EXPECT_EQ(packet_codec_keys(*only_index).error().message(), "The keys file has no [packet_codec] table");
    // A default KeysFile behaves like a file without any table.
    EXPECT_EQ(packet_codec_keys(KeysFile{}).error().message(), "The keys file has no [packet_codec] table");
}

struct BadKeys {
    std::string_view name;
    // The field of [packet_codec] that is changed; everything else in the table stays valid, so
    // the error can only come from this one.
    std::string_view key;
    std::string_view replacement; // empty: the key is left out
    std::string_view error_contains;
};

class KeysFileRejects : public ::testing::TestWithParam<BadKeys> {};

TEST_P(KeysFileRejects, a_damaged_codec_table_without_showing_values) {
    const Sample sample(run_seed());
    const auto keys = parse_keys_file(sample.packet_codec(GetParam().key, GetParam().replacement));
    ASSERT_FALSE(keys.has_value());
    const std::string text = keys.error().full_text();
    EXPECT_THAT(text, HasSubstr(GetParam().error_contains));
    // Searched for in the same eight lower-case digits that packet_codec() writes, the form in
    // which a quoted line would show it.
    EXPECT_THAT(text, Not(HasSubstr(fmt::format("{:08x}", sample.codec.login_seed))));
    // A replacement of one or two characters, such as -1, could turn up in a message by chance. An
    // empty one is part of every text, so the check would fail for the case that leaves the key
    // out.
    if (GetParam().replacement.size() > 2) {
        EXPECT_THAT(text, Not(HasSubstr(GetParam().replacement)));
    }
}

// Values are chosen to get past the earlier checks. "abcdefgh" has the right 8 characters, so only
// g and h are wrong, while "abcdef1" has 7. The 16 row types end in 4, one above the limit. The
// client head bits are 40 values, all within 0-39, but 0 comes twice and 1 is absent, so only the
// permutation check can refuse them. The single value 40 for the server head is refused for its
// count before its range matters.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeysFileRejects,
    ::testing::Values(
        BadKeys{"missing_seed", "login_seed", "", "[packet_codec] login_seed is missing"},
        BadKeys{"short_seed", "login_seed", "\"abcdef1\"", "login_seed must hold 8 hex digits"},
        BadKeys{"seed_not_hex", "login_seed", "\"abcdefgh\"", "not a hex digit"},
        BadKeys{"seed_as_number", "login_seed", "123456789", "login_seed is not a string"},
        BadKeys{"row_types_too_short", "login_row_seed_types", "[0, 1, 2]", "must hold 16 values, not 3"},
        BadKeys{"row_type_out_of_range", "login_row_seed_types", "[0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 4]",
                "outside 0-3"},
        BadKeys{"index_type_out_of_range", "login_index_seed_type", "-1", "outside 0-3"},
        BadKeys{"mapping_as_text", "seed_type_mapping", "\"0123\"", "is not an array"},
        BadKeys{
            "head_not_a_permutation", "client_head_bits",
            "[0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, "
            "28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39]",
            "client_head_bits is not a permutation"},
        BadKeys{"head_bit_out_of_range", "server_head_bits", "[40]", "must hold 40 values"},
        BadKeys{"mask_row_out_of_range", "head_mask_rows", "[0, 1, 2, 3, 16]", "outside 0-15"},
        BadKeys{"row_offset_float", "payload_row_offset", "1.5", "not an integer"},
        BadKeys{"column_offset_out_of_range", "payload_column_offset", "2048", "outside 0-2047"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(KeysFile, archive_tables_check_their_sizes_and_ranges) {
    const Sample sample(run_seed());
    struct Case {
        std::string text;
        std::string_view error_contains;
    };
    std::string keld_without_zsc = sample.keld_tables();
    // Cuts the text from the ZSC header to its end; the tables before it stay complete.
    keld_without_zsc.resize(keld_without_zsc.find("[keld.ZSC]"));
    const std::string masked = sample.masked_index();
    // Each entry breaks one rule, mostly by the smallest step. A modulus of 0 is refused because
    // dividing by it has no result. 4294967296 is one more than 32 bits can hold, 256 one more
    // than a byte, and a key_order of 4 is one past the last of four positions. The texts for the
    // index table are written by hand, since their messages do not depend on the random sample.
    const Case cases[] = {
        {"[hashed_index]\ncount_mask = \"00000000\"\naddends = [1, 2, 3]\nmoduli = [1, 0, 1, 1]\nkey_order = [0, 1, 2, "
         "3]\n",
         "[hashed_index] moduli holds a value outside 1-4294967295"},
        {"[hashed_index]\ncount_mask = \"00000000\"\naddends = [1, 2, 4294967296]\nmoduli = [1, 1, 1, 1]\nkey_order = "
         "[0, 1, 2, 3]\n",
         "[hashed_index] addends holds a value outside"},
        {"[hashed_index]\ncount_mask = \"00000000\"\naddends = [1, 2, 3]\nmoduli = [1, 1, 1, 1]\nkey_order = [0, 1, 2, "
         "4]\n",
         "[hashed_index] key_order holds a value outside 0-3"},
        {keld_without_zsc, "[keld.ZSC] is missing"},
        {"[keld]\nCHR = 1\n", "[CHR] is not a table"},
        {"[keld.CHR]\nkey = \"00\"\n", "[keld.CHR] key must hold 32 hex digits"},
        {masked.substr(0, masked.find("multiplier")) + "multiplier = 256\naddends = [0, 0, 0, 0, 0, 0, 0, 0]\n",
         "[masked_index] multiplier holds a value outside 0-255"},
        {masked.substr(0, masked.find("multiplier")) + "multiplier = 1\naddends = [0, 0, 0, 0, 0, 0, 0]\n",
         "[masked_index] addends must hold 8 values, not 7"},
        {"masked_index = 5\n", "[masked_index] is not a table"},
    };
    for (const Case& c : cases) {
        const auto keys = parse_keys_file(c.text);
        ASSERT_FALSE(keys.has_value()) << c.text;
        EXPECT_THAT(keys.error().full_text(), HasSubstr(c.error_contains)) << c.text;
    }
}

TEST(KeysFile, syntax_errors_and_missing_files_show_no_content) {
    const auto keys = parse_keys_file("[packet_codec]\nlogin_seed = \"secretvalue\" junk\n");
    ASSERT_FALSE(keys.has_value());
    EXPECT_THAT(keys.error().full_text(), HasSubstr("The keys file is not valid TOML (line 2"));
    EXPECT_THAT(keys.error().full_text(), Not(HasSubstr("junk")));
    EXPECT_THAT(keys.error().full_text(), Not(HasSubstr("secretvalue")));

    const auto missing = load_keys_file(testing::make_test_folder() / "none.toml");
    ASSERT_FALSE(missing.has_value());
    EXPECT_THAT(missing.error().full_text(), HasSubstr("Failed to read the keys file"));
}

TEST(KeysFile, a_folder_or_a_fifo_fails_like_an_unreadable_file_without_waiting) {
    const auto folder = testing::make_test_folder();
    std::filesystem::create_directory(folder / "keys.toml");
    const vosk_testing_files::HostFifo fifo(folder / "fifo.toml");
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {folder / "keys.toml", "Is a directory"},
        {fifo.path(), "Not a regular file"},
    };
    for (const auto& [path, text] : cases) {
        // Two layers: the optional is empty until the call has returned, and the Result inside
        // holds the keys or the error. In the checks below, keys->has_value() asks the Result, not
        // the optional.
        std::optional<vosk_core::Result<KeysFile>> keys;
        ASSERT_TRUE(fifo.returns_in_time([&] { keys.emplace(load_keys_file(path)); })) << path;
        ASSERT_FALSE(keys->has_value()) << path;
        EXPECT_EQ(keys->error().full_text(), "Failed to read the keys file " + path.string() + ": " + text);
    }
}

TEST(KeysFile, an_empty_file_has_no_tables) {
    const auto keys = parse_keys_file("");
    ASSERT_TRUE(keys.has_value());
    // An empty text is valid TOML, so parsing succeeds, and each table member tests false when its
    // table is absent.
    EXPECT_FALSE(keys->hashed_index || keys->keld || keys->masked_index || keys->packet_codec);
}

} // namespace
} // namespace vosk_client
