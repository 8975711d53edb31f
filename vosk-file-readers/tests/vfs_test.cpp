/*
 * Runs VirtualFilesystem over two in-memory devices to check lookup order, path normalisation and
 * the treatment of errors. The tests put files into a device under normalised names, ask the
 * filesystem for them, often in another spelling, and compare the bytes or a small parsed type.
 * The device pushed first wins; a not-found result passes the request to the second, while another
 * error ends the lookup.
 */
#include "vosk-file-readers/src/vfs.hpp"

#include <gtest/gtest.h>

#include "testing/files/byte_writer.hpp"
#include "testing/files/memory_device.hpp"

namespace {

using vosk_file_readers::VfsError;
using vosk_file_readers::VirtualFilesystem;
using vosk_file_readers::VirtualFilesystemDevice;
using vosk_file_readers::VoskFileReader;
using vosk_testing_files::ByteWriter;
using vosk_testing_files::MemoryDevice;

// A tiny format: a u32 count and that many u16 values.
struct Numbers {
    struct ReadOptions {
        bool doubled = false;
    };
    std::vector<std::uint16_t> values;

    // The count is read first and decides how many values follow, so a count larger than the data
    // makes read_vec fail and that error is returned.
    static vosk_core::Result<Numbers> read(VoskFileReader& reader, const ReadOptions& options) {
        VOSK_TRY(const std::uint32_t count, reader.read_u32());
        VOSK_TRY(auto values, reader.read_vec<std::uint16_t>(count));
        if (options.doubled) {
            for (auto& v : values) {
                // The product is an int cut back to 16 bits: 5 becomes 10, but 40000 would wrap to
                // 14464.
                v = static_cast<std::uint16_t>(v * 2);
            }
        }
        return Numbers{std::move(values)};
    }
};
static_assert(vosk_file_readers::VoskFile<Numbers>);

// vfs owns both devices. The raw pointers let a test change their contents after the handover, and
// are valid only while vfs keeps the devices.
struct Stack {
    MemoryDevice* first;
    MemoryDevice* second;
    VirtualFilesystem vfs;
};

Stack make_stack() {
    auto first = std::make_unique<MemoryDevice>();
    auto second = std::make_unique<MemoryDevice>();
    // Taken before the unique_ptrs are moved from; moving ownership does not move the devices, so
    // these addresses stay right.
    Stack stack{first.get(), second.get(), {}};
    std::vector<std::unique_ptr<VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(first));
    devices.push_back(std::move(second));
    stack.vfs = VirtualFilesystem(std::move(devices));
    return stack;
}

std::string text_of(const vosk_file_readers::VfsFile& file) {
    return std::string(file.bytes().begin(), file.bytes().end());
}

TEST(VirtualFilesystem, earlier_device_hides_later_and_paths_normalise) {
    Stack s = make_stack();
    s.first->add("DATA/A.TXT", "first");
    s.second->add("DATA/A.TXT", "second");
    s.second->add("DATA/B.TXT", "only second");

    EXPECT_EQ(text_of(s.vfs.open_file(" data\\a.txt ").value()), "first");
    EXPECT_EQ(text_of(s.vfs.open_file("DATA/B.TXT").value()), "only second");
    EXPECT_EQ(text_of(s.vfs.open_file(std::filesystem::path("data/b.txt")).value()), "only second");
    // An earlier hit must not be remembered: with the first copy gone, the same name has to reach
    // the second device.
    s.first->remove("DATA/A.TXT");
    EXPECT_EQ(text_of(s.vfs.open_file("DATA/A.TXT").value()), "second");
}

TEST(VirtualFilesystem, missing_everywhere_names_the_normalised_path) {
    Stack s = make_stack();
    auto missing = s.vfs.open_file("data//x.txt");
    ASSERT_FALSE(missing);
    ASSERT_NE(missing.error().as<VfsError>(), nullptr);
    EXPECT_EQ(missing.error().as<VfsError>()->path.text(), "DATA/X.TXT");
    EXPECT_EQ(missing.error().full_text(), "File DATA/X.TXT not found");

    const VirtualFilesystem empty;
    EXPECT_EQ(empty.open_file("a").error().full_text(), "File A not found");
}

TEST(VirtualFilesystem, a_device_error_other_than_not_found_stops_the_lookup) {
    Stack s = make_stack();
    // The second device holds a good copy of the same name, so falling through to it would succeed
    // and hide this failure.
    s.first->add_failure("DATA/BROKEN.ZMS", "Failed to inflate");
    s.second->add("DATA/BROKEN.ZMS", "fine");
    auto result = s.vfs.open_file("DATA/BROKEN.ZMS");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().as<VfsError>(), nullptr);
    EXPECT_EQ(result.error().full_text(), "Failed to inflate");
}

TEST(VirtualFilesystem, read_file_wraps_reader_errors_but_not_open_errors) {
    Stack s = make_stack();
    s.second->add("N.BIN", ByteWriter{}.u32(2).u16(5).u16(6).take());
    // Announces three values but holds one, so the count reads well and the failure comes from the
    // values.
    s.second->add("SHORT.BIN", ByteWriter{}.u32(3).u16(5).take());

    EXPECT_EQ(s.vfs.read_file<Numbers>("n.bin").value().values, (std::vector<std::uint16_t>{5, 6}));
    EXPECT_EQ(s.vfs.read_file_with<Numbers>("n.bin", {.doubled = true}).value().values,
              (std::vector<std::uint16_t>{10, 12}));

    auto truncated = s.vfs.read_file<Numbers>("short.bin");
    ASSERT_FALSE(truncated);
    EXPECT_EQ(truncated.error().full_text(), "Failed to read SHORT.BIN: Unexpected end of file");
    // The prefix with the path wraps the reader's error, which must stay findable by type
    // underneath.
    EXPECT_NE(truncated.error().find<vosk_file_readers::ReadError>(), nullptr);

    auto missing = s.vfs.read_file<Numbers>("none.bin");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().full_text(), "File NONE.BIN not found");
}

} // namespace
