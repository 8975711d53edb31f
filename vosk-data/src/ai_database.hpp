#pragma once

// Monster behaviour files and their strings by number. Immutable after the build and shared
// read-only; any thread may read it without locking.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "vosk-file-readers/src/aip.hpp"

namespace vosk_data {

struct AiDatabase {
    std::unordered_map<std::uint16_t, std::string> strings;
    std::unordered_map<std::uint16_t, vosk_file_readers::AipFile> aips;

    [[nodiscard]] const vosk_file_readers::AipFile* get_ai(std::uint16_t number) const {
        const auto found = aips.find(number);
        return found == aips.end() ? nullptr : &found->second;
    }
    [[nodiscard]] std::optional<std::string_view> get_ai_string(std::uint16_t number) const {
        const auto found = strings.find(number);
        return found == strings.end() ? std::nullopt : std::optional<std::string_view>(found->second);
    }
};

} // namespace vosk_data
