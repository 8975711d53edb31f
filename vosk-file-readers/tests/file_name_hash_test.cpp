/*
 * Pins down FileNameHash with fixed values and with pairs of texts that must or must not give the
 * same hash. Two entry points are compared: from, which takes an archive variant, and hash_text,
 * which hashes text directly and keeps the two separators distinct. The local hash helper reduces
 * the first to its plain value.
 */
#include "vosk-file-readers/src/file_name_hash.hpp"

#include <gtest/gtest.h>

#include "vosk-file-readers/src/vfs_path.hpp"

namespace {

using vosk_file_readers::FileNameHash;
using Variant = vosk_file_readers::FileNameHashVariant;

constexpr Variant all_variants[] = {Variant::Keld, Variant::Brask, Variant::Ombrix};

std::uint32_t hash(std::string_view text, Variant variant) {
    return FileNameHash::from(text, variant).value;
}

TEST(FileNameHash, matches_the_fixed_check_values) {
    for (Variant variant : all_variants) {
        EXPECT_EQ(hash("abc", variant), 0xD7A7E12Au);
        EXPECT_EQ(hash("ABC", variant), 0xD7A7E12Au);
        EXPECT_EQ(hash("", variant), 0u);
    }
    EXPECT_EQ(FileNameHash::hash_text("abc"), 0xD7A7E12Au);
    EXPECT_EQ(FileNameHash::hash_text(""), 0u);
    // One character: (seed1 + seed2) XOR T[0x41].
    EXPECT_EQ(FileNameHash::hash_text("A"), 0x5E923AEBu);
}

TEST(FileNameHash, archive_variants_treat_every_separator_alike) {
    // Each pass replaces a pair of separators by one: normalise_path turns three slashes into two,
    // and hashing turns two into one. The raw text with three backslashes gets only the hashing
    // pass, keeps two and so differs.
    const std::string from_three_slashes = vosk_file_readers::normalise_path("3ddata///stb/list.stb");
    ASSERT_EQ(from_three_slashes, "3DDATA//STB/LIST.STB");
    for (Variant variant : all_variants) {
        const std::uint32_t expected = hash("3DDATA\\STB\\LIST.STB", variant);
        EXPECT_EQ(hash("3DDATA/STB/LIST.STB", variant), expected);
        EXPECT_EQ(hash(from_three_slashes, variant), expected);
        EXPECT_NE(hash("3DDATA\\\\\\STB\\LIST.STB", variant), expected) << "one pass leaves two of three";
    }
    EXPECT_NE(FileNameHash::hash_text("A/B"), FileNameHash::hash_text("A\\B"));
}

TEST(FileNameHash, only_brask_and_ombrix_upper_case_beyond_ascii) {
    EXPECT_NE(hash("caf\u00e9", Variant::Keld), hash("CAF\u00c9", Variant::Keld));
    EXPECT_EQ(hash("caf\u00e9", Variant::Brask), hash("CAF\u00c9", Variant::Brask));
    EXPECT_EQ(hash("caf\u00e9", Variant::Ombrix), hash("CAF\u00c9", Variant::Ombrix));
    EXPECT_EQ(hash("caf\u00e9", Variant::Brask), hash("caf\u00e9", Variant::Ombrix));
}

TEST(FileNameHash, counts_characters_not_bytes) {
    // U+0141 indexes the table like "A" (0x41) but enters the second accumulator whole.
    EXPECT_EQ(FileNameHash::hash_text("\u0141"), FileNameHash::hash_text("A"));
    // 0x141 and 0x41 share the low byte 0x41. The accumulator that differs does not show in the
    // hash of a single character, but it does once a second one follows.
    EXPECT_NE(FileNameHash::hash_text("\u0141A"), FileNameHash::hash_text("AA"));
}

} // namespace
