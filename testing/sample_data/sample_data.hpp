#pragma once

// A generated game data tree: the tables the database builders read, a few coherent rows each
// (small) or thousands of rows (realistic, for benchmarks). The content is invented for tests.
// Building is deterministic: the same size always gives the same bytes.

#include <filesystem>
#include <map>
#include <string>

#include "testing/files/byte_writer.hpp"
#include "testing/files/memory_device.hpp"
#include "vosk-core/src/expected.hpp"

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

} // namespace vosk_testing_sample_data
