#include "vosk-file-readers/src/vfs_path.hpp"

#include <gtest/gtest.h>

namespace {

using vosk_file_readers::normalise_path;
using vosk_file_readers::VfsPath;
using vosk_file_readers::VfsPathBuf;

TEST(VfsPath, normalisation_cases) {
    struct Case {
        std::string_view input;
        std::string_view expected;
    };
    const Case cases[] = {
        {"3DDATA/STB/LIST_FACEITEM.STB", "3DDATA/STB/LIST_FACEITEM.STB"},
        {"  3ddata\\stb\\list_faceitem.stb \t", "3DDATA/STB/LIST_FACEITEM.STB"},
        {"a//b", "A/B"},
        {"a///b", "A//B"},          // one pass: a run of three keeps two
        {"a////b", "A//B"},         // four become two as well
        {"a\\\\\\b", "A//B"},       // backslashes are slashes first
        {"a/ b /c", "A/ B /C"},     // inner blanks stay
        {"/a/./../b", "/A/./../B"}, // nothing else changes
        {"stra\xC3\x9F"
         "e",
         "STRASSE"}, // full mapping: ß becomes SS
        {"\xC2\xA0"
         "x\xE3\x80\x80",
         "X"},                                      // non-ASCII white space is trimmed (U+00A0, U+3000)
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"}, // é → É
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalise_path(c.input), c.expected) << "input: " << c.input;
    }
}

TEST(VfsPath, conversions_normalise_text_once) {
    const VfsPathBuf buf("a\\b.txt");
    EXPECT_EQ(buf.text(), "A/B.TXT");
    const VfsPath borrowed(buf);
    EXPECT_EQ(borrowed.text().data(), buf.text().data()) << "a VfsPathBuf is borrowed, not normalised again";
    EXPECT_EQ(VfsPath(std::string("a/b.txt")), borrowed);
    EXPECT_EQ(VfsPathBuf(VfsPath("x//y")).text(), "X/Y");
}

TEST(VfsPath, host_path_with_invalid_utf8_becomes_replacement_characters) {
    const std::filesystem::path host(std::string("data/\xFF"
                                                 "a.stb"));
    EXPECT_EQ(VfsPath(host).text(), "DATA/\xEF\xBF\xBD"
                                    "A.STB");
}

} // namespace
