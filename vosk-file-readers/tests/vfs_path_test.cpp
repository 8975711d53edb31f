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

// The ASCII rules one byte at a time, as the word-wise normaliser must apply them.
std::string normalise_ascii_bytewise(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool slash = text[i] == '/' || text[i] == '\\';
        if (slash && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '\\')) {
            ++i;
        }
        const char c = text[i];
        out += slash ? '/' : (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!out.empty() && blank(out.back())) {
        out.pop_back();
    }
    std::size_t begin = 0;
    while (begin < out.size() && blank(out[begin])) {
        ++begin;
    }
    return out.substr(begin);
}

TEST(VfsPath, ascii_paths_of_every_length_and_slash_position_normalise_as_byte_by_byte) {
    // Every length around the eight-byte steps and the inline capacity, with pairs of slashes
    // and backslashes at every position (so across step boundaries too), letters at the ends of
    // the lower-case range and white space to trim.
    const std::string alphabet = "az`{AZ@[09_.-";
    for (std::size_t length = 0; length <= 60; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i) {
                text += alphabet[(i * 7 + length) % alphabet.size()];
            }
            for (const std::string_view insert : {"//", "\\\\", "/\\/", "///", " \t", "\\"}) {
                std::string with = text;
                with.insert(at, insert);
                EXPECT_EQ(normalise_path(with), normalise_ascii_bytewise(with)) << "input: " << with;
                EXPECT_EQ(VfsPathBuf(with).text(), normalise_ascii_bytewise(with)) << "input: " << with;
            }
        }
    }
}

TEST(VfsPath, short_and_long_paths_survive_copies_moves_and_trimming) {
    const std::string long_text(100, 'x');
    for (const std::string& text : {std::string("a/b"), std::string(40, 'q'), std::string(41, 'q'), long_text,
                                    "   " + std::string(40, 'r') + "   ", "\t" + long_text + " "}) {
        const VfsPathBuf path(text);
        const std::string expected = normalise_ascii_bytewise(text);
        VfsPathBuf copy = path;
        EXPECT_EQ(copy.text(), expected);
        VfsPathBuf moved = std::move(copy);
        EXPECT_EQ(moved.text(), expected);
        copy = moved; // assigned after the move
        EXPECT_EQ(copy.text(), expected);
        moved = VfsPathBuf("other");
        EXPECT_EQ(moved.text(), "OTHER");
        EXPECT_EQ(path, copy);
        EXPECT_LT(VfsPathBuf("A"), path);
        VfsPath owned(text);
        const VfsPath owned_copy = owned;
        EXPECT_EQ(owned_copy.text(), expected);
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
