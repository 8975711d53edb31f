/*
 * Builds small PE images with known resources and checks what PeResources reads from them. A
 * damaged header refuses the whole file, whereas a damaged entry stays listed without data. The
 * last test cuts the image at many lengths and accepts success or failure, as long as reported
 * data ends inside the cut.
 */
#include "vosk-file-readers/src/pe_resources.hpp"

#include <gtest/gtest.h>

#include "testing/files/pe_writer.hpp"

namespace {

using vosk_file_readers::ByteView;
using vosk_file_readers::PeResources;
using vosk_testing_files::Bytes;
using vosk_testing_files::PeResourceFixture;
using vosk_testing_files::PeWriteOptions;
using vosk_testing_files::write_pe;

// Type 12 appears on both sides of type 1, and its id 196 comes before 190, so the tests can see
// grouping by type and that ids are not sorted.
std::vector<PeResourceFixture> sample_resources() {
    return {
        {12, 196, {}, {1, 2, 3, 4, 5, 6}},
        {1, 7, {}, {9, 9, 9}},
        {12, 0, u"ARROW", {7, 7}},
        {12, 190, {}, {8}},
    };
}

// Copies the viewed bytes into a container that can be compared with a literal.
Bytes bytes_of(ByteView view) {
    return {view.begin(), view.end()};
}

TEST(PeResources, pe32_and_pe32_plus_give_every_resource_with_its_data) {
    for (const bool plus : {false, true}) {
        const Bytes file = write_pe(sample_resources(), {.pe32_plus = plus});
        const auto read = PeResources::read(file);
        ASSERT_TRUE(read) << read.error().message();
        // The named ARROW resource was added third but is listed first; 196 and 190 then follow in
        // the order they were given.
        const auto groups = read->of_type(12);
        ASSERT_EQ(groups.size(), 3u);
        EXPECT_FALSE(groups[0]->id) << "named entries come first in a directory";
        EXPECT_EQ(groups[1]->id, 196u);
        EXPECT_EQ(groups[2]->id, 190u);
        ASSERT_TRUE(groups[1]->data);
        EXPECT_EQ(bytes_of(*groups[1]->data), (Bytes{1, 2, 3, 4, 5, 6}));
        const auto cursors = read->of_type(1);
        ASSERT_EQ(cursors.size(), 1u);
        EXPECT_EQ(cursors[0]->id, 7u);
        EXPECT_EQ(bytes_of(*cursors[0]->data), (Bytes{9, 9, 9}));
    }
}

TEST(PeResources, damaged_headers_fail_with_a_message) {
    // The resource table is the third data directory, so a count of 2 leaves it out. The magic
    // 0x107 is neither PE32 (0x10B) nor PE32+ (0x20B).
    const std::vector<std::pair<const char*, PeWriteOptions>> cases = {
        {"fewer than 3 data directories", {.data_directory_count = 2}},
        {"resource table past the end", {.resource_table_outside_file = true}},
        {"unknown magic", {.optional_magic = 0x107}},
    };
    for (const auto& [what, options] : cases) {
        const auto read = PeResources::read(write_pe(sample_resources(), options));
        ASSERT_FALSE(read) << what;
        EXPECT_FALSE(read.error().message().empty()) << what;
    }
    Bytes not_pe = write_pe(sample_resources());
    // Breaks the "MZ" signature that every PE file starts with.
    not_pe[0] = 'Z';
    EXPECT_FALSE(PeResources::read(not_pe));
    EXPECT_FALSE(PeResources::read(Bytes{}));
}

TEST(PeResources, unreachable_data_and_looping_entries_give_no_data) {
    // In one image an entry leads back to the root directory, which a reader must not follow
    // forever; in the other the data lies beyond the file. The remaining resources must still be
    // readable.
    for (const PeWriteOptions options :
         {PeWriteOptions{.language_loops_to_root = true}, PeWriteOptions{.data_outside_file = true}}) {
        const auto read = PeResources::read(write_pe(sample_resources(), options));
        ASSERT_TRUE(read) << read.error().message();
        const auto groups = read->of_type(12);
        ASSERT_EQ(groups.size(), 3u);
        EXPECT_FALSE(groups[0]->data) << "the first resource is the damaged one";
        EXPECT_TRUE(groups[1]->data);
    }
}

TEST(PeResources, every_cut_of_the_file_is_read_or_refused_without_reading_outside) {
    const Bytes file = write_pe(sample_resources(), {.pe32_plus = true});
    // A step of 7 shares no factor with 4 or 8, so the cuts fall at every alignment within a
    // field.
    for (std::size_t n = 0; n < file.size(); n += 7) {
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        const auto read = PeResources::read(cut);
        if (read) {
            for (const auto& r : read->resources) {
                if (r.data) {
                    EXPECT_LE(r.file_offset + r.data->size(), n);
                }
            }
        }
    }
}

} // namespace
