/*
 * Checks the in-memory asset reader, which answers the file and directory questions of a reader
 * from a set of inserted paths.
 */
#include "engine/asset/memory_reader.hpp"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Directories are never inserted: a and a/c exist only because files lie below them, and listing a
// gives its direct children, not d.txt.
TEST(MemoryReader, answers_files_directories_and_not_found) {
    MemoryReader reader;
    reader.insert("a/b.txt", std::string_view("hi"));
    reader.insert("a/c/d.txt", std::string_view(""));
    EXPECT_EQ(reader.read("a/b.txt"), (Bytes{'h', 'i'}));
    ASSERT_FALSE(reader.read("a/x.txt"));
    EXPECT_EQ(reader.read("a/x.txt").error().path, "a/x.txt");
    // Starts with old content to show that read_into replaces the buffer instead of appending to
    // it.
    Bytes buffer{'o', 'l', 'd'};
    EXPECT_TRUE(reader.read_into("a/b.txt", buffer));
    EXPECT_EQ(buffer, (Bytes{'h', 'i'}));
    EXPECT_EQ(reader.read_into("a/x.txt", buffer).error().path, "a/x.txt");
    EXPECT_TRUE(reader.is_file("a/b.txt"));
    EXPECT_FALSE(reader.is_file("a"));
    EXPECT_TRUE(reader.is_dir("a"));
    // A trailing slash is accepted for a directory.
    EXPECT_TRUE(reader.is_dir("a/c/"));
    EXPECT_FALSE(reader.is_dir("a/b.txt"));
    EXPECT_EQ(reader.read_dir("a"), (std::vector<std::string>{"b.txt", "c"}));
    EXPECT_FALSE(reader.read_dir("z"));
    EXPECT_EQ(reader.metadata("a/b.txt")->length, 2u);
    EXPECT_TRUE(reader.metadata("a")->is_directory);
    // Watching succeeds here, so code that asks for it needs no special case for this reader.
    EXPECT_TRUE(reader.watch("a/b.txt", std::nullopt));
    EXPECT_TRUE(reader.watch_for_changes());
}

} // namespace
