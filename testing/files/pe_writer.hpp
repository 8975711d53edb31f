#pragma once

// Tiny Windows executables (PE32 or PE32+) with one resource section, for the executable resource
// reader: every resource is written under its type, its name or id and one language entry. The
// options damage the headers or the resource tree on purpose.

#include <cstdint>
#include <string>
#include <vector>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

struct PeResourceFixture {
    std::uint32_t type = 0;
    std::uint32_t id = 0;
    std::u16string name; // when not empty the resource is named by this string instead of `id`
    Bytes data;
};

struct PeWriteOptions {
    bool pe32_plus = false;
    std::uint32_t data_directory_count = 16;
    std::uint16_t optional_magic = 0; // 0: the one of pe32_plus
    bool resource_table_outside_file = false;
    // The first resource's language entry points back at the root directory.
    bool language_loops_to_root = false;
    // The first resource's data entry points past the end of the file.
    bool data_outside_file = false;
    // Places every resource's data at an odd offset.
    bool odd_data_offsets = false;
};

[[nodiscard]] Bytes write_pe(const std::vector<PeResourceFixture>& resources, const PeWriteOptions& options = {});

} // namespace vosk_testing_files
