#pragma once

// The texts of the general string table (LIST_STRING.STL): the fixed words and messages the
// client's windows take from it by key, in English, and a numbered placeholder for every other key.
// A key some window formats keeps its "%s".

#include <cstddef>
#include <string>

namespace vosk_testing_sample_data {

// The general string table's keys run from 0 to this count − 1.
inline constexpr std::size_t list_string_keys = 600;

[[nodiscard]] std::string list_string_text(std::size_t key);

} // namespace vosk_testing_sample_data
