#include "vosk-file-readers/src/text_encoding.hpp"

#include <gtest/gtest.h>

#include "vosk-file-readers/src/reader.hpp"

namespace {

using vosk_file_readers::ByteView;
using vosk_file_readers::reader::decode_string;

ByteView bytes_of(std::string_view s) {
    return ByteView(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

std::string narrow(std::string_view s) {
    return decode_string(bytes_of(s), false);
}
std::string wide(std::string_view s) {
    return decode_string(bytes_of(s), true);
}

constexpr std::string_view fffd = "\xEF\xBF\xBD";

TEST(DecodeString, narrow_mode_cases) {
    struct Case {
        std::string_view bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {std::string_view("abc\0def", 7), "abc"},
        // Valid UTF-8 is taken as it stands, even though it would also decode as EUC-KR.
        {"\xEA\xB0\x80", "\xEA\xB0\x80"},
        // Not UTF-8 and no mark: EUC-KR. C7 D1 B1 DB = U+D55C U+AE00.
        {"\xC7\xD1\xB1\xDB", "\xED\x95\x9C\xEA\xB8\x80"},
        // The CP949 extension that plain EUC-KR tables lack: 8C 63 = U+B620.
        {"\x8C\x63", "\xEB\x98\xA0"},
        // The euro sign, the registered sign and U+327E, the three later additions to the national set.
        {"\xA2\xE6\xA2\xE7\xA2\xE8", "\xE2\x82\xAC\xC2\xAE\xE3\x89\xBE"},
        // A valid UTF-8 string keeps its byte-order mark as U+FEFF.
        {"\xEF\xBB\xBF"
         "abc",
         "\xEF\xBB\xBF"
         "abc"},
        // An invalid one loses the mark and is decoded as UTF-8 with replacements.
        {"\xEF\xBB\xBF"
         "a\xFF"
         "b",
         "a" + std::string(fffd) + "b"},
        // UTF-16 by mark (after the cut at the first NUL, so only units without a zero byte survive).
        {"\xFF\xFE\x5C\xD5", "\xED\x95\x9C"},
        {"\xFE\xFF\xD5\x5C", "\xED\x95\x9C"},
        {std::string_view("\xFF\xFE"
                          "A\x00",
                          4),
         "\xEF\xBF\xBD"},
        // Bad EUC-KR: a lead byte before ASCII gives U+FFFD and the ASCII byte survives; a lone lead at the end too.
        {"\xC7"
         "A\xC7",
         std::string(fffd) + "A" + std::string(fffd)},
        {"\x80\xFF", std::string(fffd) + std::string(fffd)},
        // Longer ASCII runs, read a word at a time: a NUL or a non-ASCII byte in any word still counts.
        {std::string_view("abcdefgh\0ij", 11), "abcdefgh"},
        {std::string_view("abcdefg\0", 8), "abcdefg"},
        {"abcdefghijklmnop", "abcdefghijklmnop"},
        {"abcdefghijkl\xC7\xD1", "abcdefghijkl\xED\x95\x9C"},
        {"abcdefghijkl\xEA\xB0\x80xyz", "abcdefghijkl\xEA\xB0\x80xyz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(narrow(c.bytes), c.expected) << "input of " << c.bytes.size() << " bytes";
    }
}

TEST(DecodeString, wide_mode_cases) {
    struct Case {
        std::string_view bytes;
        std::string expected;
    };
    const Case cases[] = {
        {std::string_view("A\x00"
                          "B\x00\x00\x00"
                          "C\x00",
                          8),
         "AB"},
        // A zero pair at an odd offset does not end the text: 'A' 00 | 00 'B'... decodes all units.
        {std::string_view("A\x00\x00\x42", 4), std::string("A") + "\xE4\x88\x80"},
        // Three bytes, no zero pair: the odd byte is U+FFFD.
        {std::string_view("A\x00"
                          "B",
                          3),
         "A" + std::string(fffd)},
        // An unpaired surrogate.
        {std::string_view("\x00\xD8"
                          "A\x00",
                          4),
         std::string(fffd) + "A"},
        // A surrogate pair: U+1F600.
        {std::string_view("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},
        // An ASCII run, then a unit beyond it, a lone surrogate and an odd byte.
        {std::string_view("A\x00"
                          "B\x00\x5C\xD5\x00\xDC"
                          "C\x00"
                          "D",
                          11),
         "AB\xED\x95\x9C" + std::string(fffd) + "C" + std::string(fffd)},
        // Big-endian by mark; no UTF-8 attempt first.
        {std::string_view("\xFE\xFF\x00"
                          "A",
                          4),
         "A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wide(c.bytes), c.expected) << "input of " << c.bytes.size() << " bytes";
    }
}

TEST(TextEncoding, utf8_validity_follows_the_strict_rules) {
    EXPECT_TRUE(vosk_file_readers::is_valid_utf8(bytes_of("plain \xF0\x9F\x98\x80")));
    EXPECT_FALSE(vosk_file_readers::is_valid_utf8(bytes_of("\xC0\xAF")));         // overlong
    EXPECT_FALSE(vosk_file_readers::is_valid_utf8(bytes_of("\xED\xA0\x80")));     // surrogate
    EXPECT_FALSE(vosk_file_readers::is_valid_utf8(bytes_of("\xF4\x90\x80\x80"))); // past U+10FFFF
    EXPECT_FALSE(vosk_file_readers::is_valid_utf8(bytes_of("ab\xE0\xA0")));       // cut short
    // Maximal subparts: each bad sequence gives one U+FFFD.
    EXPECT_EQ(vosk_file_readers::decode_utf8(bytes_of("\xE0\xA0"
                                                      "A\xF0\x80")),
              std::string(fffd) + "A" + std::string(fffd) + std::string(fffd));
}

TEST(TextEncoding, euc_kr_round_trip_of_every_mapped_character_sample) {
    // Hangul syllables, a Hanja and a symbol survive encode → decode.
    const std::string text = "\xEA\xB0\x80\xED\x9E\xA3\xE4\xB8\x80\xE2\x80\xBB plain";
    const std::string encoded = vosk_file_readers::encode_euc_kr(text);
    EXPECT_EQ(vosk_file_readers::decode_euc_kr(bytes_of(encoded)), text);
    EXPECT_EQ(vosk_file_readers::encode_euc_kr("\xED\x95\x9C"), "\xC7\xD1");
    EXPECT_EQ(vosk_file_readers::encode_euc_kr("\xE3\x89\xBE"), "\xA2\xE8") << "U+327E";
    EXPECT_EQ(vosk_file_readers::encode_euc_kr("\xC3\xA9"), "&#233;") << "é has no EUC-KR form";
}

} // namespace
