#pragma once

// ID files: text lines that each give a name a number ("NAME 12"), used to find UI sprites by
// name.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/text_hash.hpp"

namespace vosk_file_readers {

// Immutable after `read`; safe to share read-only.
struct IdFile {
    using ReadOptions = NoReadOptions;

    std::unordered_map<std::string, std::int32_t, TextHash, std::equal_to<>> ids;

    // Never fails. A line without a name and a number (by `parse_decimal`) is skipped; a later
    // line repeats a name to replace its number; the first line that is not UTF-8 ends the list.
    [[nodiscard]] static vosk_core::Result<IdFile> read(VoskFileReader& reader, const NoReadOptions& options);

    friend bool operator==(const IdFile&, const IdFile&) = default;
};

} // namespace vosk_file_readers
