#pragma once

// A generated game data tree: the tables the database builders read, a few coherent rows each
// (small) or thousands of rows (realistic, for benchmarks). The content is invented for tests.
// Building is deterministic: the same size always gives the same bytes.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "testing/files/byte_writer.hpp"
#include "testing/files/memory_device.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_testing_sample_data {

enum class SampleSize { Small, Realistic };

// Files by normalised data path ("3DDATA/STB/LIST_WEAPON.STB").
struct SampleDataTree {
    std::map<std::string, vosk_testing_files::Bytes> files;
};

[[nodiscard]] SampleDataTree build_sample_data(SampleSize size);

// Adds every file of the tree to an in-memory device.
void add_to_device(const SampleDataTree& tree, vosk_testing_files::MemoryDevice& device);

// Writes every file below `out` (created when missing), with the data path's folders as folders.
[[nodiscard]] vosk_core::Result<void> write_sample_data(const SampleDataTree& tree, const std::filesystem::path& out);

// The small tree (built once per process) in a filesystem of one in-memory device, shared as the
// client holds its data.
[[nodiscard]] std::shared_ptr<const vosk_file_readers::VirtualFilesystem> small_sample_filesystem();

// A generated tree held in memory and written below a new folder of the system's temporary folder
// ("<name>-<process id>"), for benchmarks that read it both ways. The folder is removed with
// everything in it when this is destroyed; a tree that cannot be written aborts the program.
class WrittenSampleData {
public:
    WrittenSampleData(SampleSize size, std::string_view name);
    ~WrittenSampleData();
    WrittenSampleData(const WrittenSampleData&) = delete;
    WrittenSampleData& operator=(const WrittenSampleData&) = delete;

    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
    // A filesystem of one in-memory device holding every file.
    [[nodiscard]] vosk_file_readers::VirtualFilesystem memory_filesystem() const;
    // A filesystem of one host device on the written folder.
    [[nodiscard]] vosk_file_readers::VirtualFilesystem disk_filesystem() const;

private:
    SampleDataTree tree_;
    std::filesystem::path folder_;
};

} // namespace vosk_testing_sample_data
