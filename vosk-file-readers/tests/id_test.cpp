/*
 * Checks how IdFile::read turns lines of text into a map from name to number. Each text is parsed
 * through read_id and the whole map is compared, so a line that should be dropped shows up as an
 * extra key.
 */
#include "vosk-file-readers/src/id.hpp"

#include <gtest/gtest.h>

#include "testing/files/id_writer.hpp"

namespace {

using vosk_file_readers::IdFile;
using vosk_file_readers::VoskFileReader;
using vosk_testing_files::Bytes;

// The bytes outlive the reader that refers to them. A failed read is reported here and then
// replaced by an empty file, so callers can use the result without checking it.
IdFile read_id(std::string_view text) {
    const Bytes bytes(text.begin(), text.end());
    VoskFileReader reader(bytes);
    auto file = IdFile::read(reader, {});
    EXPECT_TRUE(file) << "reading an ID file never fails";
    return file ? *file : IdFile{};
}

using Ids = std::unordered_map<std::string, std::int32_t, vosk_file_readers::TextHash, std::equal_to<>>;

TEST(IdFile, reads_name_number_lines_and_skips_lines_without_a_number) {
    struct Case {
        const char* name;
        std::string_view text;
        Ids ids;
    };
    // A bad number costs only its own line: 2147483648 is one above the 32-bit maximum, so A is
    // dropped rather than clamped and B is still read. Invalid UTF-8 also loses the lines after
    // it, which is why C is absent.
    const Case cases[] = {
        {"name only, then a valid line", "LONELY\nBTN_OK 3\n", {{"BTN_OK", 3}}},
        {"further tokens are ignored", "NAME 12 more words\r\n", {{"NAME", 12}}},
        {"not a number", "BAD x12\nNEG -7\n", {{"NEG", -7}}},
        {"blank last line and blanks", "\t A \t 1 \r\n\r\n   \n", {{"A", 1}}},
        {"last line without LF", "A 1\nB +2", {{"A", 1}, {"B", 2}}},
        {"a later line replaces a name", "A 1\nA 5\n", {{"A", 5}}},
        {"too large", "A 2147483648\nB 2147483647\n", {{"B", 2147483647}}},
        {"CR is blank space", "A\r5\n", {{"A", 5}}},
        {"UTF-8 names", "\xED\x95\x9C 9\n", {{"\xED\x95\x9C", 9}}},
        {"empty", "", {}},
        {"invalid UTF-8 ends the list", "A 1\nB\xFF 2\nC 3\n", {{"A", 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_id(c.text).ids, c.ids) << c.name;
    }
}

TEST(IdFile, writer_output_reads_back) {
    IdFile file;
    file.ids = {{"UI_A", 0}, {"UI_B", -3}, {"UI_C", 2000}};
    // The trailer is a name without a number, so it must be skipped for the result to equal the
    // file written.
    const Bytes bytes = vosk_testing_files::write_id(file, {.line_ending = "\n", .trailer = "UI_D"});
    EXPECT_EQ(read_id(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())), file);
}

} // namespace
