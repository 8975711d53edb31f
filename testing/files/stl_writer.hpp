#pragma once

// Fixture writer for STL string tables. Tables are sparse: add the keys, set the entries a test
// needs by (language, entry index), and every other entry is written with empty texts (all such
// entries share one record, so a large table with few texts stays small).

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

// The texts of one entry; a kind writes as many of them as it has (1, 2 or 4).
struct StlEntryTexts {
    std::string text{};
    std::string comment{};
    std::string quest1{};
    std::string quest2{};
};

// Keys and texts are written as the bytes given (a key may be EUC-KR bytes; a text may be
// deliberately invalid UTF-8).
struct StlTable {
    std::string kind = "NRST01";
    std::vector<std::string> keys{};
    std::size_t language_count = 1;
    std::map<std::pair<std::size_t, std::size_t>, StlEntryTexts> entries{}; // (language, entry)

    // Appends a key and gives its entry index.
    std::size_t add_key(std::string_view key);
    // Sets the texts of (language, entry), growing the language count to hold it.
    StlTable& set(std::size_t language, std::size_t entry, StlEntryTexts texts);
    // Adds a key and sets its text in one language.
    StlTable& add(std::string_view key, std::size_t language, StlEntryTexts texts);
};

struct StlWriteOptions {
    // Stored in place of the real K and L (damaged headers).
    std::optional<std::uint32_t> key_count{};
    std::optional<std::uint32_t> language_count{};
};

[[nodiscard]] Bytes write_stl(const StlTable& table, const StlWriteOptions& options = {});

} // namespace vosk_testing_files
