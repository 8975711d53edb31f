#pragma once

// Fixture writer for CON conversation files. Layout: the 540-byte header, then (from the data
// base, 540) the message table and its records, then the menu table and each menu with its
// masked entries right after it, then the masked script block at the end.

#include <cstdint>
#include <optional>
#include <vector>

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/con.hpp"

namespace vosk_testing_files {

struct ConWriteOptions {
    // Stored in place of the flags derived from which header names are present.
    std::optional<std::uint16_t> name_flags{};
    // Each menu's key source (used for the mask when its entry count is even); default 0x5A + j.
    std::vector<std::int32_t> menu_key_sources{};
    // Raw type values written in place of the first message's / first menu entry's type.
    std::optional<std::int32_t> first_message_raw_type{};
    std::optional<std::int32_t> first_menu_entry_raw_type{};
};

// Names longer than 32 bytes are cut to 32.
[[nodiscard]] Bytes write_con(const vosk_file_readers::ConFile& file, const ConWriteOptions& options = {});

} // namespace vosk_testing_files
