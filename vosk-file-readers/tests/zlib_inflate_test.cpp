/*
 * Checks inflate_zlib by inflating streams compressed from a known pattern: the output must match,
 * bytes after the stream are ignored, and the second argument caps the output size.
 */
#include "vosk-file-readers/src/zlib_inflate.hpp"

#include <gtest/gtest.h>

#include "testing/files/hashed_index_writer.hpp"

namespace {

using vosk_file_readers::inflate_zlib;
using vosk_testing_files::Bytes;

Bytes compressed(std::size_t size) {
    Bytes plain(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Makes each byte depend on its position, so a single index can be checked: 99999 % 251 is
        // 101.
        plain[i] = static_cast<std::uint8_t>(i % 251);
    }
    return vosk_testing_files::zlib_compress(plain);
}

TEST(ZlibInflate, inflates_to_the_end_of_the_stream_and_ignores_what_follows) {
    Bytes stream = compressed(100'000);
    stream.insert(stream.end(), {1, 2, 3});
    auto out = inflate_zlib(stream, 1'000'000);
    ASSERT_TRUE(out) << out.error().full_text();
    ASSERT_EQ(out->size(), 100'000u);
    EXPECT_EQ((*out)[99'999], 99'999 % 251);
    // A stream that holds nothing is valid, unlike the input of no bytes at all in the next test.
    EXPECT_EQ(inflate_zlib(vosk_testing_files::zlib_compress({}), 10)->size(), 0u);
}

TEST(ZlibInflate, fails_on_damaged_cut_and_oversized_streams) {
    const Bytes stream = compressed(10'000);
    Bytes bad_header = stream;
    bad_header[0] ^= 0xFF;
    const Bytes cut(stream.begin(), stream.end() - 10);
    // The first three inputs get a generous cap, so only the damage can fail them; the last is
    // intact but one byte over its cap.
    for (const auto& [input, cap] :
         {std::pair{bad_header, std::size_t{1'000'000}}, std::pair{cut, std::size_t{1'000'000}},
          std::pair{Bytes{}, std::size_t{1'000'000}}, std::pair{stream, std::size_t{9'999}}}) {
        auto out = inflate_zlib(input, cap);
        ASSERT_FALSE(out) << input.size() << " " << cap;
        EXPECT_TRUE(out.error().message().starts_with("Inflate error: ")) << out.error().message();
    }
    EXPECT_TRUE(inflate_zlib(stream, 10'000)) << "exactly at the cap is fine";
}

} // namespace
